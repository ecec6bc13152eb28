#pragma once

#include "engine/core/GameObject.h"
#include "engine/core/Object.h"
#include "game/common/SingletonComponent.h"

#include <glm/glm.hpp>
#include <memory>
#include <string>
#include <vector>

namespace engine {
class BoxCollider;
class WorkerPool;
} // namespace engine

namespace game {

// The names of the templates the tank makes its animals from, one per kind of body.
struct FishTemplates {
    std::string fishTemplate = "fishTemplate";
    std::string rasboraTemplate = "rasboraTemplate";
    std::string rasboraSlimTemplate = "rasboraSlimTemplate";
    std::string rasboraHanabiTemplate = "rasboraHanabiTemplate";
    std::string ramireziTemplate = "ramireziTemplate";
    std::string shrimpTemplate = "shrimpTemplate";
    std::string corydorasTemplate = "corydorasTemplate";
    std::string platyTemplate = "platyTemplate";
    std::string brigittaeTemplate = "brigittaeTemplate";
    std::string phantomTemplate = "phantomTemplate";
    std::string dwarfGouramiTemplate = "dwarfGouramiTemplate";
    std::string apistoTemplate = "apistoTemplate";
    std::string pufferTemplate = "pufferTemplate";
};

// Flock parameters every fish reads in each physics step.
struct BoidsManagerDef {
    int maxFlockSize = 5;
    // Multiplier from a fish's speed value to its velocity in world units per second.
    float speed = 0.7f;
    float cohesion = 1.0f;
    float alignment = 1.0f;
    float separation = 3.0f;
    float target = 2.0f;
    // Threads that work out the fishes' senses each step, the main thread included; 0 takes one per
    // core the process may run on, up to 8. The steering is the same for every count.
    int threadCount = 0;
    FishTemplates templates;
};

// The population of the tank: makes and removes animals by fish type id, keeps the lists of live ones,
// holds the flock parameters and alternates the school's global speed.
class BoidsManager : public SingletonComponent<BoidsManager> {
public:
    static constexpr int KILL_SLOTS = 201;

    explicit BoidsManager(const BoidsManagerDef& def = {});
    ~BoidsManager() override;

    void CreateFish(int fish_id);
    void DeleteFish(int fish_id);
    [[nodiscard]] float GetShrimpPlaneY() const;
    void ToggleGlobalSpeed();

    [[nodiscard]] static bool IsFloorAnimal(int fish_id);
    [[nodiscard]] static bool IsRamirezi(int fish_id);
    [[nodiscard]] const std::string* TemplateFor(int fish_id) const;

    [[nodiscard]] static int fishCount() { return static_cast<int>(fishList.size()); }
    [[nodiscard]] static int shrimpCount() { return static_cast<int>(shrimpList.size()); }
    [[nodiscard]] static float globalSpeed() { return _globalSpeed; }

    // The flock parameters of the scene's manager (the defaults when there is none).
    [[nodiscard]] static int MaxFlockSize();
    [[nodiscard]] static float Speed();
    [[nodiscard]] static float Cohesion();
    [[nodiscard]] static float Alignment();
    [[nodiscard]] static float Separation();
    [[nodiscard]] static float Target();
    static void set_MaxFlockSize(int value);
    static void set_Speed(float value);
    static void set_Cohesion(float value);
    static void set_Alignment(float value);
    static void set_Separation(float value);
    static void set_Target(float value);
    // The threads of the scene's manager, or nullptr without one.
    [[nodiscard]] static engine::WorkerPool* workers();

    void Start() override;
    void OnDestroy() override;

    // Scene references.
    engine::Handle<engine::GameObject> fishContainer;
    engine::Handle<engine::GameObject> shrimpContainer;
    engine::Handle<engine::GameObject> levelBound;
    engine::Handle<engine::BoxCollider> levelBoundCollider;
    glm::vec3 levelBoundSize{0.0f};
    int killIndex = 0;

    // Live animals in spawn order; the scene owns them.
    static inline std::vector<engine::Handle<engine::GameObject>> fishList;
    static inline std::vector<engine::Handle<engine::GameObject>> shrimpList;

private:
    void CreateFloorAnimal(const std::string& templateName, int fish_id);
    void CreateFlockingFish(const std::string& templateName, int fish_id);

    int _maxFlockSize;
    float _speed;
    float _cohesion;
    float _alignment;
    float _separation;
    float _target;
    FishTemplates _templates;
    std::unique_ptr<engine::WorkerPool> _workers;

    static inline float _globalSpeed = 1.0f;
};

} // namespace game
