#pragma once

#include "engine/core/Component.h"
#include "engine/core/Object.h"

#include <glm/glm.hpp>
#include <vector>

namespace engine {
class GameObject;
class Rigidbody;
} // namespace engine

namespace game {

class FishLook;
class ShrimpAnimator;
class ShrimpBoundary;

// A floor animal: walks, grazes on the spot or grazes while walking, swims back when it has wandered
// too far sideways, walks up to food pellets and nibbles them once a second. Moved by setting its
// position every frame; its physics body is held still.
class Shrimp : public engine::Component {
public:
    enum class ActionType { WALK = 0, EAT = 1, EAT_WALK = 2 };

    virtual void ChangeState();
    [[nodiscard]] virtual bool IsOutsideBoundary() const;

    void SetFishType(int fish_type);
    [[nodiscard]] int id() const { return _id; }

    void FoodFound(engine::GameObject& node);
    void FoodRemove(engine::GameObject& node);
    void SelectFood();
    void EatFood();
    void EnterBoundary(ShrimpBoundary& boundary);
    void ExitBoundary(ShrimpBoundary& boundary);
    [[nodiscard]] glm::vec3 CalcIntoBoundaries() const;

    void Start() override;
    void Update() override;
    void LateUpdate() override;
    void OnDestroy() override;

    [[nodiscard]] engine::GameObject* food() const;
    [[nodiscard]] const std::vector<engine::Handle<engine::GameObject>>& foodList() const {
        return _foodList;
    }
    [[nodiscard]] float foodFindTime() const { return _foodFindTime; }
    [[nodiscard]] std::size_t boundaryCount() const { return _boundaries.size(); }

    ActionType currentType = ActionType::EAT_WALK;
    float rad = 0.0f;
    float s = 0.0f;
    float rad2 = 0.0f;
    glm::vec3 pos{0.0f};
    float rotSpeed = 0.1f;
    float rotMultiplier = 0.2f;
    float rx = 0.0f;
    bool swiming = false;
    bool swimingAnim = false;
    bool moving = true;
    engine::Handle<ShrimpAnimator> anim;
    engine::Handle<engine::Rigidbody> rb;
    glm::vec3 toBoundary{0.0f};
    glm::vec3 slerpedForward{0.0f};
    float moveSpeed = 1.0f;
    engine::Handle<engine::GameObject> higeR;
    engine::Handle<engine::GameObject> higeL;
    std::vector<int> materials;
    engine::Handle<FishLook> sm;
    glm::vec3 higeRDefaultRot{0.0f};
    glm::vec3 higeLDefaultRot{0.0f};
    float higeRad = 0.0f;
    float higeWaitTime = 0.0f;
    float higeRot = 0.0f;
    float prevHigeRot = 0.0f;
    float higeSpeed = 0.4f;
    float higeRange = 35.0f;
    glm::vec3 foodOffset{0.0f, 0.04f, 0.0f};
    float targetEatTime = 0.0f;
    float enterBoundaryTime = 0.0f;
    float toBoundOffset = 0.0f;

protected:
    // The goal over the pellet, from the animal, and whether it is facing it within reach.
    [[nodiscard]] glm::vec3 ToFood(const engine::GameObject& pellet) const;
    [[nodiscard]] bool CanReach(const engine::GameObject& pellet, glm::vec3 toFood) const;
    void TurnToward(glm::vec3 goal, float fraction);
    void ScheduleChangeState(float delay);
    void HoldBodyStill();
    void FindBody();

    std::vector<engine::Handle<ShrimpBoundary>> _boundaries;
    engine::Handle<ShrimpBoundary> _previousBoundary;
    engine::Handle<engine::GameObject> _food;
    float _foodFindTime = 0.0f;
    std::vector<engine::Handle<engine::GameObject>> _foodList;

private:
    void SetAnim(float eatSpeed, float walkSpeed);
    void Nod(float dt);
    void Move(float dt);
    int _id = 0;
};

} // namespace game
