/*
 * Owns the coroutine frames of running routines and drives them from suspension to completion.
 * Start resumes a routine at once, and ResumeDue later resumes those whose wait, stored in their
 * promise, is over. Stopping or finishing only empties an entry's handle; ResumeDue erases empty
 * entries after its loop, so indexes stay valid while routines run.
 */
#include "engine/core/RoutineRunner.h"

#include "engine/core/Time.h"

#include <algorithm>

namespace engine {

RoutineRunner::~RoutineRunner() {
    for (Entry& entry : _entries) {
        Finish(entry);
    }
}

void RoutineRunner::Finish(Entry& entry) {
    // The handle is tested first because an empty one has a null address, which would match
    // _resuming when nothing runs.
    if (entry.handle && entry.handle.address() == _resuming) {
        entry.stopRequested = true;
        return;
    }
    if (entry.handle) {
        entry.handle.destroy();
        entry.handle = {};
    }
}

RoutineId RoutineRunner::Start(Component& owner, Routine routine) {
    Routine::CoroutineHandle handle = routine.Release();
    if (!handle) {
        return 0;
    }
    RoutineId id = _nextId++;
    size_t index = _entries.size();
    _entries.push_back({&owner, id, handle});
    Resume(index);
    // The routine may have finished or stopped itself during Resume, which leaves the handle
    // empty.
    return _entries[index].handle ? id : 0;
}

void RoutineRunner::Stop(RoutineId id) {
    for (Entry& entry : _entries) {
        if (entry.id == id) {
            Finish(entry);
        }
    }
}

void RoutineRunner::StopAll(const Component& owner) {
    for (Entry& entry : _entries) {
        if (entry.owner == &owner) {
            Finish(entry);
        }
    }
}

size_t RoutineRunner::runningCount() const {
    return static_cast<size_t>(std::count_if(_entries.begin(), _entries.end(),
                                             [](const Entry& entry) { return bool(entry.handle); }));
}

bool RoutineRunner::IsDue(const RoutineWait& wait) {
    switch (wait.kind) {
    case RoutineWait::Kind::None:
        return true;
    case RoutineWait::Kind::Frame:
        return Time::frameCount() >= wait.frame;
    case RoutineWait::Kind::GameTime:
        return Time::time() >= wait.until;
    case RoutineWait::Kind::RealTime:
        return Time::realtimeSinceStartup() >= wait.until;
    case RoutineWait::Kind::Condition:
        // The frame test comes first, so the condition is not called too early. An empty condition
        // counts as met.
        return Time::frameCount() >= wait.frame && (!wait.condition || wait.condition());
    }
    return true;
}

void RoutineRunner::Resume(size_t index) {
    Routine::CoroutineHandle handle = _entries[index].handle;
    // A routine that starts another nests this call, so the outer address is put back afterwards.
    void* outer = _resuming;
    _resuming = handle.address();
    handle.resume();
    _resuming = outer;
    // The resumed code may have started routines (growing the vector): index again, never hold a reference.
    Entry& entry = _entries[index];
    // A finished coroutine stays suspended at its final suspend point, so its frame has to be
    // destroyed here.
    if (entry.handle && (entry.stopRequested || entry.handle.done())) {
        entry.handle.destroy();
        entry.handle = {};
    }
}

void RoutineRunner::ResumeDue() {
    // Routines started while resuming others are appended and wait for the next frame.
    size_t count = _entries.size();
    for (size_t i = 0; i < count; ++i) {
        Routine::CoroutineHandle handle = _entries[i].handle;
        if (!handle || !IsDue(handle.promise().wait)) {
            continue;
        }
        Resume(i);
    }
    std::erase_if(_entries, [](const Entry& entry) { return !entry.handle; });
}

} // namespace engine
