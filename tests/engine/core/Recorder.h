/*
 * Turns the callbacks a component receives into text that tests can compare as an ordered list.
 * Several recorders may share one journal, where their names tell them apart and the order of
 * entries shows who ran first.
 */
#pragma once

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"

#include <string>
#include <vector>

// A component that writes every callback it receives into a shared journal as "name:Callback".
class Recorder : public engine::Component {
public:
    Recorder(std::vector<std::string>& journal, std::string name, bool recordFrames = false)
        : _journal(journal), _name(std::move(name)), _recordFrames(recordFrames) {}

    void Awake() override { Note("Awake"); }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override { Note("Start"); }
    void FixedUpdate() override {
        // Frame phases repeat every frame and would swamp tests about creation or teardown, so
        // they are noted only on request.
        if (_recordFrames) {
            Note("FixedUpdate");
        }
    }
    void Update() override {
        if (_recordFrames) {
            Note("Update");
        }
    }
    void LateUpdate() override {
        if (_recordFrames) {
            Note("LateUpdate");
        }
    }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }
    void OnApplicationPause(bool paused) override { Note(paused ? "Pause" : "Resume"); }

    void Note(const std::string& what) { _journal.push_back(_name + ":" + what); }

private:
    // Held by reference: the journal must outlive the component, which still writes to it from
    // OnDisable and OnDestroy.
    std::vector<std::string>& _journal;
    std::string _name;
    bool _recordFrames;
};
