/*
 * Fills the almanac's cards, unit page and animated portrait from the hero and monster catalogs.
 * open() goes to the hero tab, showTab() swaps the cards and selects the first unit, and
 * showUnit() writes the texts and rebuilds the portrait, which update() keeps in place and sets
 * attacking at intervals. The tab and the unit index together say what is shown, and an index
 * means the same unit in the catalog and in its list of cards. The portrait is a world object
 * outside the page, so it has to be destroyed separately.
 */
#include "screens/Almanac.h"

#include <string>

#include "audio/Sounds.h"
#include "battle/UnitFigures.h"
#include "foundation/Data.h"
#include "platform/anim/animation.h"
#include "platform/core/engine.h"
#include "platform/core/time.h"
#include "platform/render/graphics.h"

namespace lw {

namespace {
// Serves as a tint: almost black, but fully opaque, so that just the outline of a picture can be
// made out.
constexpr Color kSilhouette{0.08f, 0.07f, 0.12f, 1};
constexpr int kPortraitOrder = 900;

// An empty handle, or one whose object is gone, is passed over, so the page works with parts left
// out.
void show(const Handle<Object>& h, bool shown) {
    if (Object* o = h.get()) o->set_active(shown);
}

void setText(const Handle<Text>& h, std::string text) {
    if (Text* t = h.get()) t->text = std::move(text);
}

std::string joined(const std::vector<std::string>& lines) {
    std::string out;
    // The line break goes in front of a line once there is text before it: "a" and "b" give two
    // lines with no break at the end, and an empty list gives an empty text.
    for (const std::string& l : lines) out += (out.empty() ? "" : "\n") + l;
    return out;
}

// The figures a hero's page lists: the template's and the catalog's, never written anywhere else.
std::string heroFigures(const UnitFigures& f, const HeroCollection::Hero& h) {
    std::string s = "Health " + std::to_string(f.health);
    // A hero without attacks gets no damage, rate or range lines. With 20 damage and 3 shots the
    // first of them begins "Damage 20 x3"; a single shot gets no multiplier.
    if (f.attacksPerSecond > 0) {
        s += "\nDamage " + std::to_string(f.damage) + (f.shots > 1 ? " x" + std::to_string(f.shots) : "") +
             "   Attacks per second " + figure_text(f.attacksPerSecond);
        s += "\nDamage per second " + figure_text(f.damagePerSecond) + "   Range " + figure_text(f.range);
    }
    s += "\nGold price " + std::to_string(h.price) + "   Cool-down " + figure_text(h.cooldown) + " s";
    s += h.ruby > 0 ? "\nRuby price " + std::to_string(h.ruby) : std::string("\nOwned from the start");
    return s;
}

std::string monsterFigures(const UnitFigures& f) {
    std::string s = "Health " + std::to_string(f.health);
    s += "\nDamage " + std::to_string(f.damage) + "   Attacks per second " + figure_text(f.attacksPerSecond);
    s += "\nDamage per second " + figure_text(f.damagePerSecond) + "   Range " + figure_text(f.range);
    s += "\nSpeed " + figure_text(f.speed) + "   Bounty " + std::to_string(f.bounty) + " gold";
    return s;
}
}  // namespace

void Almanac::awake() { ins = this; }

// The portrait has no parent, so it would stay in the world after the almanac is gone.
void Almanac::on_destroy() {
    if (Object* p = portrait_.get()) Engine::destroy(p);
}

// False without a catalog or for an index outside it; the range is tested before the kind is read.
// The saved record is asked by the kind's id, so it does not hang on the order of the catalog.
bool Almanac::isMet(int monster) const {
    return monsters && monster >= 0 && monster < static_cast<int>(monsters->kinds.size()) &&
           Data::isMonsterMet(monsters->kinds[static_cast<size_t>(monster)].id);
}

const std::string& Almanac::figuresText() const {
    // Static, so that a reference can be returned even when there is no text object.
    static const std::string none;
    const Text* t = txt_figures.get();
    return t ? t->text : none;
}

void Almanac::open() {
    show(root, true);
    // The back action may be called after the almanac is destroyed, so it holds a handle and looks
    // the almanac up again.
    Handle<Almanac> self(this);
    auto back = [self] {
        if (Almanac* a = self.get()) a->close();
    };
    if (Object* r = root.get())
        BackKey::opened(r, back);
    else
        BackKey::set_screen_back(&object(), back);
    showTab(kHeroes);
}

void Almanac::close() {
    play_sound(sounds::kClick);
    // Hiding the root would leave the portrait standing, as it is not a child of it.
    if (Object* p = portrait_.get()) Engine::destroy(p);
    portrait_.reset();
    if (Object* r = root.get()) {
        BackKey::closed(r);
        r->set_active(false);
    }
    // Comes last, so a handler that leaves the scene or opens another screen finds the popup
    // already hidden and off the back key.
    if (onClose) onClose();
}

void Almanac::showTab(int t) {
    // Any value other than kMonsters, such as 7, means the heroes.
    tab = t == kMonsters ? kMonsters : kHeroes;
    for (size_t i = 0; i < tabMarks.size(); ++i) show(tabMarks[i], static_cast<int>(i) == tab);
    for (const Handle<Object>& c : heroCards) show(c, tab == kHeroes);
    for (const Handle<Object>& c : monsterCards) show(c, tab == kMonsters);
    refreshCards();
    // An index from the other tab could lie outside this catalog, so each change of tab starts
    // again at the first unit.
    showUnit(0);
}

// Runs at each change of tab, so a kind met since the last look gets its colours back. A card
// without a picture as child 0 is skipped.
void Almanac::refreshCards() {
    for (size_t i = 0; i < monsterCards.size(); ++i) {
        Object* card = monsterCards[i].get();
        Image* picture = card && card->child(0) ? card->child(0)->get<Image>() : nullptr;
        if (picture) picture->color = isMet(static_cast<int>(i)) ? Color::white() : kSilhouette;
    }
}

void Almanac::showUnit(int i) {
    // Set before the range checks: an index outside the catalog is remembered, but the page and
    // portrait stay as they were.
    unit = i;
    const std::vector<Handle<Object>>& cards = tab == kHeroes ? heroCards : monsterCards;
    if (Object* mark = cardMark.get(); mark && i >= 0 && i < static_cast<int>(cards.size()))
        if (Object* on = cards[static_cast<size_t>(i)].get()) {
            // One frame serves all the cards: it moves under the chosen one and is centred there,
            // so it is shown and hidden together with that card's tab.
            mark->set_parent(on, false);
            mark->set_local_position({0, 0, 0});
        }
    if (tab == kHeroes) {
        if (!heroes || i < 0 || i >= static_cast<int>(heroes->hero.size())) return;
        const HeroCollection::Hero& h = heroes->hero[static_cast<size_t>(i)];
        const Object* t = h.hero.get();
        // Without a template the page still opens, with default figures and no portrait.
        const UnitFigures f = t ? unit_figures(*t) : UnitFigures{};
        setText(txt_name, h.name_hero);
        setText(txt_role, h.role);
        setText(txt_figures, heroFigures(f, h));
        setText(txt_specials, joined(f.specials));
        showPortrait(t, false);
        return;
    }
    if (!monsters || i < 0 || i >= static_cast<int>(monsters->kinds.size())) return;
    const MonsterCollection::Kind& k = monsters->kinds[static_cast<size_t>(i)];
    const Object* t = k.monster.get();
    if (!isMet(i)) {
        setText(txt_name, "Not met yet");
        setText(txt_role, "Meet it in a battle to read its page.");
        // Emptied, or the figures and specials of the unit shown before would remain under "Not
        // met yet".
        setText(txt_figures, "");
        setText(txt_specials, "");
        showPortrait(t, true);
        return;
    }
    const UnitFigures f = t ? unit_figures(*t) : UnitFigures{};
    setText(txt_name, k.name);
    setText(txt_role, k.role);
    setText(txt_figures, monsterFigures(f));
    setText(txt_specials, joined(f.specials));
    showPortrait(t, false);
}

// The battle template's own look: its sprite child's picture and clips, on a body of its own
// that nothing of the battle drives.
void Almanac::showPortrait(const Object* combatant, bool silhouette) {
    // The old portrait goes first, even if the new unit turns out to have no picture, so two never
    // stand on the page.
    if (Object* p = portrait_.get()) Engine::destroy(p);
    portrait_.reset();
    const Object* body = combatant ? combatant->child(0) : nullptr;
    const Sprite* look = body ? body->get<Sprite>() : nullptr;
    if (!look) return;
    Object* p = Engine::create("portrait");
    auto* s = p->add<Sprite>();
    s->sprite = look->sprite;
    s->size = look->size;
    s->pivot = look->pivot;
    s->flip_x = look->flip_x;
    s->order = kPortraitOrder;
    s->overlay = true;  // over the page it stands on
    if (silhouette) s->color = kSilhouette;
    p->set_local_scale({kPortraitScale, kPortraitScale, 1});
    if (const Animator* a = body->get<Animator>(); a && a->controller) {
        auto* anim = p->add<Animator>();
        anim->controller = a->controller;
        if (anim->controller->find("idle")) anim->play("idle");
    }
    portrait_ = p->handle();
    // The first attack comes after a full idle spell of 1.6 seconds.
    untilAttack_ = kIdleSeconds;
    // Placed at once, so it is not drawn at the world's origin before the next update().
    placePortrait();
}

void Almanac::placePortrait() {
    Object* p = portrait_.get();
    const Object* at = portraitAt.get();
    const UIRect* r = at ? at->get<UIRect>() : nullptr;
    Camera* cam = Camera::main();
    if (!p || !r || !cam) return;
    const Rect box = r->canvas_rect();
    const Vec2 screen = Canvas::screen();
    // The feet go to the middle of the bottom edge, through pixels into the world: a box at (100,
    // 50) of 200 by 300 gives the canvas point (200, 350).
    const Vec3 feet = cam->screen_to_world(Canvas::to_pixels({box.x + box.w / 2, box.y + box.h}, screen), screen);
    p->set_position({feet.x, feet.y, 0});
}

void Almanac::update() {
    Object* p = portrait_.get();
    if (!p) return;
    // The layout follows the window's shape, so the portrait follows its place on the page.
    placePortrait();
    Animator* a = p->get<Animator>();
    // When the attack clip has run out neither clip is playing, and this returns the portrait to
    // idle.
    if (a && a->controller && !a->is_playing("fight") && !a->is_playing("idle") && a->controller->find("idle")) a->play("idle");
    // Unscaled time keeps the portrait moving while the game's clock is stopped.
    untilAttack_ -= Time::unscaled_delta_time();
    if (untilAttack_ > 0) return;
    if (a && a->controller && a->controller->find("fight")) {
        a->play("fight");
        // Read after play(), so the length is the attack clip's. With a clip of 0.8 seconds the
        // next attack starts after 2.4, which leaves the full 1.6 of idling in between.
        untilAttack_ = kIdleSeconds + a->current_clip_length();
    } else {
        untilAttack_ = kIdleSeconds;
    }
}

}  // namespace lw
