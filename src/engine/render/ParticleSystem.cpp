/*
 * Emits, moves and retires particles on the CPU, then turns the survivors into instance data for
 * drawing. Each Update runs Simulate, which first emits what the elapsed time calls for, then ages
 * and moves every particle, drops the expired and rebuilds the instances. Play, Stop and Emit can
 * be called between updates and leave the instances matching the particles. Awake has to come
 * before emission, as it seeds the generator that gives particles their random values.
 */
#include "engine/render/ParticleSystem.h"

#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/core/Transform.h"
#include "engine/render/RenderRegistry.h"

#include <algorithm>
#include <cmath>
#include <glm/geometric.hpp>
#include <glm/trigonometric.hpp>

namespace engine {

ParticleSystem::ParticleSystem(ParticleSettings settings, std::shared_ptr<Material> material)
    : _settings(std::move(settings)), _material(std::move(material)) {}

void ParticleSystem::Awake() {
    // Its own generator, seeded once from the shared one, so sparkles never shift the game's draws.
    _random.seed(static_cast<unsigned int>(Ri(1, 1 << 30)));
    // A negative limit is raised to 0 first, since cast to size_t it would become an enormous
    // reservation.
    _particles.reserve(static_cast<size_t>(std::max(_settings.maxParticles, 0)));
    _instances.reserve(_particles.capacity());
    if (_settings.playOnAwake) {
        // Last, because Play may emit at once and so needs the seeded generator.
        Play();
    }
}

void ParticleSystem::OnEnable() {
    RenderRegistry<ParticleSystem>::Add(this);
}

void ParticleSystem::OnDisable() {
    RenderRegistry<ParticleSystem>::Remove(this);
}

ParticleSystem::~ParticleSystem() {
    RenderRegistry<ParticleSystem>::Remove(this);
}

// Restarts the cycle but keeps particles that are already out.
void ParticleSystem::Play() {
    _playing = true;
    _cycleTime = 0.0f;
    _emitDebt = 0.0f;
    // Bursts at time 0 go out at once, so a Play followed by a draw already shows them.
    for (const ParticleBurst& burst : _settings.bursts) {
        if (burst.time <= 0.0f) {
            Emit(burst.count);
        }
    }
}

// Without `clear`, emission ends but living particles keep moving until their lifetimes run out.
void ParticleSystem::Stop(bool clear) {
    _playing = false;
    if (clear) {
        _particles.clear();
        // Cleared as well, or the old copies would stay listed for drawing until the next rebuild.
        _instances.clear();
    }
}

float ParticleSystem::Uniform(float low, float high) {
    // The distribution requires low <= high, so bounds given in reverse are put in order.
    return std::uniform_real_distribution<float>(std::min(low, high), std::max(low, high))(_random);
}

void ParticleSystem::Emit(int count) {
    for (int i = 0; i < count; ++i) {
        EmitOne();
    }
    UpdateInstances();
}

void ParticleSystem::EmitOne() {
    // At the limit a request is dropped, not queued.
    if (static_cast<int>(_particles.size()) >= _settings.maxParticles) {
        return;
    }
    glm::vec3 offset(0.0f);
    glm::vec3 direction(0.0f, 0.0f, 1.0f);
    if (_settings.shape == EmitterShape::Sphere) {
        // A random direction, then a depth that fills the ball evenly.
        float z = Uniform(-1.0f, 1.0f);
        float angle = Uniform(0.0f, 6.2831853f);
        // The circle's radius at height z on the unit sphere; max keeps rounding from putting a
        // negative number under the root.
        float ring = std::sqrt(std::max(0.0f, 1.0f - z * z));
        direction = {ring * std::cos(angle), ring * std::sin(angle), z};
        offset = direction * _settings.radius * std::cbrt(Uniform(0.0f, 1.0f));
    } else {
        float angle = Uniform(0.0f, 6.2831853f);
        // The root evens out the disc: a draw of 0.25 gives half the radius, and that inner disc
        // holds a quarter of the area.
        float distance = _settings.radius * std::sqrt(Uniform(0.0f, 1.0f));
        offset = {distance * std::cos(angle), distance * std::sin(angle), 0.0f};
        float spread = std::tan(glm::radians(_settings.coneAngle)) * Uniform(0.0f, 1.0f);
        // The same angle as the offset is used, so particles fan outwards from the axis. With a
        // cone angle of 45 degrees, spread runs from 0 to 1.
        direction = glm::normalize(glm::vec3(std::cos(angle) * spread, std::sin(angle) * spread, 1.0f));
    }
    const Transform& t = transform();
    Particle particle{};
    // Stored already transformed, so moving the emitter later leaves particles in flight alone.
    particle.position = t.TransformPoint(offset);
    particle.velocity =
        t.TransformDirection(direction) * Uniform(_settings.startSpeedMin, _settings.startSpeedMax);
    particle.color = _settings.startColor;
    particle.size = Uniform(_settings.startSizeMin, _settings.startSizeMax);
    particle.age = 0.0f;
    // The floor keeps UpdateInstances from dividing by zero.
    particle.lifetime = std::max(Uniform(_settings.startLifetimeMin, _settings.startLifetimeMax), 1e-3f);
    _particles.push_back(particle);
}

void ParticleSystem::Simulate(float seconds) {
    if (_playing) {
        float duration = std::max(_settings.duration, 1e-3f);
        float end = _cycleTime + seconds;
        EmitBursts(_cycleTime, std::min(end, duration));
        // Fractions carry over between steps: a rate of 10 over 0.25 s adds 2.5, so two particles
        // go out and 0.5 waits. The debt is paid even when the system is full, so no backlog
        // bursts out later.
        _emitDebt += _settings.rateOverTime * seconds;
        for (; _emitDebt >= 1.0f; _emitDebt -= 1.0f) {
            EmitOne();
        }
        if (end < duration) {
            _cycleTime = end;
        } else if (_settings.looping) {
            // A new cycle begins: its bursts from time 0 on go out again.
            _cycleTime = std::fmod(end, duration);
            // With duration 2, a step of 0.3 from 1.9 covers bursts up to 2 above, then those up
            // to 0.2 here. The lower bound of -1 lets time 0 through.
            EmitBursts(-1.0f, _cycleTime);
        } else {
            _cycleTime = duration;
            _playing = false;
        }
    }
    for (Particle& particle : _particles) {
        particle.age += seconds;
        // Velocity changes before position, so acceleration already counts in this step.
        particle.velocity += _settings.acceleration * seconds;
        particle.position += particle.velocity * seconds;
    }
    std::erase_if(_particles, [](const Particle& particle) { return particle.age >= particle.lifetime; });
    UpdateInstances();
}

void ParticleSystem::EmitBursts(float after, float upTo) {
    for (const ParticleBurst& burst : _settings.bursts) {
        // Open below and closed above, so consecutive steps never send a burst twice, and Play's
        // bursts at time 0 are not repeated by the first step.
        if (burst.time > after && burst.time <= upTo) {
            for (int i = 0; i < burst.count; ++i) {
                EmitOne();
            }
        }
    }
}

void ParticleSystem::UpdateInstances() {
    _instances.resize(_particles.size());
    for (size_t i = 0; i < _particles.size(); ++i) {
        const Particle& particle = _particles[i];
        float life = std::clamp(particle.age / particle.lifetime, 0.0f, 1.0f);
        float size =
            particle.size * (_settings.sizeOverLifetimeStart +
                             (_settings.sizeOverLifetimeEnd - _settings.sizeOverLifetimeStart) * life);
        glm::vec4 tint = _settings.colorOverLifetimeStart +
                         (_settings.colorOverLifetimeEnd - _settings.colorOverLifetimeStart) * life;
        InstanceData& instance = _instances[i];
        // Only the first matrix column is written: centre in xyz, size in w.
        instance.model[0] = glm::vec4(particle.position, size);
        instance.color = particle.color * tint;
    }
}

void ParticleSystem::Update() {
    Simulate(Time::deltaTime());
}

} // namespace engine
