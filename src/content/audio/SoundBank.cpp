/*
 * Fulfils one promise per sound from a worker thread. The shared futures are taken before the
 * thread starts, so Clip can answer as soon as the constructor returns.
 */
#include "content/audio/SoundBank.h"

#include <algorithm>
#include <vector>

namespace content {

SoundBank::SoundBank(std::initializer_list<SoundId> first) {
    for (std::size_t i = 0; i < _promises.size(); ++i) {
        _clips[i] = _promises[i].get_future().share();
    }
    std::vector<SoundId> order(first);
    for (SoundId id : AllSounds()) {
        if (std::ranges::find(order, id) == order.end()) {
            order.push_back(id);
        }
    }
    _worker = std::jthread([this, order](const std::stop_token& stop) {
        std::array<bool, SOUND_COUNT> made{};
        for (SoundId id : order) {
            const auto index = static_cast<std::size_t>(id);
            // An id listed twice in `first` is skipped, since setting a promise twice throws.
            if (made[index]) {
                continue;
            }
            if (stop.stop_requested()) {
                break;
            }
            _promises[index].set_value(MakeSound(id));
            made[index] = true;
        }
        // Promises left over after a stop still get a clip, so a thread waiting on one is
        // released.
        for (std::size_t i = 0; i < made.size(); ++i) {
            if (!made[i]) {
                _promises[i].set_value(std::make_shared<const engine::AudioClip>());
            }
        }
    });
}

SoundBank::~SoundBank() {
    _worker.request_stop();
    _worker.join();
}

} // namespace content
