#pragma once

#include "engine/core/FrameSystem.h"
#include "engine/physics/Broadphase.h"
#include "engine/physics/LayerMatrix.h"
#include "engine/physics/PairTable.h"
#include "engine/physics/Shapes.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace engine {

class Collider;
class GameObject;
class Rigidbody;
class Scene;
class WorkerPool;

/// Layer mask with every layer set.
inline constexpr std::uint32_t ALL_LAYERS = ~std::uint32_t{0};

/// Settings of a PhysicsWorld.
struct PhysicsWorldDef {
    /// World units per second squared.
    glm::vec3 gravity{0.0f, -9.81f, 0.0f};
    /// Threads that test the pairs of a step, the calling thread included; 0 takes one per core the
    /// process may run on, up to 8. The calls and their order are the same for every count.
    int threadCount = 0;
};

/// One collider met by a cast.
struct RaycastHit {
    Collider* collider = nullptr;
    /// Where the cast first touches the collider's surface; the cast's origin when it starts inside.
    glm::vec3 point{0.0f};
    /// How far the cast travelled before it touched; 0 when it starts touching.
    float distance = 0.0f;
};

/// The physics of one scene: moves its Rigidbody components and reports which colliders overlap.
/// Built for many small moving triggers (a school of fish with a few volumes each): a binned spatial hash
/// finds the near pairs, exact shape tests decide them, and the set of overlapping pairs is compared with
/// the previous step's to produce enter and exit calls. No contact response: bodies pass through each other.
///
/// Constructing a world registers it with `scene` as a FrameSystem; colliders and bodies find it there when
/// they are enabled. Each physics step (after every FixedUpdate): bodies are integrated in the order they
/// were enabled, overlaps are found from the colliders as they stand, then every ended pair gets its
/// OnTriggerExit calls and every new pair its OnTriggerEnter calls, each list ordered by the pair's
/// colliders in the order they were enabled (the earlier-enabled side is told first). Callbacks may
/// destroy objects, disable colliders, deactivate objects or move bodies: a pair that ends during the
/// calls is not announced afterwards, and each side hears exactly one exit for each enter.
/// Queries see every enabled collider, triggers included, where its object stands at the time of the call.
/// Main thread only: the world's own threads only test pairs, and every callback runs on the caller.
class PhysicsWorld final : public FrameSystem {
public:
    explicit PhysicsWorld(Scene& scene, const PhysicsWorldDef& def = {});
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    /// The world registered with `scene`, or nullptr.
    [[nodiscard]] static PhysicsWorld* Of(const Scene& scene);

    [[nodiscard]] glm::vec3 gravity() const { return _gravity; }
    void set_gravity(glm::vec3 gravity) { _gravity = gravity; }

    /// Whether colliders on layers `a` and `b` (0..31) can overlap. All layers meet at first; a change
    /// applies from the next step (pairs across layers that no longer meet then end with exit calls).
    void SetLayersMeet(int a, int b, bool meet) { _layers.Set(a, b, meet); }
    [[nodiscard]] bool LayersMeet(int a, int b) const { return _layers.Meets(a, b); }

    /// Sweeps a sphere of `radius` from `origin` along `direction` (any length; zero finds nothing) for up
    /// to `maxDistance`, against the colliders whose layer bit is set in `layerMask`. Every collider touched
    /// is returned once, nearest first.
    [[nodiscard]] std::vector<RaycastHit> SphereCastAll(glm::vec3 origin, float radius, glm::vec3 direction,
                                                        float maxDistance,
                                                        std::uint32_t layerMask = ALL_LAYERS) const;
    /// The nearest collider that a ray from `origin` enters within `maxDistance`; colliders that hold the
    /// origin are not hit.
    [[nodiscard]] std::optional<RaycastHit> Raycast(glm::vec3 origin, glm::vec3 direction, float maxDistance,
                                                    std::uint32_t layerMask = ALL_LAYERS) const;
    /// The colliders that touch the sphere, in the order they were enabled.
    [[nodiscard]] std::vector<Collider*> OverlapSphere(glm::vec3 center, float radius,
                                                       std::uint32_t layerMask = ALL_LAYERS) const;

    /// Pairs overlapping now (after the last step and the calls since), for diagnostics and benchmarks.
    [[nodiscard]] std::size_t overlapCount() const { return _pairs.size(); }
    /// Threads that test the pairs of a step, the calling thread included.
    [[nodiscard]] int threadCount() const;

    void PhysicsStep(float step) override;
    void SceneClosing() override;

private:
    friend class Collider;
    friend class Rigidbody;

    /// What a step reads of each collider, held together so that gathering the shapes chases few
    /// pointers. Only what never changes while the collider is enabled, or what the world itself sets,
    /// is kept here: layer, trigger flag and shape values are read from their owners at every step.
    struct ColliderRecord {
        Collider* collider = nullptr;
        GameObject* object = nullptr;
        std::uint32_t serial = 0; // order of enabling; decides the order of calls
        std::uint32_t pairCount = 0;
        std::uint32_t group = 0; // the attached body's group, 0 without a body
        bool box = false;
    };
    struct TriggerEvent {
        std::uint64_t order; // the first side's serial, then the second's: calls go in this order
        std::uint64_t key;
        Collider* first; // enabled earlier
        Collider* second;
        GameObject* firstObject;
        GameObject* secondObject;
        std::uint32_t entry;   // position in the pair table (enter events)
        std::uint8_t firstBit; // PairTable bit of the first side
        std::uint8_t secondBit;
        std::uint8_t delivered;
    };

    void AddCollider(Collider& collider);
    void RemoveCollider(Collider& collider);
    void AddBody(Rigidbody& body);
    void RemoveBody(Rigidbody& body);
    void ResolveAttachments();
    [[nodiscard]] Rigidbody* FindBody(const GameObject& object) const;
    [[nodiscard]] static std::uint32_t GroupOf(const Rigidbody* body);
    void Detach();

    /// The candidates of one part of a step, tested on some thread into buffers of their own.
    struct TestPart {
        std::vector<std::uint64_t> touching; // the candidates whose bounds touch
        std::vector<std::uint8_t> hits;      // per position in `touching`: the exact test's answer
        std::vector<std::uint32_t> others; // positions in `touching` of pairs without a sphere or with a box
        std::vector<std::uint64_t> found;
    };

    void FindOverlaps();
    void TestCandidates(std::size_t begin, std::size_t end, TestPart& part) const;
    /// Whether every pair that can touch now is among the candidates: no collider came, went or changed
    /// its layer, trigger flag or body since they were gathered, and none moved or grew by more than
    /// half their margin.
    [[nodiscard]] bool CandidatesHold() const;
    void GatherCandidates();
    /// The exact test of a pair of proxies with a box.
    [[nodiscard]] bool CandidateOverlaps(std::uint32_t a, std::uint32_t b) const;
    void UpdatePairs();
    void DeliverEvents();
    static void FetchAhead(const std::vector<TriggerEvent>& events, std::size_t index);
    [[nodiscard]] bool PairStands(const TriggerEvent& event);
    [[nodiscard]] TriggerEvent MakeEvent(std::uint64_t key, std::uint32_t entry,
                                         std::uint8_t delivered) const;
    void EndPairsOf(std::uint32_t slot);

    Scene* _scene;
    glm::vec3 _gravity;
    LayerMatrix _layers;
    std::vector<ColliderRecord> _colliders;
    std::vector<std::uint32_t> _freeSlots;
    std::vector<std::uint32_t> _slotsFreedWhileDelivering;
    std::vector<Rigidbody*> _bodies;
    std::uint32_t _nextSerial = 1;
    std::uint32_t _nextGroup = 1;
    bool _attachmentsDirty = false;
    bool _delivering = false;

    // Per-step buffers, kept to avoid allocation. Proxies are indexed by collider slot; a free slot's
    // proxy has no place (not a number) and meets nothing.
    std::vector<const glm::mat4*> _matrices; // per collider slot: its object's world matrix this step
    std::vector<BroadphaseProxy> _proxies;
    std::vector<std::uint32_t> _proxyBoxes; // index into _boxes, for the proxies of boxes
    std::vector<WorldShape> _boxes;
    std::vector<std::uint64_t> _found;
    std::vector<std::uint32_t> _began;
    std::vector<PairTable::Entry> _ended;
    std::vector<TriggerEvent> _exits;
    std::vector<TriggerEvent> _enters;
    Broadphase _broadphase;
    PairTable _pairs;

    // The pairs whose bounds, each grown by a margin, touched when last gathered, as pair-table keys in
    // ascending order; a step tests only these, until a proxy leaves its margin.
    std::vector<std::uint64_t> _candidates;
    std::vector<BroadphaseProxy> _candidateProxies; // the proxies as they were then
    std::vector<BroadphaseProxy> _grownProxies;
    std::vector<glm::vec4> _bounds; // per proxy: centre and reach
    std::vector<TestPart> _testParts;
    std::unique_ptr<WorkerPool> _pool;
    std::vector<std::uint32_t> _sortCounts;
    std::vector<std::uint64_t> _sortScratch;
    LayerMatrix _candidateLayers;
};

} // namespace engine
