#pragma once

namespace game {

// Fetches the remote settings. No remote settings service is wired in yet: Init asks for nothing, and
// every run keeps the compiled-in daily limit of rewarded videos.
class RemoteConfigManager {
public:
    static void Init() {}
};

} // namespace game
