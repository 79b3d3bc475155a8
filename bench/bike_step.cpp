// Cost of the bike per fixed step, next to Bullet's own ray-cast vehicle. BM_BikeStep runs one
// engine frame of one fixed step (0.02 s) with N courier bikes riding on the test track's ground:
// their frame work (two wheel rays each), their fixed-step forces and the physics step.
// BM_ReferenceRaycastVehicle steps a bare Bullet world with N btRaycastVehicles of the same
// mass, capsule, wheels, rotation locks and swept motion on the same ground triangles, one
// substep of 0.02 s.
// Arg = number of vehicles. The accelerating pair rides one speed profile on both sides: the
// throttle follows a target that climbs at kRampRate from rest to kTopSpeed, past the speed at
// which a body sweeps its motion, and the reference steers the bike's own lock for its speed,
// so both trace the same widening circle at the same speed and pay for the same swept motion.
// Its cost per step grows with the run (the circles and the sweeps); /100 is meant for short
// runs (COURIER_BENCH_ITERATIONS=100): past about 12 m/s the circles leave their 40 m slots.
// The Steady pair circles at kSteadySpeed instead, so every iteration costs the same however
// long the run.
//
// Each timed iteration is one out-of-line call (bikeIteration, referenceIteration), so on a busy
// machine callgrind can count the instructions of the iterations alone, without the worlds'
// building and settling: --toggle-collect='*bikeIteration*' or '*referenceIteration*', then the
// collected Ir over the number of calls. COURIER_BENCH_ITERATIONS=N fixes every run at N
// iterations, so such counts do not depend on how busy the machine was.
#include <benchmark/benchmark.h>
#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <vector>

#include "content/bikes/courier_bike.h"
#include "content/scenes/test_track.h"
#include "engine/core/engine.h"
#include "engine/math/math.h"
#include "engine/physics/physics_world.h"
#include "game/bike/bike_fuel_system.h"
#include "game/bike/velmora_bike_controller.h"

namespace {

constexpr float kStep = 0.02f;
// Metres a second the steady variants hold: a city ride below the speed that turns on swept
// collision, on flat ground, in a circle that stays inside each vehicle's 40 m slot.
constexpr float kSteadySpeed = 8.0f;
// Throttle per m/s below the speed asked for.
constexpr float kThrottleGain = 0.5f;
// The accelerating pair's profile: m/s gained per second, and where it stops (a body sweeps its
// motion above 20 m/s: its capsule's 0.4 m radius per 0.02 s step).
constexpr float kRampRate = 2.0f;
constexpr float kTopSpeed = 24.0f;

// The accelerating pair's target speed after `frames` steps from rest.
float rampSpeed(int frames) {
    return std::min(kTopSpeed, kRampRate * kStep * float(frames));
}
// Throttle in proportion to the speed missing, none above it.
float throttleFor(float target, float speed) {
    return std::clamp((target - speed) * kThrottleGain, 0.0f, 1.0f);
}

void iterationsFromEnvironment(benchmark::internal::Benchmark* b) {
    const char* n = std::getenv("COURIER_BENCH_ITERATIONS");
    if (n && std::atoll(n) > 0) b->Iterations(std::atoll(n));
}

glm::vec3 slot(int i, int n) {
    // Far enough apart that circling bikes never meet, the grid centred on the ground (200, 200)
    // so that a widening circle stays on it as long as it can.
    const int side = int(std::ceil(std::sqrt(double(n))));
    const float first = 200.0f - float(side - 1) * 20.0f;
    return {first + float(i % side) * 40.0f, 0.0f, first + float(i / side) * 40.0f};
}

struct BikeWorld {
    engine::Engine e;
    std::vector<VelmoraBikeController*> bikes;
    int frames = 0;  // steps ridden, for the accelerating profile

    explicit BikeWorld(int n) {
        e.build([&](engine::Scene& s) {
            courier::content::addGround(s, {200.0f, 200.0f}, {500.0f, 500.0f});
            courier::content::CourierBikeOptions o;
            o.inputProvider = false;
            o.cameraRig = false;
            o.sounds = false;
            for (int i = 0; i < n; ++i) {
                courier::content::CourierBike bike =
                    courier::content::buildCourierBike(s, slot(i, n), 0.0f, o);
                // A tank that never runs dry: the gauge is still kept every frame, but a long run
                // does not end with bikes held still on an empty tank.
                if (bike.fuel) bike.fuel->fuelDurationSeconds = 1e9f;
                bikes.push_back(bike.controller);
            }
        });
    }
    // Mean speed and the share of bikes with a wheel on the ground at the end: a long run of the
    // accelerating variant can carry the bikes off their ground, and then measures something else.
    void report(benchmark::State& state) const {
        float speed = 0.0f, grounded = 0.0f;
        for (auto* b : bikes) {
            speed += b->localBikeVelocity().z;
            grounded += b->bikeIsGrounded ? 1.0f : 0.0f;
        }
        state.counters["speed"] = speed / float(bikes.size());
        state.counters["grounded"] = grounded / float(bikes.size());
    }
    // The right key held and the throttle after `target`.
    void holdSpeed(float target) {
        for (auto* b : bikes) {
            BikeInput in;
            in.Accelerate = throttleFor(target, b->localBikeVelocity().z);
            in.SteeringRight = 1.0f;
            b->provideInput(in);
        }
    }
};

// The throttle for the variant's target, then one frame.
[[gnu::always_inline]] inline void bikeStep(BikeWorld& w, bool steady) {
    w.holdSpeed(steady ? kSteadySpeed : rampSpeed(w.frames));
    w.e.frame(kStep);
    ++w.frames;
}
// One timed iteration; the settling steps before the timed ones call bikeStep, so that they are
// not counted with the iterations.
[[gnu::noinline]] void bikeIteration(BikeWorld& w, bool steady) {
    bikeStep(w, steady);
}

void BM_BikeStep(benchmark::State& state) {
    const int n = int(state.range(0));
    BikeWorld w(n);
    while (w.frames < 100) bikeStep(w, false);  // settled and rolling round
    for (auto _ : state) bikeIteration(w, false);
    w.report(state);
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_BikeStep)->Arg(1)->Arg(100)->Unit(benchmark::kMicrosecond)->Apply(iterationsFromEnvironment);

void BM_BikeStepSteady(benchmark::State& state) {
    const int n = int(state.range(0));
    BikeWorld w(n);
    while (w.frames < 300) bikeStep(w, true);  // up to speed and settled on the circle
    for (auto _ : state) bikeIteration(w, true);
    w.report(state);
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_BikeStepSteady)
    ->Arg(1)
    ->Arg(100)
    ->Unit(benchmark::kMicrosecond)
    ->Apply(iterationsFromEnvironment);

struct ReferenceWorld {
    btDefaultCollisionConfiguration config;
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    btTriangleMesh triangles;
    std::unique_ptr<btBvhTriangleMeshShape> groundShape;
    std::unique_ptr<btRigidBody> ground;
    btCapsuleShape capsule;
    btRaycastVehicle::btVehicleTuning tuning;
    std::unique_ptr<btDefaultVehicleRaycaster> raycaster;
    std::vector<std::unique_ptr<btDefaultMotionState>> motions;
    std::vector<std::unique_ptr<btRigidBody>> bodies;
    std::vector<std::unique_ptr<btRaycastVehicle>> vehicles;
    int frames = 0;

    explicit ReferenceWorld(int n)
        : capsule(courier::content::courierBikeTuning().capsuleRadius,
                  courier::content::courierBikeTuning().capsuleHeight -
                      2 * courier::content::courierBikeTuning().capsuleRadius) {
        const auto& t = courier::content::courierBikeTuning();
        world.setGravity({0, -9.81f, 0});
        // The same 50 m ground tiles as the bike's benchmark.
        for (float x = -50.0f; x < 450.0f; x += 50.0f)
            for (float z = -50.0f; z < 450.0f; z += 50.0f) {
                btVector3 a(x, 0, z), b(x + 50, 0, z), c(x + 50, 0, z + 50), d(x, 0, z + 50);
                triangles.addTriangle(a, c, b);
                triangles.addTriangle(a, d, c);
            }
        groundShape = std::make_unique<btBvhTriangleMeshShape>(&triangles, true);
        ground = std::make_unique<btRigidBody>(0.0f, nullptr, groundShape.get());
        world.addRigidBody(ground.get());
        raycaster = std::make_unique<btDefaultVehicleRaycaster>(&world);

        tuning.m_suspensionStiffness = t.suspension.SpringForce;
        tuning.m_suspensionDamping = t.suspension.DamperForce * 0.2f;
        tuning.m_suspensionCompression = t.suspension.DamperForce * 0.15f;
        tuning.m_frictionSlip = 2.0f;
        btVector3 inertia;
        capsule.calculateLocalInertia(t.mass, inertia);
        for (int i = 0; i < n; ++i) {
            glm::vec3 p = slot(i, n);
            btTransform start;
            start.setIdentity();
            start.setOrigin({p.x, t.restHeight, p.z});
            motions.push_back(std::make_unique<btDefaultMotionState>(start));
            btRigidBody::btRigidBodyConstructionInfo info(t.mass, motions.back().get(), &capsule, inertia);
            bodies.push_back(std::make_unique<btRigidBody>(info));
            btRigidBody& body = *bodies.back();
            body.setAngularFactor(btVector3(0, 1, 0));  // two wheels in line: only yaw is free
            body.setDamping(t.drag * kStep, 0.0f);
            body.setActivationState(DISABLE_DEACTIVATION);
            // The bike's body sweeps its motion (continuous detection, as the engine sets it up
            // for a fast body): the same threshold, its thinnest half, and swept sphere here.
            btVector3 lo, hi;
            capsule.getAabb(btTransform::getIdentity(), lo, hi);
            const btVector3 extent = (hi - lo) * 0.5f;
            const float thinnest = std::min(extent.x(), std::min(extent.y(), extent.z()));
            body.setCcdMotionThreshold(thinnest);
            body.setCcdSweptSphereRadius(thinnest * 0.5f);
            world.addRigidBody(&body);
            vehicles.push_back(std::make_unique<btRaycastVehicle>(tuning, &body, raycaster.get()));
            btRaycastVehicle& v = *vehicles.back();
            v.setCoordinateSystem(0, 1, 2);
            const float r = t.model.wheelRadius, rest = t.model.wheelRadius;
            const float mountY = t.model.mountHeight - t.restHeight + rest;
            const float half = t.model.wheelbase * 0.5f;
            v.addWheel({0, mountY, half}, {0, -1, 0}, {-1, 0, 0}, rest, r, tuning, true);
            v.addWheel({0, mountY, -half}, {0, -1, 0}, {-1, 0, 0}, rest, r, tuning, false);
            world.addVehicle(&v);
        }
    }
    ~ReferenceWorld() {
        for (auto& v : vehicles) world.removeVehicle(v.get());
        for (auto& b : bodies) world.removeRigidBody(b.get());
        world.removeRigidBody(ground.get());
    }
    // The bike's drive: full throttle is its 8 m/s2. The steady variant holds a fixed lock; the
    // accelerating one the bike's lock at the vehicle's speed, so both corner alike.
    void holdSpeed(float target, bool bikeLock) {
        const auto& t = courier::content::courierBikeTuning();
        for (auto& v : vehicles) {
            const float speed = v->getCurrentSpeedKmHour() / 3.6f;
            v->applyEngineForce(throttleFor(target, speed) * t.settings.acceleration * t.mass, 1);
            v->setSteeringValue(bikeLock
                                    ? t.settings.maxTurnAngle *
                                          t.curves.SteeringCurve(std::fabs(speed) / t.settings.maxSpeed) *
                                          engine::math::kDeg2Rad
                                    : 0.2f,
                                0);
        }
    }
    // The bike worlds' counters: mean speed, share of vehicles with a wheel in contact.
    void report(benchmark::State& state) const {
        float speed = 0.0f, grounded = 0.0f;
        for (auto& v : vehicles) {
            speed += v->getCurrentSpeedKmHour() / 3.6f;
            bool contact = false;
            for (int i = 0; i < v->getNumWheels(); ++i)
                contact = contact || v->getWheelInfo(i).m_raycastInfo.m_isInContact;
            grounded += contact ? 1.0f : 0.0f;
        }
        state.counters["speed"] = speed / float(vehicles.size());
        state.counters["grounded"] = grounded / float(vehicles.size());
    }
};

[[gnu::always_inline]] inline void referenceStep(ReferenceWorld& w, bool steady) {
    if (steady)
        w.holdSpeed(kSteadySpeed, false);
    else
        w.holdSpeed(rampSpeed(w.frames), true);
    w.world.stepSimulation(kStep, 0, kStep);
    ++w.frames;
}
[[gnu::noinline]] void referenceIteration(ReferenceWorld& w, bool steady) {
    referenceStep(w, steady);
}

void BM_ReferenceRaycastVehicle(benchmark::State& state) {
    const int n = int(state.range(0));
    ReferenceWorld w(n);
    while (w.frames < 100) referenceStep(w, false);
    for (auto _ : state) referenceIteration(w, false);
    w.report(state);
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_ReferenceRaycastVehicle)
    ->Arg(1)
    ->Arg(100)
    ->Unit(benchmark::kMicrosecond)
    ->Apply(iterationsFromEnvironment);

void BM_ReferenceRaycastVehicleSteady(benchmark::State& state) {
    const int n = int(state.range(0));
    ReferenceWorld w(n);
    while (w.frames < 300) referenceStep(w, true);
    for (auto _ : state) referenceIteration(w, true);
    w.report(state);
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_ReferenceRaycastVehicleSteady)
    ->Arg(1)
    ->Arg(100)
    ->Unit(benchmark::kMicrosecond)
    ->Apply(iterationsFromEnvironment);

}  // namespace
