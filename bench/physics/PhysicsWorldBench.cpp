// Steps a school of fish in our physics world and in Bullet's collision world (DBVT broadphase, default
// dispatcher) on identical poses, and prints the time per step of both side by side.
//
// Each fish has a body capsule (radius 0.02, length 0.08, along its heading), an awareness sphere trigger
// (radius 0.15) and a separation capsule trigger (radius 0.04, length 0.12); awareness volumes meet
// bodies, separation volumes meet each other, bodies meet the tank's box trigger. The fish swim straight
// and bounce off the walls of the 1.2 x 1.75 x 1.5 tank ("uniform"), or of a quarter of it ("dense"). In a
// fixed tank the number of overlapping pairs grows with the square of the fish count; "spread" grows the
// tank with the count so that every fish has as many neighbours as at 1,000 fish, which shows the cost
// per fish.

#include "engine/core/Scene.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

#include <algorithm>
#include <array>
#include <benchmark/benchmark.h>
#include <btBulletCollisionCommon.h>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr float STEP = 0.02f;
constexpr float BODY_RADIUS = 0.02f;
constexpr float BODY_LENGTH = 0.08f;
constexpr float AWARENESS_RADIUS = 0.15f;
constexpr float SEPARATION_RADIUS = 0.04f;
constexpr float SEPARATION_LENGTH = 0.12f;
constexpr glm::vec3 TANK_CENTER{0.0f, 0.0f, 0.75f};
constexpr glm::vec3 TANK_SIZE{1.2f, 1.75f, 1.5f};
constexpr int BODY_LAYER = 8;
constexpr int AWARENESS_LAYER = 9;
constexpr int SEPARATION_LAYER = 10;
constexpr int BOUNDARY_LAYER = 11;

struct Pose {
    glm::vec3 position;
    glm::quat rotation;
};

// Straight swimming with reflections off the walls of [low, high], as a pure function of the step so both
// worlds see exactly the same poses.
enum class Layout { Uniform, Dense, Spread };

class School {
public:
    School(int count, Layout layout) {
        glm::vec3 half = 0.5f * TANK_SIZE;
        if (layout == Layout::Spread) {
            half *= std::cbrt(static_cast<float>(count) / 1000.0f);
        }
        _low = TANK_CENTER - half;
        _high = TANK_CENTER + half;
        if (layout == Layout::Dense) {
            _high.x = TANK_CENTER.x;
            _high.y = TANK_CENTER.y;
        }
        std::mt19937 random(1234);
        std::uniform_real_distribution<float> unit(0.0f, 1.0f);
        for (int i = 0; i < count; ++i) {
            _start.push_back(_low + (_high - _low) * glm::vec3(unit(random), unit(random), unit(random)));
            glm::vec3 direction(unit(random) - 0.5f, 0.3f * (unit(random) - 0.5f), unit(random) - 0.5f);
            _velocity.push_back(glm::normalize(direction) * (0.3f + 0.3f * unit(random)));
        }
    }

    [[nodiscard]] int count() const { return static_cast<int>(_start.size()); }

    [[nodiscard]] Pose At(int fish, int step) const {
        glm::vec3 travelled = _start[fish] - _low + _velocity[fish] * (STEP * static_cast<float>(step));
        glm::vec3 position;
        glm::vec3 heading;
        for (int axis = 0; axis < 3; ++axis) {
            float span = _high[axis] - _low[axis];
            float folded = std::fmod(std::abs(travelled[axis]), 2.0f * span);
            bool back = folded > span;
            position[axis] = _low[axis] + (back ? 2.0f * span - folded : folded);
            heading[axis] =
                (back != (travelled[axis] < 0.0f)) ? -_velocity[fish][axis] : _velocity[fish][axis];
        }
        glm::vec3 forward = glm::normalize(heading);
        glm::vec3 axis = glm::cross(glm::vec3(0, 0, 1), forward);
        float angle = std::acos(std::clamp(forward.z, -1.0f, 1.0f));
        glm::quat rotation =
            glm::length(axis) > 1e-6f ? glm::angleAxis(angle, glm::normalize(axis)) : glm::quat(1, 0, 0, 0);
        return {position, rotation};
    }

private:
    glm::vec3 _low;
    glm::vec3 _high;
    std::vector<glm::vec3> _start;
    std::vector<glm::vec3> _velocity;
};

// Our world, with the fish built as the game builds them: a root with a body and the body capsule, and
// the two trigger volumes on children.
class OurTank {
public:
    explicit OurTank(const School& school) : _world(_scene) {
        for (int a = 0; a < 32; ++a) {
            for (int b = 0; b < 32; ++b) {
                _world.SetLayersMeet(a, b, false);
            }
        }
        _world.SetLayersMeet(BODY_LAYER, AWARENESS_LAYER, true);
        _world.SetLayersMeet(SEPARATION_LAYER, SEPARATION_LAYER, true);
        _world.SetLayersMeet(BODY_LAYER, BOUNDARY_LAYER, true);
        engine::GameObject& tank = _scene.CreateObject("Boundary");
        tank.set_layer(BOUNDARY_LAYER);
        tank.transform().set_position(TANK_CENTER);
        tank.AddComponent<engine::BoxCollider>(engine::BoxColliderDef{.size = TANK_SIZE, .isTrigger = true});
        for (int i = 0; i < school.count(); ++i) {
            engine::GameObject& fish = _scene.CreateObject("fish");
            fish.set_layer(BODY_LAYER);
            fish.AddComponent<engine::Rigidbody>(
                engine::RigidbodyDef{.useGravity = false, .isKinematic = true});
            fish.AddComponent<engine::CapsuleCollider>(engine::CapsuleColliderDef{
                .radius = BODY_RADIUS, .height = BODY_LENGTH, .axis = engine::CapsuleAxis::Z});
            engine::GameObject& awareness = _scene.CreateObject("AwarenessBound", &fish.transform());
            awareness.set_layer(AWARENESS_LAYER);
            awareness.AddComponent<engine::SphereCollider>(
                engine::SphereColliderDef{.radius = AWARENESS_RADIUS, .isTrigger = true});
            engine::GameObject& separation = _scene.CreateObject("SeparationBound", &fish.transform());
            separation.set_layer(SEPARATION_LAYER);
            separation.AddComponent<engine::CapsuleCollider>(
                engine::CapsuleColliderDef{.radius = SEPARATION_RADIUS,
                                           .height = SEPARATION_LENGTH,
                                           .axis = engine::CapsuleAxis::Z,
                                           .isTrigger = true});
            _fish.push_back(&fish.transform());
        }
    }

    void Step(const std::vector<Pose>& poses) {
        for (std::size_t i = 0; i < poses.size(); ++i) {
            _fish[i]->set_position(poses[i].position);
            _fish[i]->set_rotation(poses[i].rotation);
        }
        _world.PhysicsStep(STEP);
    }

    [[nodiscard]] std::size_t overlaps() const { return _world.overlapCount(); }

private:
    engine::Scene _scene;
    engine::PhysicsWorld _world;
    std::vector<engine::Transform*> _fish;
};

// Bullet's collision world with the same shapes, filtered to the same pairs (the same layer rules, and
// never two parts of one fish).
class BulletTank {
public:
    explicit BulletTank(const School& school)
        : _dispatcher(&_configuration), _world(&_dispatcher, &_broadphase, &_configuration),
          _body(BODY_RADIUS, BODY_LENGTH - 2.0f * BODY_RADIUS), _awareness(AWARENESS_RADIUS),
          _separation(SEPARATION_RADIUS, SEPARATION_LENGTH - 2.0f * SEPARATION_RADIUS),
          _boundary(btVector3(0.5f * TANK_SIZE.x, 0.5f * TANK_SIZE.y, 0.5f * TANK_SIZE.z)) {
        _world.getPairCache()->setOverlapFilterCallback(&_filter);
        Add(_boundary, -1, BOUNDARY, BODY, true)
            .setWorldTransform(btTransform(btQuaternion::getIdentity(),
                                           btVector3(TANK_CENTER.x, TANK_CENTER.y, TANK_CENTER.z)));
        for (int i = 0; i < school.count(); ++i) {
            _fish.push_back({&Add(_body, i, BODY, AWARENESS | BOUNDARY, false),
                             &Add(_awareness, i, AWARENESS, BODY, true),
                             &Add(_separation, i, SEPARATION, SEPARATION, true)});
        }
    }

    void Step(const std::vector<Pose>& poses) {
        for (std::size_t i = 0; i < poses.size(); ++i) {
            const Pose& pose = poses[i];
            btTransform transform(
                btQuaternion(pose.rotation.x, pose.rotation.y, pose.rotation.z, pose.rotation.w),
                btVector3(pose.position.x, pose.position.y, pose.position.z));
            for (btCollisionObject* part : _fish[i]) {
                part->setWorldTransform(transform);
            }
        }
        _world.performDiscreteCollisionDetection();
        // A pair overlaps when its manifold holds a point at zero distance or less.
        _overlaps = 0;
        for (int m = 0; m < _dispatcher.getNumManifolds(); ++m) {
            const btPersistentManifold* manifold = _dispatcher.getManifoldByIndexInternal(m);
            for (int p = 0; p < manifold->getNumContacts(); ++p) {
                if (manifold->getContactPoint(p).getDistance() <= 0.0f) {
                    ++_overlaps;
                    break;
                }
            }
        }
    }

    [[nodiscard]] std::size_t overlaps() const { return _overlaps; }

private:
    enum Group : int { BODY = 1, AWARENESS = 2, SEPARATION = 4, BOUNDARY = 8 };

    struct Filter : btOverlapFilterCallback {
        bool needBroadphaseCollision(btBroadphaseProxy* a, btBroadphaseProxy* b) const override {
            if ((a->m_collisionFilterGroup & b->m_collisionFilterMask) == 0 ||
                (b->m_collisionFilterGroup & a->m_collisionFilterMask) == 0) {
                return false;
            }
            int fishA = static_cast<btCollisionObject*>(a->m_clientObject)->getUserIndex();
            int fishB = static_cast<btCollisionObject*>(b->m_clientObject)->getUserIndex();
            return fishA < 0 || fishA != fishB;
        }
    };

    btCollisionObject& Add(btCollisionShape& shape, int fish, int group, int mask, bool trigger) {
        auto& object = *_objects.emplace_back(std::make_unique<btCollisionObject>());
        object.setCollisionShape(&shape);
        object.setUserIndex(fish);
        object.setCollisionFlags(btCollisionObject::CF_KINEMATIC_OBJECT |
                                 (trigger ? btCollisionObject::CF_NO_CONTACT_RESPONSE : 0));
        _world.addCollisionObject(&object, group, mask);
        return object;
    }

    btDefaultCollisionConfiguration _configuration;
    btCollisionDispatcher _dispatcher;
    btDbvtBroadphase _broadphase;
    btCollisionWorld _world;
    btCapsuleShapeZ _body;
    btSphereShape _awareness;
    btCapsuleShapeZ _separation;
    btBoxShape _boundary;
    Filter _filter;
    std::vector<std::unique_ptr<btCollisionObject>> _objects;
    std::vector<std::array<btCollisionObject*, 3>> _fish;
    std::size_t _overlaps = 0;
};

template <typename Tank>
void StepTank(benchmark::State& state, int count, Layout layout) {
    School school(count, layout);
    Tank tank(school);
    std::vector<Pose> poses(static_cast<std::size_t>(count));
    auto swim = [&](int step) {
        for (int i = 0; i < count; ++i) {
            poses[static_cast<std::size_t>(i)] = school.At(i, step);
        }
    };
    int step = 0;
    // The first step creates every pair; the steady state is what a running tank pays.
    swim(step++);
    tank.Step(poses);
    // The swimming is the benchmark's own model and is not timed; writing the poses into the scene and
    // the step are.
    for (auto _ : state) {
        state.PauseTiming();
        swim(step++);
        state.ResumeTiming();
        tank.Step(poses);
    }
    state.counters["fish"] = count;
    state.counters["overlaps"] = static_cast<double>(tank.overlaps());
}

// Collects the time per step of every run to print the side-by-side table at the end.
class TableReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (!run.error_occurred && run.run_type == Run::RT_Iteration) {
                // The registered name, without suffixes such as "/iterations:2".
                const std::string& name = run.run_name.function_name;
                // With --benchmark_repetitions the fastest repetition stands: on a shared machine the
                // slower ones measure the neighbours.
                auto known = milliseconds.find(name);
                if (known == milliseconds.end() || run.GetAdjustedRealTime() < known->second) {
                    milliseconds[name] = run.GetAdjustedRealTime();
                    overlaps[name] = run.counters.at("overlaps").value;
                }
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> milliseconds;
    std::map<std::string, double> overlaps;
};

} // namespace

int main(int argc, char** argv) {
    // Bullet's world at 10,000 fish (and at 5,000 in the dense school) outgrew 8 GB of memory here; those
    // cases run only with --bullet-all.
    bool bulletLimited = true;
    for (int i = 1; i < argc; ++i) {
        if (std::string(argv[i]) == "--bullet-all") {
            bulletLimited = false;
            std::copy(argv + i + 1, argv + argc, argv + i);
            --argc;
            break;
        }
    }
    const int counts[] = {100, 1000, 5000, 10000};
    const std::vector<std::pair<std::string, Layout>> layouts = {
        {"uniform", Layout::Uniform}, {"dense", Layout::Dense}, {"spread", Layout::Spread}};
    for (const auto& [name, layout] : layouts) {
        for (int count : counts) {
            std::string suffix = "/" + name + "/" + std::to_string(count);
            benchmark::RegisterBenchmark(("ours" + suffix).c_str(), [=](benchmark::State& state) {
                StepTank<OurTank>(state, count, layout);
            })->Unit(benchmark::kMillisecond);
            bool crowded = count > 5000 || (layout == Layout::Dense && count > 1000);
            if (bulletLimited && crowded) {
                continue;
            }
            auto* bullet =
                benchmark::RegisterBenchmark(("bullet" + suffix).c_str(), [=](benchmark::State& state) {
                    StepTank<BulletTank>(state, count, layout);
                });
            bullet->Unit(benchmark::kMillisecond);
            if (count >= 5000) {
                bullet->Iterations(2);
            }
        }
    }
    benchmark::Initialize(&argc, argv);
    TableReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\n%-8s %6s %12s %14s %8s %10s %10s\n", "layout", "fish", "ours ms", "bullet ms", "ratio",
                "ours pairs", "bullet pairs");
    for (const auto& [name, layout] : layouts) {
        for (int count : counts) {
            std::string suffix = "/" + name + "/" + std::to_string(count);
            auto ours = reporter.milliseconds.find("ours" + suffix);
            auto bullet = reporter.milliseconds.find("bullet" + suffix);
            if (ours == reporter.milliseconds.end()) {
                continue;
            }
            if (bullet == reporter.milliseconds.end()) {
                std::printf("%-8s %6d %12.3f %14s %8s %10.0f %10s\n", name.c_str(), count, ours->second, "-",
                            "-", reporter.overlaps["ours" + suffix], "-");
                continue;
            }
            std::printf("%-8s %6d %12.3f %14.3f %8.1f %10.0f %10.0f\n", name.c_str(), count, ours->second,
                        bullet->second, bullet->second / ours->second, reporter.overlaps["ours" + suffix],
                        reporter.overlaps["bullet" + suffix]);
        }
    }
    benchmark::Shutdown();
    return 0;
}
