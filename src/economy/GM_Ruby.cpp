/*
 * Keeps the shown balance apart from the stored one, so stakes can be deducted on screen before
 * anything is booked. showRuby brings the two together; update carries outside changes into the
 * shown figure by comparing write counts.
 */
#include "economy/GM_Ruby.h"

#include <algorithm>
#include <limits>
#include <string>

#include "audio/Sounds.h"
#include "foundation/Data.h"

namespace lw {

void GM_Ruby::awake() { ins = this; }

void GM_Ruby::start() {
    if (Text* t = txt_ruby.get()) anim_txt_ruby = t->object().get<Animator>();
    showRuby();
}

int GM_Ruby::getRuby() const { return Data::getRuby(); }

void GM_Ruby::saveRuby(int _ruby) { Data::saveRuby(_ruby); }

void GM_Ruby::update() {
    if (Data::rubyWrites() == seenWrites_) return;
    // Rubies came from elsewhere: the stakes shown as deducted stay deducted.
    const int stored = getRuby();
    // With 100 stored and 30 staked, 70 shows; a grant of 50 makes it 70 + 150 - 100 = 120.
    ruby = static_cast<int>(std::clamp<int64_t>(int64_t{ruby} + stored - seenStored_, std::numeric_limits<int32_t>::min(),
                                                std::numeric_limits<int32_t>::max()));
    seenWrites_ = Data::rubyWrites();
    seenStored_ = stored;
    showText();
}

void GM_Ruby::showRuby() {
    ruby = getRuby();
    seenWrites_ = Data::rubyWrites();
    seenStored_ = ruby;
    showText();
}

// Compares with the stored balance, which stakes do not lower, so callers pass the whole stake
// total.
bool GM_Ruby::checkRuby(int _check_ruby) {
    if (getRuby() >= _check_ruby) return true;
    play_sound(sounds::kNope);
    if (Animator* a = anim_txt_ruby.get()) a->play("txt_enough_coin");
    return false;
}

void GM_Ruby::BetRuby(int _ruby) {
    ruby -= _ruby;
    showText();
}

void GM_Ruby::clearBetRuby() { showRuby(); }

void GM_Ruby::addRuby(int64_t _bonusRuby) {
    constexpr int64_t lo = std::numeric_limits<int32_t>::min(), hi = std::numeric_limits<int32_t>::max();
    saveRuby(static_cast<int>(std::clamp(int64_t{getRuby()} + _bonusRuby, lo, hi)));
    // Also records the new write count, so update does not add this change again.
    showRuby();
}

void GM_Ruby::showText() {
    if (Text* t = txt_ruby.get()) t->text = std::to_string(ruby);
}

}  // namespace lw
