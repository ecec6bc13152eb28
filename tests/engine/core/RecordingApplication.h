#pragma once

#include "engine/core/Application.h"

#include <string>
#include <vector>

namespace engine {

// An application backend for tests: the links the app asks the system to open go into the test's list,
// and the clipboard is a text of its own.
class RecordingApplication final : public ApplicationBackend {
public:
    explicit RecordingApplication(std::vector<std::string>& links) : _links(links) {}
    bool OpenLink(const std::string& url) override {
        _links.push_back(url);
        return true;
    }
    void SetClipboard(const std::string& text) override { _clipboard = text; }
    std::string GetClipboard() override { return _clipboard; }

private:
    std::vector<std::string>& _links;
    std::string _clipboard;
};

} // namespace engine
