#pragma once
// A small proving ground for bike tests: flat ground with the physics world, the courier bike
// built from the scene content, and readers for the controller's run-time state. Stepped at the
// engine's test frame rate, so every run is the same.
#include <functional>
#include <optional>

#include <glm/glm.hpp>

#include "content/bikes/courier_bike.h"
#include "content/scenes/test_track.h"
#include "engine/math/math.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigid_body.h"
#include "engine/render/particle_emitter.h"
#include "game/bike/velmora_bike_controller.h"
#include "test_world.h"

// Reads what the controller keeps to itself.
struct VelmoraBikeControllerProbe {
    static float compressionTotal(const VelmoraBikeController& c) { return c.contact_.compression_Total; }
    static glm::vec3 stepAcceleration(const VelmoraBikeController& c) { return c.stepAcceleration_; }
    static bool applyingBrake(const VelmoraBikeController& c) { return c.isApplyingBrake; }
    static bool applyingHandBrake(const VelmoraBikeController& c) { return c.isApplyingHandBrake; }
    static bool burnoutRotating(const VelmoraBikeController& c) { return c.isBournoutRotating; }
    static float rayLengthFront(const VelmoraBikeController& c) { return c.contact_.maxFrontRaycastDistance; }
    static float wheelbase(const VelmoraBikeController& c) { return c.wheelbase; }
    struct Slip {
        float forwardFront, forwardRear, sideFront, sideRear, totalFront, totalRear;
    };
    static Slip slip(const VelmoraBikeController& c) {
        const BikeTyreEffects& e = c.effects_;
        return {e.forwardSlip_frontWheel, e.forwardSlip_rearWheel, e.sideSlip_frontWheel,
                e.sideSlip_rearWheel,     e.TotalSlip_frontWheel,  e.TotalSlip_rearWheel};
    }
    static int skidIndexRear(const VelmoraBikeController& c) { return c.effects_.skidmarkIndexRear; }
    static engine::ParticleEmitter* smoke(const VelmoraBikeController& c) {
        return c.effects_.tireSmoke_ps.get();
    }
};

class BikeWorld : public courier::test::TestWorld {
  protected:
    using Builder = std::function<void(engine::Scene&)>;

    // Ground from 200 m behind the origin to 800 m ahead of it, whatever `extra` adds, and the bike standing
    // on `at` (a ground point) heading `heading` degrees.
    void buildWorld(const Builder& extra, glm::vec3 at = {}, float heading = 0.0f,
                    courier::content::CourierBikeOptions options = plainBike()) {
        engine.build([&](engine::Scene& s) {
            courier::content::addGround(s, {0.0f, 300.0f}, {400.0f, 1000.0f});
            if (extra) extra(s);
            bike = courier::content::buildCourierBike(s, at, heading, options);
        });
    }
    static courier::content::CourierBikeOptions plainBike() {
        courier::content::CourierBikeOptions o;
        o.inputProvider = false;
        o.cameraRig = false;
        o.rideSystems = false;  // the drive on its own: no tank to run dry in a long test
        return o;
    }

    VelmoraBikeController& c() { return *bike.controller; }
    engine::RigidBody& body() { return *bike.body; }
    glm::vec3 position() { return body().position(); }
    // The body's velocity in the heading frame now (the controller's copy is from its last step).
    glm::vec3 localVelocity() {
        return glm::inverse(c().bikeReferences.Rotator->rotation()) * body().velocity();
    }
    float forwardSpeed() { return localVelocity().z; }
    float speed() { return glm::length(body().velocity()); }
    // Heading of the Rotator about world up, degrees, signed (+ is to the right).
    float heading() {
        glm::vec3 f = c().bikeReferences.Rotator->forward();
        return engine::math::kRad2Deg * std::atan2(f.x, f.z);
    }

    void hold(const BikeInput& in) { c().provideInput(in); }
    // Frames until pred holds or the time runs out; true when it held.
    bool stepUntil(const std::function<bool()>& pred, double seconds) {
        int n = int(seconds / frameDelta + 0.5);
        for (int i = 0; i < n; ++i) {
            stepFrames(1);
            if (pred()) return true;
        }
        return false;
    }
    // Sets the body moving along the bike's heading, as if it had been ridden up to that speed.
    void launch(float forward) {
        body().setVelocity(c().bikeReferences.Rotator->forward() * forward);
        stepFrames(1);
    }
    // Height of the drivable surface under (x, z), from above.
    std::optional<float> surfaceBelow(glm::vec3 p) {
        auto hit = engine::PhysicsWorld::get(engine).raycast({p.x, p.y + 5.0f, p.z}, {0, -1, 0}, 50.0f,
                                                             c().bikeSettings.drivableLayerMask);
        if (!hit) return std::nullopt;
        return hit->point.y;
    }
    // How far the tyre's lowest point lies below the surface, measured along the wheel's own
    // suspension axis (the mount's up) at the physics pose; 0 or less when it is on or above it.
    float tyreDepth(bool front) {
        const BikeReferences& r = c().bikeReferences;
        engine::Transform& wheel = front ? *r.FrontWheel : *r.RearWheel;
        engine::Transform& mount = front ? *r.FrontWheelParent : *r.RearWheelParent;
        const float radius = front ? c().bikeGeometry.FrontWheelRadius : c().bikeGeometry.RearWheelRadius;
        // After a frame the transforms show the interpolated pose; the wheels were placed at the
        // physics pose.
        const glm::vec3 shift = body().position() - bike.root->transform().position();
        const glm::vec3 up = mount.up();
        const glm::vec3 from = wheel.position() + shift + up * 1.0f;
        auto hit =
            engine::PhysicsWorld::get(engine).raycast(from, -up, 3.0f, c().bikeSettings.drivableLayerMask);
        if (!hit) return 0.0f;
        return (1.0f + radius) - hit->distance;
    }
    // Lowest point of the body's capsule above the surface straight below it.
    float bodyClearance() {
        glm::vec3 bottom = body().position() -
                           glm::vec3(0.0f, courier::content::courierBikeTuning().capsuleHeight * 0.5f, 0.0f);
        auto ground = surfaceBelow(bottom);
        return ground ? bottom.y - *ground : 1.0f;
    }

    courier::content::CourierBike bike;
};
