#pragma once

#include "engine/core/Log.h"
#include "game/core/DataManager.h"
#include "platform/storage/SaveStore.h"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <unistd.h>

namespace scene {

// A language and a window size to run the app in.
struct Look {
    const char* language;
    int width;
    int height;
};

// Runs of the app headless, one per Look, whose screenshots go to a temporary folder that is removed, or
// to NERILO_SCREENS_DIR to keep them.
class ScreensLookFixture : public testing::TestWithParam<Look> {
public:
    // The test's name for a Look: "frPortrait".
    [[nodiscard]] static std::string ParamName(const testing::TestParamInfo<Look>& param) {
        std::string name = param.param.language;
        std::erase(name, '-');
        return name + (param.param.width > param.param.height ? "Landscape" : "Portrait");
    }

protected:
    void SetUp() override {
        engine::Log::SetEchoToStderr(false);
        const char* keep = std::getenv("NERILO_SCREENS_DIR");
        _keep = keep != nullptr && *keep != '\0';
        _folder =
            _keep ? std::filesystem::path(keep)
                  : std::filesystem::temp_directory_path() / ("nerilo-screens-" + std::to_string(::getpid()));
        std::filesystem::create_directories(_folder);
    }
    void TearDown() override {
        engine::Log::SetEchoToStderr(true);
        platform::SaveStore::Default().Close();
        game::DataManager::Reload();
        if (!_keep) {
            std::filesystem::remove_all(_folder);
        }
    }

    // "fr-540x960"
    [[nodiscard]] static std::string NameOf(const Look& look) {
        return std::string(look.language) + "-" + std::to_string(look.width) + "x" +
               std::to_string(look.height);
    }

    std::filesystem::path _folder;
    bool _keep = false;
};

} // namespace scene
