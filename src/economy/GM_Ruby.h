#pragma once
// The betting scene's ruby wallet: shows the balance, refuses an amount the stored balance cannot
// cover (warning sound and the balance text's warning animation), shows stakes as deducted while a
// bet is put together without storing anything, and books a finished bet's net result in one
// write. Rubies granted elsewhere while the scene is open (a video) show the moment they arrive,
// still less the stakes on the table.
#include "platform/anim/animation.h"
#include "platform/core/behaviour.h"
#include "platform/ui/ui.h"

namespace lw {

class GM_Ruby : public Behaviour {
public:
    LW_CLONEABLE(GM_Ruby)

    Handle<Text> txt_ruby;
    static inline Handle<GM_Ruby> ins;
    int ruby = 0;  // the stored balance minus the stakes shown since the last showRuby
    Handle<Animator> anim_txt_ruby;

    void awake() override;
    void start() override;
    void update() override;
    void remap(const CloneMap& m) override { m(txt_ruby); }

    int getRuby() const;
    void saveRuby(int _ruby);
    void showRuby();
    bool checkRuby(int _check_ruby);
    void BetRuby(int _ruby);
    void clearBetRuby();
    // Saturates at the limits of a 32-bit balance rather than wrapping round.
    void addRuby(int64_t _bonusRuby);

private:
    void showText();
    uint64_t seenWrites_ = 0;  // the store's ruby writes that `ruby` has taken in
    int seenStored_ = 0;       // the stored balance then
};

}  // namespace lw
