#include "engine/physics/PhysicsWorld.h"

#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/WorkerPool.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/ShapeCast.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

// Candidate pairs are gathered with every bound grown by this margin (world units), and hold until some
// shape has moved or grown by half of it. The fastest fish swim about 0.006 a step, so the candidates
// last four steps or so; a wider margin gathers more candidates than the steps it saves are worth.
constexpr float MARGIN = 0.05f;
constexpr float HALF_MARGIN = 0.5f * MARGIN;
constexpr float GROWN_MARGIN = 0.51f * MARGIN;

// Candidates tested as one part of a step, on one thread: enough that a part far outweighs handing it
// out, few enough that four threads share a big school evenly.
constexpr std::size_t TEST_PART = 16384;
constexpr int MAX_THREADS = 8;
// Colliders whose shapes one thread makes at a time.
constexpr std::size_t SHAPE_PART = 2048;

// Records, objects and components lie scattered over the heap, and nothing in one tells where the next
// one's lie: walks over them fetch this many ahead. Delivery fetches in two stages, first the objects
// and colliders of an event, then, once those have come, what they point to.
constexpr std::size_t FETCH_AHEAD = 8;

// A free slot's shape, or one parked out of reach, is not a number and meets nothing.
bool HasPlace(const RoundShape& shape) {
    return std::isfinite(shape.center.x + shape.center.y + shape.center.z + shape.reach);
}

bool IsSphere(const RoundShape& shape) {
    return glm::dot(shape.halfSegment, shape.halfSegment) == 0.0f;
}

bool InMask(std::uint32_t layerMask, int layer) {
    return (layerMask >> layer & 1u) != 0;
}

// Trigger calls go in the order their colliders were enabled: by the earlier side, then by the later.
// Slots are mostly handed out in that order too, so the lists, made in order of slots, often need no sort.
template <typename Event>
void SortEvents(std::vector<Event>& events) {
    constexpr auto BY_ORDER = [](const auto& a, const auto& b) { return a.order < b.order; };
    if (!std::is_sorted(events.begin(), events.end(), BY_ORDER)) {
        std::sort(events.begin(), events.end(), BY_ORDER);
    }
}

// Every component of the object hears about `other`, disabled ones included; an object none of whose
// components overrides the callbacks has nothing to hear. Callbacks may add components, so the list is
// walked by index.
void Tell(GameObject& object, Collider& other, bool enter) {
    if (!object.hearsTriggers()) {
        return;
    }
    for (std::size_t i = 0; i < object.components().size(); ++i) {
        Component& component = *object.components()[i];
        if (enter) {
            component.OnTriggerEnter(other);
        } else {
            component.OnTriggerExit(other);
        }
    }
}

} // namespace

PhysicsWorld::PhysicsWorld(Scene& scene, const PhysicsWorldDef& def)
    : _scene(&scene), _gravity(def.gravity),
      _pool(std::make_unique<WorkerPool>(def.threadCount > 0 ? def.threadCount
                                                             : WorkerPool::AvailableCores(MAX_THREADS))) {
    scene.AddSystem(*this);
}

int PhysicsWorld::threadCount() const {
    return _pool->threadCount();
}

PhysicsWorld::~PhysicsWorld() {
    Detach();
    if (_scene != nullptr) {
        _scene->RemoveSystem(*this);
    }
}

PhysicsWorld* PhysicsWorld::Of(const Scene& scene) {
    for (FrameSystem* system : scene.systems()) {
        if (auto* world = dynamic_cast<PhysicsWorld*>(system)) {
            return world;
        }
    }
    return nullptr;
}

void PhysicsWorld::SceneClosing() {
    Detach();
    _scene = nullptr;
}

void PhysicsWorld::Detach() {
    for (ColliderRecord& record : _colliders) {
        if (record.collider != nullptr) {
            record.collider->_world = nullptr;
            record.collider->_attachedBody = nullptr;
        }
    }
    for (Rigidbody* body : _bodies) {
        body->_world = nullptr;
    }
    _colliders.clear();
    _freeSlots.clear();
    _slotsFreedWhileDelivering.clear();
    _bodies.clear();
    _pairs.Clear();
}

void PhysicsWorld::AddCollider(Collider& collider) {
    std::uint32_t slot = 0;
    if (!_freeSlots.empty()) {
        slot = _freeSlots.back();
        _freeSlots.pop_back();
    } else {
        slot = static_cast<std::uint32_t>(_colliders.size());
        _colliders.emplace_back();
    }
    collider._world = this;
    collider._slot = slot;
    collider._attachedBody = FindBody(collider.gameObject());
    _colliders[slot] = ColliderRecord{.collider = &collider,
                                      .object = &collider.gameObject(),
                                      .serial = _nextSerial++,
                                      .pairCount = 0,
                                      .group = GroupOf(collider._attachedBody),
                                      .box = collider._kind == ShapeKind::Box};
}

void PhysicsWorld::RemoveCollider(Collider& collider) {
    std::uint32_t slot = collider._slot;
    EndPairsOf(slot);
    collider._world = nullptr;
    collider._attachedBody = nullptr;
    _colliders[slot] = ColliderRecord{};
    // Events of the step being delivered may still name this slot; it is reused only after them.
    if (_delivering) {
        _slotsFreedWhileDelivering.push_back(slot);
    } else {
        _freeSlots.push_back(slot);
    }
}

void PhysicsWorld::AddBody(Rigidbody& body) {
    body._world = this;
    // Group 0 stands for colliders without a body.
    body._group = _nextGroup++;
    if (_nextGroup == 0) {
        _nextGroup = 1;
    }
    _bodies.push_back(&body);
    _attachmentsDirty = true;
}

void PhysicsWorld::RemoveBody(Rigidbody& body) {
    body._world = nullptr;
    std::erase(_bodies, &body);
    _attachmentsDirty = true;
}

std::uint32_t PhysicsWorld::GroupOf(const Rigidbody* body) {
    // Group 0 stands for colliders without a body.
    return body != nullptr ? body->_group : 0;
}

Rigidbody* PhysicsWorld::FindBody(const GameObject& object) const {
    for (const Transform* t = &object.transform(); t != nullptr; t = t->parent()) {
        for (const auto& component : t->gameObject().components()) {
            auto* body = dynamic_cast<Rigidbody*>(component.get());
            if (body != nullptr && body->_world == this) {
                return body;
            }
        }
    }
    return nullptr;
}

void PhysicsWorld::ResolveAttachments() {
    if (!_attachmentsDirty) {
        return;
    }
    _attachmentsDirty = false;
    for (ColliderRecord& record : _colliders) {
        if (record.collider != nullptr) {
            record.collider->_attachedBody = FindBody(*record.object);
            record.group = GroupOf(record.collider->_attachedBody);
        }
    }
}

void PhysicsWorld::PhysicsStep(float step) {
    ResolveAttachments();
    for (Rigidbody* body : _bodies) {
        body->Integrate(step, _gravity);
    }
    FindOverlaps();
    UpdatePairs();
    DeliverEvents();
}

void PhysicsWorld::FindOverlaps() {
    // World matrices are worked out on first use and kept in the transforms, a parent's for all its
    // children: that part stays on this thread, fetching a few records ahead. The shapes are then made
    // from the matrices on every thread.
    const std::size_t count = _colliders.size();
    _matrices.resize(count);
    _proxies.resize(count);
    _proxyBoxes.resize(count);
    std::uint32_t boxCount = 0;
    for (std::size_t i = 0; i < count; ++i) {
        if (i + FETCH_AHEAD < count && _colliders[i + FETCH_AHEAD].object != nullptr) {
            __builtin_prefetch(&_colliders[i + FETCH_AHEAD].object->transform());
        }
        const ColliderRecord& record = _colliders[i];
        _matrices[i] =
            record.collider != nullptr ? &record.object->transform().localToWorldMatrix() : nullptr;
        _proxyBoxes[i] = record.box ? boxCount++ : 0;
    }
    _boxes.resize(boxCount);
    std::size_t shapeParts = (count + SHAPE_PART - 1) / SHAPE_PART;
    _pool->ForEach(shapeParts, [this, count](std::size_t part) {
        for (std::size_t i = part * SHAPE_PART; i < std::min(count, (part + 1) * SHAPE_PART); ++i) {
            const ColliderRecord& record = _colliders[i];
            if (record.collider == nullptr) {
                _proxies[i] = BroadphaseProxy{.shape = RoundShape{.center = glm::vec3(NAN), .reach = NAN}};
                continue;
            }
            const glm::mat4& toWorld = *_matrices[i];
            _proxies[i] = BroadphaseProxy{
                .shape = record.collider->RoundShapeAt(toWorld),
                .group = record.group,
                .layer = static_cast<std::uint8_t>(record.object->layer() & 31),
                .trigger = record.collider->_isTrigger,
                .box = record.box,
            };
            if (record.box) {
                _boxes[_proxyBoxes[i]] = record.collider->WorldShapeAt(toWorld);
            }
        }
    });
    if (!CandidatesHold()) {
        GatherCandidates();
    }
    _bounds.resize(_proxies.size());
    for (std::size_t i = 0; i < _proxies.size(); ++i) {
        _bounds[i] = glm::vec4(_proxies[i].shape.center, _proxies[i].shape.reach);
    }
    // The candidates come in ascending order, and so do the pairs found among them: each part keeps the
    // order of its run, and the parts are joined in order.
    std::size_t parts = (_candidates.size() + TEST_PART - 1) / TEST_PART;
    if (_testParts.size() < parts) {
        _testParts.resize(parts);
    }
    _pool->ForEach(parts, [this](std::size_t part) {
        TestCandidates(part * TEST_PART, std::min(_candidates.size(), (part + 1) * TEST_PART),
                       _testParts[part]);
    });
    std::size_t total = 0;
    for (std::size_t part = 0; part < parts; ++part) {
        total += _testParts[part].found.size();
    }
    _found.resize(total);
    std::uint64_t* out = _found.data();
    for (std::size_t part = 0; part < parts; ++part) {
        const std::vector<std::uint64_t>& found = _testParts[part].found;
        out = std::copy(found.begin(), found.end(), out);
    }
}

void PhysicsWorld::TestCandidates(std::size_t begin, std::size_t end, TestPart& part) const {
    // First the bounds, from a compact copy and without a branch per candidate (about half of them touch,
    // which a branch cannot foretell): every candidate is written out and the count advances for those
    // that touch.
    part.touching.resize(end - begin);
    const glm::vec4* bounds = _bounds.data();
    std::uint64_t* touching = part.touching.data();
    std::size_t touchingCount = 0;
    for (std::size_t c = begin; c < end; ++c) {
        std::uint64_t key = _candidates[c];
        const glm::vec4 first = bounds[PairTable::Lower(key)];
        const glm::vec4 second = bounds[PairTable::Higher(key)];
        glm::vec3 between = glm::vec3(first) - glm::vec3(second);
        float reach = first.w + second.w;
        touching[touchingCount] = key;
        // A shape with no place (not a number) touches nothing: the comparison fails.
        touchingCount += glm::dot(between, between) <= reach * reach ? 1 : 0;
    }
    // Then the exact tests. Most pairs have a sphere on one side (a sensing volume and a body), and which
    // side it is is a coin toss: every pair is first tested as such, without a branch, and the few of
    // other kinds are noted and tested again, each kind in a loop of its own.
    const BroadphaseProxy* proxies = _proxies.data();
    part.hits.resize(touchingCount);
    std::uint8_t* hits = part.hits.data();
    part.others.resize(touchingCount);
    std::uint32_t* others = part.others.data();
    std::uint32_t otherCount = 0;
    for (std::size_t i = 0; i < touchingCount; ++i) {
        const BroadphaseProxy& first = proxies[PairTable::Lower(touching[i])];
        const BroadphaseProxy& second = proxies[PairTable::Higher(touching[i])];
        // The first side when it is a sphere, as RoundShapesOverlap would choose.
        bool firstIsSphere = IsSphere(first.shape);
        const RoundShape& sphere = firstIsSphere ? first.shape : second.shape;
        const RoundShape& other = firstIsSphere ? second.shape : first.shape;
        hits[i] = SphereRoundOverlap(sphere.center, sphere.radius, other) ? 1 : 0;
        bool anyBox = first.box | second.box;
        bool anySphere = firstIsSphere | IsSphere(second.shape);
        others[otherCount] = static_cast<std::uint32_t>(i);
        otherCount += anyBox | !anySphere ? 1 : 0;
    }
    for (std::uint32_t k = 0; k < otherCount; ++k) {
        std::uint32_t i = others[k];
        std::uint32_t a = PairTable::Lower(touching[i]);
        std::uint32_t b = PairTable::Higher(touching[i]);
        // Boxes are rare (the tank's bounds, food); the branch follows them well.
        hits[i] = (proxies[a].box | proxies[b].box ? CandidateOverlaps(a, b)
                                                   : RoundShapesOverlap(proxies[a].shape, proxies[b].shape))
                      ? 1
                      : 0;
    }
    part.found.resize(touchingCount);
    std::uint64_t* found = part.found.data();
    std::size_t foundCount = 0;
    for (std::size_t i = 0; i < touchingCount; ++i) {
        found[foundCount] = touching[i];
        foundCount += hits[i];
    }
    part.found.resize(foundCount);
}

bool PhysicsWorld::CandidatesHold() const {
    if (_candidateProxies.size() != _proxies.size() || !(_candidateLayers == _layers)) {
        return false;
    }
    for (std::size_t i = 0; i < _proxies.size(); ++i) {
        const BroadphaseProxy& now = _proxies[i];
        const BroadphaseProxy& then = _candidateProxies[i];
        const RoundShape& shape = now.shape;
        bool placed = HasPlace(shape);
        bool placedThen = HasPlace(then.shape);
        if (!placed && !placedThen) {
            continue; // it meets nothing, then or now
        }
        if (placed != placedThen || now.layer != then.layer || now.trigger != then.trigger ||
            now.group != then.group || now.box != then.box) {
            return false;
        }
        // A shape that moved by d and grew by g reaches no further than its old bound grown by d + g.
        float room = HALF_MARGIN - std::max(shape.reach - then.shape.reach, 0.0f);
        glm::vec3 moved = shape.center - then.shape.center;
        if (!(room >= 0.0f && glm::dot(moved, moved) <= room * room)) {
            return false;
        }
    }
    return true;
}

void PhysicsWorld::GatherCandidates() {
    _candidateLayers = _layers;
    _candidateProxies = _proxies;
    // Every bound grown by a little more than half the margin, so that rounding never loses a pair at
    // the edge; as boxes, the pair search hands back every pair whose bounds touch, undecided.
    _grownProxies = _proxies;
    for (BroadphaseProxy& proxy : _grownProxies) {
        proxy.shape.reach += GROWN_MARGIN;
        proxy.box = true;
    }
    Broadphase::Pairs pairs = _broadphase.FindPairs(_grownProxies, _layers);
    _candidates.clear();
    for (const ProxyPair& pair : pairs.candidates) {
        _candidates.push_back(PairTable::Key(pair.a, pair.b));
    }
    PairTable::SortKeys(_candidates, _sortScratch, _sortCounts, _pool.get());
}

bool PhysicsWorld::CandidateOverlaps(std::uint32_t a, std::uint32_t b) const {
    const BroadphaseProxy& first = _proxies[a];
    const BroadphaseProxy& second = _proxies[b];
    if (first.box && second.box) {
        return ShapesOverlap(_boxes[_proxyBoxes[a]], _boxes[_proxyBoxes[b]]);
    }
    return first.box ? RoundShapeBoxOverlap(second.shape, _boxes[_proxyBoxes[a]])
                     : RoundShapeBoxOverlap(first.shape, _boxes[_proxyBoxes[b]]);
}

void PhysicsWorld::UpdatePairs() {
    _pairs.Replace(_found, _began, _ended);
    _enters.clear();
    _exits.clear();
    for (std::uint32_t position : _began) {
        std::uint64_t key = _pairs.entries()[position].key;
        _enters.push_back(MakeEvent(key, position, 0));
        ++_colliders[PairTable::Lower(key)].pairCount;
        ++_colliders[PairTable::Higher(key)].pairCount;
    }
    for (const PairTable::Entry& entry : _ended) {
        _exits.push_back(MakeEvent(entry.key, 0, entry.delivered));
        --_colliders[PairTable::Lower(entry.key)].pairCount;
        --_colliders[PairTable::Higher(entry.key)].pairCount;
    }
    SortEvents(_exits);
    SortEvents(_enters);
}

PhysicsWorld::TriggerEvent PhysicsWorld::MakeEvent(std::uint64_t key, std::uint32_t entry,
                                                   std::uint8_t delivered) const {
    const ColliderRecord& lower = _colliders[PairTable::Lower(key)];
    const ColliderRecord& higher = _colliders[PairTable::Higher(key)];
    bool lowerFirst = lower.serial < higher.serial;
    const ColliderRecord& first = lowerFirst ? lower : higher;
    const ColliderRecord& second = lowerFirst ? higher : lower;
    return TriggerEvent{.order = std::uint64_t{first.serial} << 32 | second.serial,
                        .key = key,
                        .first = first.collider,
                        .second = second.collider,
                        .firstObject = first.object,
                        .secondObject = second.object,
                        .entry = entry,
                        .firstBit = lowerFirst ? PairTable::LOWER_TOLD : PairTable::HIGHER_TOLD,
                        .secondBit = lowerFirst ? PairTable::HIGHER_TOLD : PairTable::LOWER_TOLD,
                        .delivered = delivered};
}

bool PhysicsWorld::PairStands(const TriggerEvent& event) {
    // A callback that closes the scene empties the table.
    return event.entry < _pairs.entries().size() && _pairs.entries()[event.entry].live;
}

void PhysicsWorld::FetchAhead(const std::vector<TriggerEvent>& events, std::size_t index) {
    if (index + 2 * FETCH_AHEAD < events.size()) {
        const TriggerEvent& far = events[index + 2 * FETCH_AHEAD];
        __builtin_prefetch(&far.firstObject->components());
        __builtin_prefetch(&far.secondObject->components());
        __builtin_prefetch(far.first);
        __builtin_prefetch(far.second);
    }
    if (index + FETCH_AHEAD < events.size()) {
        const TriggerEvent& near = events[index + FETCH_AHEAD];
        for (const GameObject* object : {near.firstObject, near.secondObject}) {
            if (object->hearsTriggers()) {
                for (const auto& component : object->components()) {
                    __builtin_prefetch(component.get());
                }
            }
        }
        __builtin_prefetch(near.first->_attachedBody);
        __builtin_prefetch(near.second->_attachedBody);
    }
}

void PhysicsWorld::DeliverEvents() {
    _delivering = true;
    // Colliders are never freed during a step (objects are destroyed at the end of the frame), so the
    // pointers in the events stay valid even when a callback disables their colliders.
    for (std::size_t i = 0; i < _exits.size(); ++i) {
        FetchAhead(_exits, i);
        const TriggerEvent& event = _exits[i];
        if ((event.delivered & event.firstBit) != 0) {
            Tell(*event.firstObject, *event.second, false);
        }
        if ((event.delivered & event.secondBit) != 0) {
            Tell(*event.secondObject, *event.first, false);
        }
    }
    for (std::size_t i = 0; i < _enters.size(); ++i) {
        FetchAhead(_enters, i);
        const TriggerEvent& event = _enters[i];
        // Each side is told only while the pair still stands: an earlier callback may have ended it. The
        // table is not rebuilt during the calls, so the event's position still names its entry.
        if (!PairStands(event)) {
            continue;
        }
        _pairs.entries()[event.entry].delivered |= event.firstBit;
        Tell(*event.firstObject, *event.second, true);
        if (!PairStands(event)) {
            continue;
        }
        _pairs.entries()[event.entry].delivered |= event.secondBit;
        Tell(*event.secondObject, *event.first, true);
    }
    _delivering = false;
    _freeSlots.insert(_freeSlots.end(), _slotsFreedWhileDelivering.begin(), _slotsFreedWhileDelivering.end());
    _slotsFreedWhileDelivering.clear();
}

void PhysicsWorld::EndPairsOf(std::uint32_t slot) {
    if (_colliders[slot].pairCount == 0) {
        return;
    }
    // A local list: the exit calls below may end further colliders' pairs before this one is done.
    std::vector<TriggerEvent> ended;
    for (PairTable::Entry& entry : _pairs.entries()) {
        if (!entry.live || (PairTable::Lower(entry.key) != slot && PairTable::Higher(entry.key) != slot)) {
            continue;
        }
        ended.push_back(MakeEvent(entry.key, 0, entry.delivered));
        --_colliders[PairTable::Lower(entry.key)].pairCount;
        --_colliders[PairTable::Higher(entry.key)].pairCount;
        _pairs.Erase(entry);
    }
    SortEvents(ended);
    for (const TriggerEvent& event : ended) {
        if ((event.delivered & event.firstBit) != 0) {
            Tell(*event.firstObject, *event.second, false);
        }
        if ((event.delivered & event.secondBit) != 0) {
            Tell(*event.secondObject, *event.first, false);
        }
    }
}

std::vector<RaycastHit> PhysicsWorld::SphereCastAll(glm::vec3 origin, float radius, glm::vec3 direction,
                                                    float maxDistance, std::uint32_t layerMask) const {
    std::vector<RaycastHit> hits;
    float length = glm::length(direction);
    if (!(length > 1e-12f) || !(maxDistance >= 0.0f)) {
        return hits;
    }
    glm::vec3 unit = direction / length;
    std::vector<std::uint32_t> serials;
    for (const ColliderRecord& record : _colliders) {
        Collider* collider = record.collider;
        if (collider == nullptr || !InMask(layerMask, collider->layer())) {
            continue;
        }
        WorldShape shape = collider->worldShape();
        std::optional<float> distance =
            SphereCastDistance(shape, origin, std::max(radius, 0.0f), unit, maxDistance);
        if (!distance) {
            continue;
        }
        glm::vec3 point = *distance > 0.0f ? ClosestPointOn(shape, origin + unit * *distance) : origin;
        hits.push_back(RaycastHit{collider, point, *distance});
        serials.push_back(record.serial);
    }
    // Nearest first; equal distances in the order the colliders were enabled.
    std::vector<std::size_t> order(hits.size());
    for (std::size_t i = 0; i < order.size(); ++i) {
        order[i] = i;
    }
    std::sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        return hits[a].distance != hits[b].distance ? hits[a].distance < hits[b].distance
                                                    : serials[a] < serials[b];
    });
    std::vector<RaycastHit> sorted;
    sorted.reserve(hits.size());
    for (std::size_t i : order) {
        sorted.push_back(hits[i]);
    }
    return sorted;
}

std::optional<RaycastHit> PhysicsWorld::Raycast(glm::vec3 origin, glm::vec3 direction, float maxDistance,
                                                std::uint32_t layerMask) const {
    for (const RaycastHit& hit : SphereCastAll(origin, 0.0f, direction, maxDistance, layerMask)) {
        if (hit.distance > 0.0f) {
            return hit;
        }
    }
    return std::nullopt;
}

std::vector<Collider*> PhysicsWorld::OverlapSphere(glm::vec3 center, float radius,
                                                   std::uint32_t layerMask) const {
    WorldShape probe;
    probe.kind = ShapeKind::Sphere;
    probe.center = center;
    probe.radius = std::max(radius, 0.0f);
    std::vector<std::pair<std::uint32_t, Collider*>> found;
    for (const ColliderRecord& record : _colliders) {
        Collider* collider = record.collider;
        if (collider != nullptr && InMask(layerMask, collider->layer()) &&
            ShapesOverlap(probe, collider->worldShape())) {
            found.emplace_back(record.serial, collider);
        }
    }
    std::sort(found.begin(), found.end());
    std::vector<Collider*> colliders;
    colliders.reserve(found.size());
    for (const auto& entry : found) {
        colliders.push_back(entry.second);
    }
    return colliders;
}

} // namespace engine
