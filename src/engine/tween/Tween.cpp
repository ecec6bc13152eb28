/*
 * Runs value animations from a list held by one TweenRunner, which the scene steps once a frame
 * through Animate. A factory in Tweens wraps a getter and setter into a TweenEntry, and the
 * TweenHandle it returns holds just an id, looked up again on each call, so a handle to an ended
 * tween does nothing. Each entry waits out its delay, captures its start value, applies eased
 * progress and then finishes. Ending an entry only marks it; Animate removes marked entries after
 * its loop.
 */
#include "engine/tween/Tween.h"

#include "engine/core/FrameSystem.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"

#include <memory>
#include <vector>

namespace engine {
namespace {

// Progress within this of a boundary counts as reaching it, so that frame-sized steps of 1/30 s land
// a 0.1 s delay on exactly the third frame.
constexpr double TIME_TOLERANCE = 1e-6;

// `elapsed` includes the delay, so progress is measured from `elapsed - delay`. `linked` is
// separate from `link` because an empty handle alone could not tell a tween without an owner from
// one whose owner is gone.
struct TweenEntry {
    unsigned long long id = 0;
    float delay = 0.0f;
    float duration = 0.0f;
    double elapsed = 0.0;
    Ease ease = Ease::OutQuad;
    bool started = false;
    bool finished = false;
    bool linked = false;
    bool realTime = false;
    Handle<Object> link;
    std::function<void()> capture;    // reads the start value
    std::function<void(float)> apply; // eased progress 0..1; 1 writes the end value exactly
    std::function<void()> onStart;
    std::function<void()> onUpdate;
    std::function<void()> onComplete;
};

class TweenRunner final : public FrameSystem {
public:
    // The reference holds only until the next Add, which may move the vector; Make takes the id
    // from it at once.
    TweenEntry& Add(TweenEntry entry) {
        entry.id = _nextId++;
        _entries.push_back(std::move(entry));
        // The runner is shared by all scenes, so it registers with the current one at each Add
        // instead of once.
        if (Scene* scene = Scene::CurrentOrNull()) {
            scene->AddSystem(*this);
        }
        return _entries.back();
    }

    // A finished entry counts as gone although it may stay in the list until the end of Animate.
    // Ids start at 1, so 0 finds nothing.
    TweenEntry* Find(unsigned long long id) {
        for (TweenEntry& entry : _entries) {
            if (entry.id == id && !entry.finished) {
                return &entry;
            }
        }
        return nullptr;
    }

    void Animate(float deltaTime) override {
        // Real time moves on between frames even while game time stands still (a pause, a clamped long
        // frame). Before the runner has seen a frame of this loop, the frame's own step stands in.
        const double now = Time::realtimeSinceStartup();
        const double realDelta =
            _lastRealtime >= 0.0 && now >= _lastRealtime ? now - _lastRealtime : deltaTime;
        _lastRealtime = now;
        // The count is fixed before the loop, so a tween added by a callback takes its first step
        // in the next frame.
        size_t count = _entries.size();
        for (size_t i = 0; i < count; ++i) {
            Step(i, _entries[i].realTime ? realDelta : deltaTime);
        }
        // Erasing waits until here because Step addresses entries by index, and removing one
        // during the loop would shift the rest.
        std::erase_if(_entries, [](const TweenEntry& entry) { return entry.finished; });
    }

    // Jumps to the end value, even during the delay, and calls onComplete before returning;
    // onStart and onUpdate are not called.
    void Complete(unsigned long long id) {
        TweenEntry* entry = Find(id);
        if (entry == nullptr) {
            return;
        }
        if (!entry->started) {
            entry->started = true;
            entry->capture();
        }
        // Marked before the callbacks run, so a Kill or Complete from inside them no longer finds
        // this tween and cannot complete it twice.
        entry->finished = true;
        entry->apply(1.0f);
        std::function<void()> onComplete = std::move(entry->onComplete);
        if (onComplete) {
            onComplete();
        }
    }

    // Drops the tweens without calling onComplete. Resetting the clock keeps the time between two
    // scenes out of the next scene's first real-time step. Ids keep counting, so an old handle
    // cannot match a new tween.
    void SceneClosing() override {
        _entries.clear();
        _lastRealtime = -1.0;
    }
    void KillAll() { _entries.clear(); }

    [[nodiscard]] int activeCount() const {
        int count = 0;
        for (const TweenEntry& entry : _entries) {
            count += entry.finished ? 0 : 1;
        }
        return count;
    }

private:
    void Step(size_t index, double deltaTime) {
        // Callbacks may add tweens and move the vector: re-read the entry after each of them.
        if (_entries[index].finished) {
            return;
        }
        // A tween whose owner is gone ends silently: no further value is applied and onComplete is
        // not called.
        if (_entries[index].linked && !_entries[index].link) {
            _entries[index].finished = true;
            return;
        }
        _entries[index].elapsed += deltaTime;
        if (!_entries[index].started) {
            if (_entries[index].elapsed + TIME_TOLERANCE < _entries[index].delay) {
                return;
            }
            _entries[index].started = true;
            // The start value is read when the delay is over, not at creation, so changes made to
            // the value meanwhile are respected.
            _entries[index].capture();
            // Calls a copy, since the entry holding the original may move if the callback adds a
            // tween.
            if (auto onStart = _entries[index].onStart) {
                onStart();
            }
            if (_entries[index].finished) {
                return;
            }
        }
        TweenEntry& entry = _entries[index];
        // Time beyond the delay counts at once: with delay 0.5, duration 1 and steps of 0.4, the
        // second step has elapsed 0.8 and starts at progress 0.3. A zero duration finishes on the
        // step that starts it.
        double progress = entry.duration > 0.0f ? (entry.elapsed - entry.delay) / entry.duration : 1.0;
        bool done = progress + TIME_TOLERANCE >= 1.0;
        entry.apply(done ? 1.0f : Evaluate(entry.ease, static_cast<float>(progress)));
        if (auto onUpdate = _entries[index].onUpdate) {
            onUpdate();
        }
        // onUpdate may have killed or completed the tween, in which case its ending is already
        // settled.
        if (done && !_entries[index].finished) {
            _entries[index].finished = true;
            std::function<void()> onComplete = std::move(_entries[index].onComplete);
            if (onComplete) {
                onComplete();
            }
        }
    }

    std::vector<TweenEntry> _entries;
    unsigned long long _nextId = 1;
    double _lastRealtime = -1.0; // real time of the last Animate; negative before the first
};

TweenRunner& Runner() {
    static TweenRunner runner;
    return runner;
}

// `from` is shared because capture writes it and apply reads it, so capture has to run first; Step
// and Complete both see to that. From 2 to 10 at k = 0.25 sets 4, while k = 1 passes `end` itself,
// free of rounding.
template <typename T>
unsigned long long Make(std::function<T()> get, std::function<void(T)> set, T end, float duration) {
    auto from = std::make_shared<T>();
    TweenEntry entry;
    entry.duration = duration;
    entry.capture = [get = std::move(get), from] { *from = get(); };
    entry.apply = [set = std::move(set), from, end](float k) {
        set(k >= 1.0f ? end : glm::mix(*from, end, k));
    };
    return Runner().Add(std::move(entry)).id;
}

} // namespace

// On a running tween this shifts progress without capturing again: at elapsed 0.6 of duration 1,
// raising the delay from 0 to 0.2 takes progress from 0.6 back to 0.4.
TweenHandle& TweenHandle::SetDelay(float seconds) {
    if (TweenEntry* entry = Runner().Find(_id)) {
        entry->delay = seconds;
    }
    return *this;
}

TweenHandle& TweenHandle::SetRealTime() {
    if (TweenEntry* entry = Runner().Find(_id)) {
        entry->realTime = true;
    }
    return *this;
}

// Changing the curve midway can make the value jump, because the new curve is evaluated for the
// whole progress so far.
TweenHandle& TweenHandle::SetEase(Ease ease) {
    if (TweenEntry* entry = Runner().Find(_id)) {
        entry->ease = ease;
    }
    return *this;
}

TweenHandle& TweenHandle::SetLink(const Object& owner) {
    if (TweenEntry* entry = Runner().Find(_id)) {
        entry->linked = true;
        entry->link = Handle<Object>(const_cast<Object*>(&owner));
    }
    return *this;
}

TweenHandle& TweenHandle::OnStart(std::function<void()> callback) {
    if (TweenEntry* entry = Runner().Find(_id)) {
        entry->onStart = std::move(callback);
    }
    return *this;
}

TweenHandle& TweenHandle::OnUpdate(std::function<void()> callback) {
    if (TweenEntry* entry = Runner().Find(_id)) {
        entry->onUpdate = std::move(callback);
    }
    return *this;
}

TweenHandle& TweenHandle::OnComplete(std::function<void()> callback) {
    if (TweenEntry* entry = Runner().Find(_id)) {
        entry->onComplete = std::move(callback);
    }
    return *this;
}

bool TweenHandle::IsActive() const {
    return _id != 0 && Runner().Find(_id) != nullptr;
}

// Without `complete` the value stays where the last step left it and onComplete is not called.
void TweenHandle::Kill(bool complete) {
    if (complete) {
        Runner().Complete(_id);
    } else if (TweenEntry* entry = Runner().Find(_id)) {
        entry->finished = true;
    }
}

TweenHandle Tweens::Float(std::function<float()> get, std::function<void(float)> set, float end,
                          float duration) {
    return TweenHandle(Make<float>(std::move(get), std::move(set), end, duration));
}

TweenHandle Tweens::Vector2(std::function<glm::vec2()> get, std::function<void(glm::vec2)> set, glm::vec2 end,
                            float duration) {
    return TweenHandle(Make<glm::vec2>(std::move(get), std::move(set), end, duration));
}

TweenHandle Tweens::Vector3(std::function<glm::vec3()> get, std::function<void(glm::vec3)> set, glm::vec3 end,
                            float duration) {
    return TweenHandle(Make<glm::vec3>(std::move(get), std::move(set), end, duration));
}

TweenHandle Tweens::Color(std::function<glm::vec4()> get, std::function<void(glm::vec4)> set, glm::vec4 end,
                          float duration) {
    return TweenHandle(Make<glm::vec4>(std::move(get), std::move(set), end, duration));
}

// The callbacks hold a handle rather than the transform, so they can test whether the object still
// exists. The link ends the tween during stepping; the tests inside matter when Kill(true) runs
// after the object is gone, since Complete does not look at the link.
TweenHandle Tweens::Scale(Transform& transform, glm::vec3 end, float duration) {
    Handle<GameObject> owner(&transform.gameObject());
    TweenHandle handle =
        Vector3([owner] { return owner ? owner->transform().localScale() : glm::vec3(1.0f); },
                [owner](glm::vec3 scale) {
                    if (owner) {
                        owner->transform().set_localScale(scale);
                    }
                },
                end, duration);
    handle.SetLink(transform.gameObject());
    return handle;
}

void Tweens::KillAll() {
    Runner().KillAll();
}

// Counts tweens still waiting out their delay, but not finished ones yet to be erased.
int Tweens::activeCount() {
    return Runner().activeCount();
}

} // namespace engine
