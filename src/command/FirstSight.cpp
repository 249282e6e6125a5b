/*
 * Queues the monster kinds of a level that the save marks as neither met nor sighted, and shows
 * them one at a time on a single reused card. showFor fills the queue and opens the first card;
 * gotIt moves on through showNext, which marks a kind as sighted when its card opens and hides the
 * card once the queue is empty. hide drops what is left, so kinds still waiting stay unmarked and
 * can come up another time.
 */
#include "command/FirstSight.h"

#include <algorithm>
#include <string>

#include "audio/Sounds.h"
#include "foundation/Data.h"
#include "platform/render/graphics.h"

namespace lw {

namespace {
constexpr size_t kTipLine = 38;  // characters the card's line holds at its size

// A long tip on two lines, broken at the space nearest its middle.
std::string wrapped(const std::string& tip) {
    if (tip.size() <= kTipLine) return tip;
    size_t best = std::string::npos;
    // The space with the smallest distance to the middle wins, and a tie keeps the earlier one: in
    // a 40-character tip with spaces at 17 and 22 the distances are 3 and 2, so it breaks at 22.
    for (size_t i = 0; i < tip.size(); ++i)
        if (tip[i] == ' ' && (best == std::string::npos || (i > tip.size() / 2 ? i - tip.size() / 2 : tip.size() / 2 - i) <
                                                               (best > tip.size() / 2 ? best - tip.size() / 2 : tip.size() / 2 - best)))
            best = i;
    if (best == std::string::npos) return tip;
    return tip.substr(0, best) + "\n" + tip.substr(best + 1);
}
}  // namespace

void FirstSight::awake() { ins = this; }

bool FirstSight::isShowing() const {
    const Object* c = card.get();
    return c && c->active_in_hierarchy();
}

int FirstSight::showFor(const std::vector<Handle<Object>>& level_monsters) {
    queue_.clear();
    if (!monsters) return 0;
    for (const Handle<Object>& m : level_monsters) {
        const MonsterCollection::Kind* k = monsters->of(m.get());
        if (!k || Data::isMonsterMet(k->id) || Data::isMonsterSighted(k->id)) continue;
        // Several monsters of a level can share a kind, which must get one card; kinds are
        // compared by address.
        if (std::find(queue_.begin(), queue_.end(), k) == queue_.end()) queue_.push_back(k);
    }
    const int n = static_cast<int>(queue_.size());
    std::reverse(queue_.begin(), queue_.end());  // taken from the back: in the level's order
    showNext();
    return n;
}

void FirstSight::gotIt() {
    play_sound(sounds::kClick);
    showNext();
}

void FirstSight::showNext() {
    Object* c = card.get();
    if (queue_.empty()) {
        if (c) c->set_active(false);
        return;
    }
    const MonsterCollection::Kind* k = queue_.back();
    queue_.pop_back();
    // Shown once per save, whether or not the battle goes on to meet it.
    Data::setMonsterSighted(k->id);
    const Object* t = k->monster.get();
    // The picture is on the template's first child, where build_combatant puts the sprite.
    const Object* body = t ? t->child(0) : nullptr;
    if (Image* img = img_monster.get())
        if (const Sprite* s = body ? body->get<Sprite>() : nullptr) img->sprite = s->sprite;
    if (Text* x = txt_name.get()) x->text = k->name;
    if (Text* x = txt_role.get()) x->text = k->role;
    if (Text* x = txt_tip.get()) x->text = wrapped(k->tip);
    if (c) c->set_active(true);
}

void FirstSight::hide() {
    queue_.clear();
    if (Object* c = card.get()) c->set_active(false);
}

}  // namespace lw
