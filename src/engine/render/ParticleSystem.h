#pragma once

#include "engine/core/Component.h"
#include "engine/render/InstanceData.h"

#include <glm/vec3.hpp>
#include <glm/vec4.hpp>
#include <memory>
#include <random>
#include <vector>

namespace engine {

class Material;

/// A number of particles emitted at once, `time` seconds into each cycle of the system.
struct ParticleBurst {
    float time = 0.0f;
    int count = 10;
};

/// Where new particles start and which way they fly, in the emitter's own frame.
enum class EmitterShape {
    Sphere, ///< anywhere in a ball of `radius`, flying outwards
    Cone    ///< from a disc of `radius`, flying along +z within `coneAngle` of it
};

/// How a particle system behaves. Seconds of game time, world units, colours 0..1.
struct ParticleSettings {
    float duration = 5.0f; ///< length of one cycle
    bool looping = true;   ///< start a new cycle when one ends
    bool playOnAwake = true;
    float startLifetimeMin = 1.0f;
    float startLifetimeMax = 1.0f;
    float startSpeedMin = 1.0f;
    float startSpeedMax = 1.0f;
    float startSizeMin = 0.1f;
    float startSizeMax = 0.1f;
    glm::vec4 startColor{1.0f};
    glm::vec3 acceleration{0.0f}; ///< world units / s^2, e.g. buoyancy (0, 0.5, 0)
    float rateOverTime = 10.0f;   ///< particles per second while playing
    std::vector<ParticleBurst> bursts;
    EmitterShape shape = EmitterShape::Cone;
    float radius = 0.1f;
    float coneAngle = 25.0f;                ///< degrees
    float sizeOverLifetimeStart = 1.0f;     ///< size multiplier at birth ...
    float sizeOverLifetimeEnd = 1.0f;       ///< ... and at death, linear between
    glm::vec4 colorOverLifetimeStart{1.0f}; ///< colour multiplier at birth ...
    glm::vec4 colorOverLifetimeEnd{1.0f};   ///< ... and at death (alpha 0 fades out)
    int maxParticles = 200;
};

/// Emits, moves and draws small camera-facing sprites (bubbles, the cleaning sparkle). Particles live
/// in world space: they stay where they were emitted when the emitter moves. Simulated in Update with
/// the frame's game time; drawn by the Renderer with its material (Particle shader; additive or alpha).
class ParticleSystem : public Component {
public:
    ParticleSystem(ParticleSettings settings, std::shared_ptr<Material> material);

    [[nodiscard]] ParticleSettings& settings() { return _settings; }
    [[nodiscard]] const std::shared_ptr<Material>& material() const { return _material; }

    /// Starts a new cycle (bursts again from time 0) and keeps emitting until it stops.
    void Play();
    /// Stops emitting; living particles fly on until they die unless `clear`.
    void Stop(bool clear = false);
    [[nodiscard]] bool isPlaying() const { return _playing; }
    /// Emits `count` particles now, playing or not.
    void Emit(int count);
    [[nodiscard]] int particleCount() const { return static_cast<int>(_particles.size()); }
    /// Advances the simulation by `seconds` (Update does this with the frame's time).
    void Simulate(float seconds);

    /// The living particles as (centre, size) and colour (backend use).
    [[nodiscard]] const std::vector<InstanceData>& instances() const { return _instances; }

    void Awake() override;
    void OnEnable() override;
    void Update() override;
    void OnDisable() override;
    ~ParticleSystem() override;

private:
    struct Particle {
        glm::vec3 position;
        glm::vec3 velocity;
        glm::vec4 color;
        float size;
        float age;
        float lifetime;
    };
    float Uniform(float low, float high);
    void EmitOne();
    /// Emits the bursts timed after `after` and up to `upTo` seconds into the cycle.
    void EmitBursts(float after, float upTo);
    void UpdateInstances();

    ParticleSettings _settings;
    std::shared_ptr<Material> _material;
    std::vector<Particle> _particles;
    std::vector<InstanceData> _instances;
    std::minstd_rand _random;
    bool _playing = false;
    float _cycleTime = 0.0f;
    float _emitDebt = 0.0f; // fractional particles owed by the rate
};

} // namespace engine
