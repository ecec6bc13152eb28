#pragma once

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "platform/settings/DataFolder.h"
#include "platform/storage/SaveStore.h"

#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

// A fresh save file in a temporary folder of its own for a benchmark's tank, removed afterwards. The log
// keeps quiet and the random numbers start from the same seed, so every run measures the same tank.
// Declare it before the scene that uses it, so that it outlives the scene.
class ScratchSave {
public:
    explicit ScratchSave(const char* prefix) {
        std::string pattern =
            (std::filesystem::temp_directory_path() / (std::string(prefix) + "-XXXXXX")).string();
        if (mkdtemp(pattern.data()) != nullptr) {
            _folder = pattern;
        }
        platform::DataFolder::Set(_folder);
        engine::Log::SetEchoToStderr(false);
        engine::Random::Seed(1);
    }
    ~ScratchSave() {
        platform::SaveStore::Default().DeleteFile();
        std::error_code error;
        std::filesystem::remove_all(_folder, error);
    }
    ScratchSave(const ScratchSave&) = delete;
    ScratchSave& operator=(const ScratchSave&) = delete;

private:
    std::filesystem::path _folder;
};
