#pragma once
// The object pool's front: every short-lived object of a scene is taken from here and given back
// instead of being created and destroyed. One SmartPool per scene, created on first use; it ends
// with its scene, and so do its pools, their containers and their instances.
#include <cstdint>
#include <memory>
#include <unordered_map>

#include "foundation/Pool.h"
#include "platform/core/behaviour.h"

namespace lw {

class SmartPool : public Behaviour {
public:
    // Copies never share pools: a copied SmartPool starts empty.
    SmartPool() = default;
    SmartPool(const SmartPool& o) : Behaviour(o) {}
    std::unique_ptr<Component> clone() const override { return std::make_unique<SmartPool>(*this); }

    static constexpr int DEFAULT_POOL_SIZE = 3;

    // The current scene's SmartPool, created on demand as a root object named "SmartPool".
    static SmartPool* Instance();

    // An active instance of the template at the world position and rotation (degrees about z),
    // reusing the most recently returned one. Without a template: an error and nullptr.
    static Object* Spawn(const Object* templ, Vec3 position, float rotation = 0);
    // Gives an instance back to its pool; an object that no pool made is only deactivated.
    static void Despawn(Object* obj);
    // Leaves at least quantify inactive instances of the template ready in its pool (a pool whose
    // template caps its copies shown makes no more than the cap).
    static void Preload(const Object* templ, int quantify);
    static void DestroyPool(const Object* templ);
    static void ReturnPool(const Object* templ);
    // Every active pooled object of the scene goes back to its pool.
    static void ReturnPoolAll();

    static inline Handle<SmartPool> instance;

    // Keyed by the template's identity (slot and generation), never by its name: two templates may
    // share a name, and a template made after another was destroyed may reuse its slot.
    std::unordered_map<uint64_t, std::unique_ptr<Pool>> pools;

private:
    static uint64_t key_of(const Object& templ);
    static Pool* Init(const Object* templ, int quantify);
};

}  // namespace lw
