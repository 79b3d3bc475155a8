#pragma once
// Billboard particles: emitted at a rate and in bursts, moved by speed, gravity and drag, sized
// and coloured over their life. Simulated by the render system (GL or null) each frame with
// game time, so effects freeze when the game is paused and headless runs can count particles.
// Random draws come from the emitter's own seeded generator: the same seed and steps give the
// same particles.
#include <glm/glm.hpp>

#include <cstdint>
#include <vector>

#include "engine/math/curve.h"
#include "engine/render/gradient.h"
#include "engine/render/renderer.h"

namespace engine {

struct Particle {
    glm::vec3 position;  // world or local, as the emitter simulates
    glm::vec3 velocity;
    float age;
    float lifetime;
    float startSize;
    float rotation;         // degrees, in the view plane
    float angularVelocity;  // degrees per second
};

class ParticleEmitter : public Renderer {
  public:
    enum class Space { Local, World };
    struct Burst {
        float time;  // seconds into each cycle
        int count;
    };

    ParticleEmitter();
    ~ParticleEmitter() override;

    // ---- emission ----
    bool playOnAwake = true;
    bool looping = true;
    float duration = 5.0f;       // one cycle; a non-looping emitter stops emitting after it
    float emissionRate = 10.0f;  // particles per second while emitting
    std::vector<Burst> bursts;
    int maxParticles = 500;
    uint32_t seed = 1;
    Space simulationSpace = Space::World;

    // ---- each particle at birth: uniform in [x, y] ----
    glm::vec2 startLifetime{1.0f, 1.5f};
    glm::vec2 startSpeed{1.0f, 2.0f};
    glm::vec2 startSize{0.3f, 0.5f};
    glm::vec2 startRotation{0.0f, 360.0f};
    glm::vec2 startAngularVelocity{-45.0f, 45.0f};
    // Emitted from a sphere of this radius around the origin, within spreadAngle degrees of
    // direction (local axes).
    glm::vec3 direction{0.0f, 1.0f, 0.0f};
    float spreadAngle = 25.0f;
    float shapeRadius = 0.0f;

    // ---- over life (normalised age 0..1) ----
    math::Curve sizeOverLife;  // multiplier; empty means 1
    Gradient colorOverLife;    // multiplies startColor; empty means white
    glm::vec4 startColor{1.0f};
    float gravity = 0.0f;  // multiples of 9.81 m/s² downwards
    float drag = 0.0f;     // fraction of speed lost per second

    // ---- control ----
    void play();
    // Stops emitting; live particles finish their lives unless clear is asked for.
    void stop(bool clearParticles = false);
    void clear() { particles_.clear(); }
    // Emits count particles now, playing or not.
    void emit(int count);
    bool isPlaying() const { return playing_; }
    bool isEmitting() const { return playing_ && emitting_; }
    // Playing, or particles still alive.
    bool isAlive() const { return playing_ || !particles_.empty(); }
    size_t particleCount() const { return particles_.size(); }
    const std::vector<Particle>& particles() const { return particles_; }
    // Seconds into the current cycle.
    float cycleTime() const { return cycleTime_; }

    // Advances by dt seconds of game time (the render system calls this once a frame).
    void simulate(float dt);
    // Camera-facing quads, sorted back to front, in world space.
    void buildMesh(const glm::vec3& cameraPosition, const glm::vec3& cameraRight, const glm::vec3& cameraUp,
                   Mesh& out) const;
    Bounds worldBounds() const override;

    // Soft round dots, blended: used when the emitter has no material.
    // One per engine, made on first use.
    static MaterialPtr defaultMaterial(Engine& engine);
    // The live emitters of an engine.
    static const std::vector<ParticleEmitter*>& live(const Engine& engine) {
        return LiveList<ParticleEmitter>::of(engine);
    }
    // Steps every live emitter by the frame's game time (what render systems call).
    static void simulateAll(Engine& engine);

  protected:
    void componentActivated() override;
    void componentDeactivated() override;
    void componentDestroyed() override;

  private:
    float random01();
    float range(const glm::vec2& r) { return r.x + (r.y - r.x) * random01(); }
    void spawn(const glm::mat4& from, const glm::mat4& to, float fraction, float ageAhead);
    void reseed();

    std::vector<Particle> particles_;
    uint32_t rng_ = 1;
    bool playing_ = false;
    bool emitting_ = false;
    bool awoken_ = false;
    float cycleTime_ = 0.0f;
    float emitDebt_ = 0.0f;
    size_t nextBurst_ = 0;
    bool havePrevious_ = false;
    glm::mat4 previousPose_{1.0f};
    LiveSlot emitterSlot_;
};

}  // namespace engine
