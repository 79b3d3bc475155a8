/*
 * Gives a test an engine with a PhysicsWorld already added before the test body starts. Objects go
 * in through the static and dynamic helpers, step then runs frames, and the test reads results
 * from the world, a body or a PhysicsRecorder it attached. Inside PhysicsTest, engine with a dot
 * is the inherited object while engine with two colons is still the namespace, because lookup
 * before :: skips variables.
 */
#pragma once
// A physics world stepped once per frame (frame time = fixed step), with helpers to build
// boxes, spheres and a ground, and a behaviour that records the contact and trigger calls it gets.
#include <string>
#include <vector>

#include "engine/core/scene_object.h"
#include "engine/physics/box_collider.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"
#include "engine/physics/sphere_collider.h"
#include "test_world.h"

namespace courier::test {

// Records "Begin:other" style entries for every contact and trigger call.
struct PhysicsRecorder : engine::Behaviour {
    std::vector<std::string> calls;
    std::vector<engine::Contact> contacts;  // copies of what contact calls carried
    // A null other is recorded as "?" rather than dereferenced.
    void put(const char* kind, const engine::Collider* other) {
        calls.push_back(std::string(kind) + ":" + (other ? other->object().name() : "?"));
    }
    void onContactBegin(const engine::Contact& c) override {
        put("ContactBegin", c.other);
        // Only begin calls are stored, so contacts lines up in order with the ContactBegin
        // entries, not with calls as a whole.
        contacts.push_back(c);
    }
    void onContactPersist(const engine::Contact& c) override { put("ContactPersist", c.other); }
    void onContactEnd(const engine::Contact& c) override { put("ContactEnd", c.other); }
    void onTriggerBegin(engine::Collider& o) override { put("TriggerBegin", &o); }
    void onTriggerPersist(engine::Collider& o) override { put("TriggerPersist", &o); }
    void onTriggerEnd(engine::Collider& o) override { put("TriggerEnd", &o); }
    // Compares whole entries, so a kind on its own, such as "ContactBegin", counts as 0.
    int count(const std::string& entry) const {
        int n = 0;
        for (auto& c : calls) n += c == entry;
        return n;
    }
};

class PhysicsTest : public TestWorld {
  protected:
    PhysicsTest() {
        // A derived fixture that lowers this changes what step means: at 0.005 one fixed step
        // takes step(4).
        frameDelta = 0.02;  // one fixed step per frame
        world = &engine.addSystem<engine::PhysicsWorld>();
    }

    // One fixed step.
    void step(int n = 1) { stepFrames(n); }

    engine::SceneObject& staticBox(const std::string& name, glm::vec3 pos, glm::vec3 size, int layer = 0) {
        auto& o = engine.create(name);
        o.setLayer(layer);
        o.transform().setPosition(pos);
        o.addComponent<engine::BoxCollider>().setSize(size);
        return o;
    }
    // Centre -0.5 plus half the height of 1 puts the top face at y = 0.
    engine::SceneObject& ground() { return staticBox("Ground", {0, -0.5f, 0}, {100, 1, 100}); }

    engine::RigidBody& dynamicBox(const std::string& name, glm::vec3 pos, glm::vec3 size = glm::vec3(1),
                                  float mass = 1.0f) {
        // Filled in by the callback, so build has to run it before returning, or the dereference
        // below would hit null.
        engine::RigidBody* b = nullptr;
        engine.build([&](engine::Scene& s) {
            auto& o = s.create(name);
            o.transform().setPosition(pos);
            o.addComponent<engine::BoxCollider>().setSize(size);
            b = &o.addComponent<engine::RigidBody>();
            b->setMass(mass);
        });
        return *b;
    }
    engine::RigidBody& dynamicSphere(const std::string& name, glm::vec3 pos, float radius = 0.5f,
                                     float mass = 1.0f) {
        engine::RigidBody* b = nullptr;
        engine.build([&](engine::Scene& s) {
            auto& o = s.create(name);
            o.transform().setPosition(pos);
            o.addComponent<engine::SphereCollider>().setRadius(radius);
            b = &o.addComponent<engine::RigidBody>();
            b->setMass(mass);
        });
        return *b;
    }

    engine::PhysicsWorld* world = nullptr;
};

}  // namespace courier::test
