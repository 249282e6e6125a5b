#include "battle/Monster.h"

#include "battle/BattleLayers.h"
#include "battle/BattleLinks.h"
#include "battle/BulletMonster.h"
#include "battle/EffectOrder.h"
#include "battle/Field.h"
#include "battle/GM_Map.h"
#include "foundation/SmartPool.h"
#include "platform/core/engine.h"
#include "platform/core/random.h"

namespace lw {

namespace {
// Below this x a monster looks for its lane's wall sensor, with a ray of this length to the left.
constexpr float kSensorWatchX = -1.3f;
constexpr float kSensorRay = 1.0f;
// A drop is counted per frame, not in game time.
constexpr float kDropStep = 0.04f;
constexpr float kSlowSeconds = 7.0f;
constexpr float kSplitScatter = 0.1f;
// The bounty rises from about the monster's middle.
constexpr float kGoldTextRise = 0.4f;
}  // namespace

void Monster::remap(const CloneMap& m) {
    Character::remap(m);
    m(monster);
    m(thread);
}

void Monster::awake() {
    Character::awake();
    if (!thread) thread = object().get<LineRenderer>();
}

void Monster::on_enable() {
    Character::on_enable();
    isSlowSpeed = false;
    run = true;
    _movementSpeed = movementSpeed;
    isDrop = false;
    doomedState.clear();
    if (LineRenderer* line = thread.get()) line->enabled = false;
    if (!monster)
        if (Animator* a = animator.get()) monster = a->object().handle();
}

void Monster::update() {
    if (!isAlive) return;
    if (!doomedState.empty()) {
        // Standing still while the last of the attack plays, so no walk or new blow replaces it;
        // an attack that ended or was replaced all the same without its death event still dies.
        Animator* a = animator.get();
        if (!a || !a->active() || !a->is_playing(doomedState)) Dead();
        return;
    }
    if (isDrop)
        dropMonster();
    else
        findTarget();
    if (isAlive) checkDefeat();
}

void Monster::setDropMonter(Vec2 vt_drop) {
    isDrop = true;
    setBoxCollider2D(false);
    vt2_drop = vt_drop;
    if (LineRenderer* line = thread.get()) {
        line->enabled = true;
        line->order = order - 1;
        line->points[0] = {vt2_drop.x, kDropFromY};
        line->points[1] = object().position().xy();
    }
}

void Monster::dropMonster() {
    Object& o = object();
    Vec3 p = o.position();
    Vec2 to = vt2_drop - p.xy();
    const float dist = to.length();
    Vec2 next = dist <= kDropStep ? vt2_drop : p.xy() + to * (kDropStep / dist);
    o.set_position({next, p.z});
    if (LineRenderer* line = thread.get()) {
        line->order = order - 1;
        line->points[0] = {vt2_drop.x, kDropFromY};
        line->points[1] = next;
    }
    if (next.y == vt2_drop.y) {
        isDrop = false;
        setBoxCollider2D(true);
        if (LineRenderer* line = thread.get()) line->enabled = false;
    }
}

void Monster::findTarget() {
    if (!FindTarget() || modeIndex == kModeNeverStops) {
        if (!run) {
            run = true;
            if (Animator* a = animator.get()) a->play("run");
        }
        Object& o = object();
        Vec3 p = o.position();
        p.x -= _movementSpeed * Time::delta_time();
        o.set_position(p);
    } else if (Time::time() - lastTimeAttack >= attackSpeed) {
        run = false;
        lastTimeAttack = Time::time();
        if (Animator* a = animator.get()) a->play("fight");
    }
}

void Monster::checkDefeat() {
    const Vec3 p = object().position();
    if (p.x < kSensorWatchX) {
        hit_defeat = Physics2D::raycast(p.xy(), Vec2{-1, 0}, kSensorRay, battle_layers::defeat());
        if (hit_defeat) {
            Collider* sensor = hit_defeat.collider;
            if (GM_Map* map = GM_Map::ins.get()) map->ThanhSap(Field::sttThanhSap(p.y), &sensor->object());
            sensor->set_enabled(false);
        }
    }
    if (isAlive && p.x < kLeftFieldX) leaveField();
}

void Monster::leaveField() {
    // Only a monster that slipped by while its lane's sensor was off gets here, so its wall is
    // down and its report declares the defeat; it then leaves the wave like a dead one.
    const int lane = Field::sttThanhSap(object().position().y);
    Character::Dead();
    if (GM_Map* map = GM_Map::ins.get()) {
        Object* sensor = lane < static_cast<int>(map->sensors.size()) ? map->sensors[static_cast<size_t>(lane)].get() : nullptr;
        map->ThanhSap(lane, sensor);
        map->MonsterDead();
    }
    SmartPool::Despawn(&object());
}

void Monster::StickyEffBullet(float _slowSpeed, float f_move_back) {
    if (!isAlive) return;
    if (_slowSpeed > 0 && !isSlowSpeed) start_routine(_stickySlowSpeed(_slowSpeed));
    if (f_move_back > 0) {
        Object& o = object();
        Vec3 p = o.position();
        p.x += _movementSpeed * f_move_back * Time::delta_time();
        o.set_position(p);
    }
}

Routine Monster::_stickySlowSpeed(float _slowSpeed) {
    isSlowSpeed = true;
    _movementSpeed = movementSpeed * (1 - _slowSpeed / 100);
    co_await wait(kSlowSeconds);
    isSlowSpeed = false;
    _movementSpeed = movementSpeed;
}

void Monster::RangeDamage() {
    Object* templ = projectile.get();
    if (!templ) return;
    Object* from = shootPosition.get();
    const Vec3 at = from ? from->position() : object().position();
    if (Object* shot = SmartPool::Spawn(templ, at))
        if (auto* b = shot->get<BulletMonster>()) b->setIndexBullet(attackDamage, order + 7);
}

void Monster::Dead() {
    // A relayed "Dead" event on a monster that a blow killed in the same frame must not count twice.
    if (!isAlive) return;
    Character::Dead();
    stop_all_routines();
    GM_Map* map = GM_Map::ins.get();
    if (modeIndex == kModeSplits && map) map->addTotalMonster(totalChild);
    if (map) map->MonsterDead();
    if (BattleHeroBar* bar = BattleLink<BattleHeroBar>::get()) bar->checkMoneyBuyHero();
    Object* visual = monster.get();
    if (visual) visual->set_active(false);
    if (modeIndex != kModeNoDeathEffect) {
        if (Object* fx = effDie.get()) {
            const Vec3 at = visual ? visual->position() : object().position();
            set_sprite_order(SmartPool::Spawn(fx, at), order + 4);
        }
        if (modeIndex == kModeSplits) _NhanBan();
    }
    if (BattleGold* coin = BattleLink<BattleGold>::get()) coin->AddCoin(bonusCoin);
    if (BattleTexts* texts = BattleLink<BattleTexts>::get()) {
        const Object* at = visual ? visual : &object();
        texts->CreateGoldText(at->position() + Vec3{0, kGoldTextRise, 0}, bonusCoin);
    }
    SmartPool::Despawn(&object());
}

void Monster::armOwnDeath() {
    if (!isAlive || !doomedState.empty()) return;
    const Animator* a = animator.get();
    if (!a || !a->controller) return;
    const AnimationClip* clip = a->controller->find(a->current_state());
    if (!clip) return;
    for (const AnimationClip::Event& e : clip->events)
        if (e.name == "Dead" && e.t >= a->state_time()) {
            doomedState = clip->name;
            return;
        }
}

void Monster::_NhanBan() {
    Object* templ = childMonster.get();
    if (!templ) return;
    const Vec3 p = object().position();
    for (int i = 0; i < totalChild; ++i) {
        const Vec2 off = Random::game().inside_unit_circle() * kSplitScatter;
        Object* child = SmartPool::Spawn(templ, {p.x + off.x, p.y + off.y, 0});
        if (!child) continue;
        // The children walk in the parent's lane, so they are drawn as its monsters are.
        set_sprite_order(child->child(0), order);
        if (auto* m = child->get<Monster>()) m->order = order;
        if (GM_Map* map = GM_Map::ins.get()) map->noteMet(child);
    }
}

void Monster::SetThongtin(int health, float atspeed, float atrange, int atdamage) {
    maxHealth = health;
    attackSpeed = atspeed;
    attackRange = atrange;
    attackDamage = atdamage;
}

Object* Monster::transMonster() const {
    Animator* a = animator.get();
    return a ? &a->object() : nullptr;
}

}  // namespace lw
