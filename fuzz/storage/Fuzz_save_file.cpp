// Whole save files of any bytes, opened by the store and read by the game state: files cut short,
// damaged pages, other databases, headers that lie. A finding is a crash, a sanitizer report, or a value
// outside its key's range. Every input starts from an empty folder; a file the store cannot read is kept
// aside and a new one started, so the reads must still succeed.

#include "FuzzSave.h"
#include "platform/storage/SaveStore.h"

#include <cstdint>
#include <fstream>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const std::filesystem::path folder = [] {
        fuzz::QuietSetUp();
        return fuzz::ScratchFolder();
    }();
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(folder, error)) {
        std::filesystem::remove(entry.path(), error);
    }
    std::ofstream(folder / platform::SaveStore::FILE_NAME, std::ios::binary)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    platform::SaveStore::OpenDefault(folder);
    fuzz::ReadEveryKey();
    platform::SaveStore::Default().DeleteFile();
    return 0;
}
