#pragma once

#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

#include <gtest/gtest.h>
#include <string>
#include <utility>
#include <vector>

namespace physics_test {

// "parent/child" for children, the plain name for roots.
inline std::string Label(const engine::GameObject& object) {
    const engine::Transform* parent = object.transform().parent();
    return parent != nullptr ? parent->gameObject().name() + "/" + object.name() : object.name();
}

// Writes every trigger call it hears as "<own object> enter <other object>".
class TriggerRecorder : public engine::Component {
public:
    explicit TriggerRecorder(std::vector<std::string>& log) : _log(log) {}
    void OnTriggerEnter(engine::Collider& other) override {
        _log.push_back(Label(gameObject()) + " enter " + Label(other.gameObject()));
    }
    void OnTriggerExit(engine::Collider& other) override {
        _log.push_back(Label(gameObject()) + " exit " + Label(other.gameObject()));
    }

private:
    std::vector<std::string>& _log;
};

inline constexpr int BODY_LAYER = 8;
inline constexpr int AWARENESS_LAYER = 9;
inline constexpr int SEPARATION_LAYER = 10;
inline constexpr int BOUNDARY_LAYER = 11;

// The tank's layers: awareness volumes meet bodies, separation volumes meet each other, boundary boxes
// meet bodies; nothing else meets.
inline void UseFishLayers(engine::PhysicsWorld& world) {
    for (int a = 0; a < 32; ++a) {
        for (int b = 0; b < 32; ++b) {
            world.SetLayersMeet(a, b, false);
        }
    }
    world.SetLayersMeet(BODY_LAYER, AWARENESS_LAYER, true);
    world.SetLayersMeet(SEPARATION_LAYER, SEPARATION_LAYER, true);
    world.SetLayersMeet(BODY_LAYER, BOUNDARY_LAYER, true);
}

// A small scene with a physics world, stepped by hand the way the frame loop steps it.
class PhysicsSceneTest : public ::testing::Test {
protected:
    engine::Scene scene;
    engine::PhysicsWorld world{scene};
    std::vector<std::string> log;

    void Step(int count = 1) {
        for (int i = 0; i < count; ++i) {
            scene.RunFixedUpdate();
            world.PhysicsStep(engine::Time::FIXED_STEP);
        }
    }
    std::vector<std::string> TakeLog() { return std::exchange(log, {}); }

    // An object that records its trigger calls.
    engine::GameObject& Object(std::string name, glm::vec3 position, int layer = 0,
                               engine::GameObject* parent = nullptr) {
        engine::GameObject& object =
            scene.CreateObject(std::move(name), parent != nullptr ? &parent->transform() : nullptr);
        object.transform().set_localPosition(position);
        object.set_layer(layer);
        object.AddComponent<TriggerRecorder>(log);
        return object;
    }

    void UseFishLayers() { physics_test::UseFishLayers(world); }

    // A fish: a body without gravity and a body capsule along z on the root, an awareness sphere (radius
    // 0.15) child "Awareness" and a separation capsule child "SeparationBound".
    engine::GameObject& Fish(std::string name, glm::vec3 position) {
        engine::GameObject& root = Object(std::move(name), position, BODY_LAYER);
        root.AddComponent<engine::Rigidbody>(engine::RigidbodyDef{.useGravity = false});
        root.AddComponent<engine::CapsuleCollider>(
            engine::CapsuleColliderDef{.radius = 0.02f, .height = 0.08f, .axis = engine::CapsuleAxis::Z});
        Object("Awareness", {0, 0, 0}, AWARENESS_LAYER, &root)
            .AddComponent<engine::SphereCollider>(
                engine::SphereColliderDef{.radius = 0.15f, .isTrigger = true});
        Object("SeparationBound", {0, 0, 0}, SEPARATION_LAYER, &root)
            .AddComponent<engine::CapsuleCollider>(engine::CapsuleColliderDef{
                .radius = 0.04f, .height = 0.12f, .axis = engine::CapsuleAxis::Z, .isTrigger = true});
        return root;
    }

    engine::GameObject& BoxTrigger(std::string name, glm::vec3 position, glm::vec3 size,
                                   int layer = BOUNDARY_LAYER) {
        engine::GameObject& box = Object(std::move(name), position, layer);
        box.AddComponent<engine::BoxCollider>(engine::BoxColliderDef{.size = size, .isTrigger = true});
        return box;
    }

    static engine::Rigidbody& Body(engine::GameObject& object) {
        return *object.GetComponent<engine::Rigidbody>();
    }
    static engine::Collider& ColliderOf(engine::GameObject& object) {
        return *object.GetComponent<engine::Collider>();
    }
};

} // namespace physics_test
