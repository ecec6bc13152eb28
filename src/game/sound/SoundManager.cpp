/*
 * Plays clips through audio sources that are created on demand and found again by a string key.
 * The key table belongs to the process rather than to a manager, which lets the static stop and
 * query calls work without an instance. Play passes through a series of checks on type, clip slot
 * and readiness before it asks for a player, so a refused request creates none. Stopping and
 * querying look only at exclusive players and never create one.
 */
#include "game/sound/SoundManager.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"

#include <chrono>
#include <future>
#include <map>
#include <string>

namespace game {

namespace {

constexpr const char* TAG = "SoundManager";

// The suffix keeps the two players of a type apart: a type named "X" gives "seX" and
// "seXexclusive".
std::string Key(SoundType type, bool exclusive) {
    std::string key = "se" + std::string(SoundTypeName(type));
    if (exclusive) {
        key += "exclusive";
    }
    return key;
}

// The players of the whole run, by key. A handle reads as empty once its object is gone (a scene torn
// down in tests); such an entry counts as never made.
std::map<std::string, engine::Handle<engine::GameObject>, std::less<>>& source_objects() {
    static std::map<std::string, engine::Handle<engine::GameObject>, std::less<>> table;
    return table;
}

engine::AudioSource* Existing(SoundType type, bool exclusive) {
    const auto& table = source_objects();
    const auto found = table.find(Key(type, exclusive));
    // The handle is tested as well as the key, since an entry can outlast its object.
    if (found == table.end() || !found->second) {
        return nullptr;
    }
    return found->second->GetComponent<engine::AudioSource>();
}

} // namespace

SoundManager::SoundManager(engine::AudioMixer& mixer) : _mixer(mixer) {
    _instance = this;
}

SoundManager::~SoundManager() {
    // Cleared only while it still points here: if a second manager was made after this one,
    // destroying this one leaves the second in place.
    if (_instance == this) {
        _instance = nullptr;
    }
}

engine::AudioSource& SoundManager::SourceFor(SoundType type, bool exclusive) {
    if (engine::AudioSource* source = Existing(type, exclusive)) {
        return *source;
    }
    const std::string key = Key(type, exclusive);
    engine::GameObject& object = scene().CreateObject(key);
    // Keeps the player through scene changes, so its table entry stays usable and music is not cut
    // off.
    object.DontDestroyOnLoad();
    engine::AudioSource& source = object.AddComponent<engine::AudioSource>(_mixer);
    // Assignment rather than insertion, so an entry whose object is gone is replaced by the new
    // one.
    source_objects()[key] = engine::Handle<engine::GameObject>(object);
    return source;
}

float SoundManager::Play(SoundType type, bool exclusive, float volume, bool loop, float time) {
    if (!IsSoundType(type)) {
        engine::Log::Error(TAG, engine::Concat("no sound type ", static_cast<int>(type), ": nothing plays"));
        return 0.0f;
    }
    if (type == SoundType::NULL_TYPE) {
        return 0.0f;
    }
    const auto index = static_cast<std::size_t>(type);
    // The bounds check comes first to guard the indexing, and validity comes before the wait below
    // because an empty future must not be waited on.
    if (index >= audioClipList.size() || !audioClipList[index].valid()) {
        engine::Log::Error(TAG, engine::Concat("no clip for ", SoundTypeName(type)));
        return 0.0f;
    }
    // The frame never waits for a clip that is still being made; the sound is simply not played.
    if (audioClipList[index].wait_for(std::chrono::seconds(0)) != std::future_status::ready) {
        engine::Log::Warning(
            TAG, engine::Concat("the clip of ", SoundTypeName(type), " is not made yet: not played"));
        return 0.0f;
    }
    // A finished clip can still be null, which is reported just like an empty slot.
    if (audioClipList[index].get() == nullptr) {
        engine::Log::Error(TAG, engine::Concat("no clip for ", SoundTypeName(type)));
        return 0.0f;
    }
    engine::AudioPlayer& player = SourceFor(type, exclusive).player();
    // The volume is set first, so asking again for a playing track still changes its volume.
    player.SetVolume(volume);
    const auto& clip = audioClipList[index].get();
    if (!exclusive) {
        player.PlayOneShot(clip);
        // One-shots return 0 even on success, so a return of 0 does not mean that nothing was
        // played.
        return 0.0f;
    }
    // Leaves a running track at its position; clip, loop and start time of this request are
    // dropped.
    if (player.IsPlaying()) {
        return 0.0f;
    }
    player.SetClip(clip);
    player.SetLoop(loop);
    player.SetPosition(time);
    player.Play();
    return static_cast<float>(clip->Length());
}

float SoundManager::Play(std::string_view type_str, bool exclusive, float volume, bool loop) {
    const std::optional<SoundType> type = ParseSoundType(type_str);
    // Unknown names end here silently, whereas the overload taking a type logs an error for a
    // value out of range.
    if (!type || *type == SoundType::NULL_TYPE) {
        return 0.0f;
    }
    return Play(*type, exclusive, volume, loop, 0.0f);
}

void SoundManager::Stop(SoundType type) {
    if (!IsSoundType(type)) {
        return;
    }
    // Looks up the exclusive key only, which is why one-shots play on to their end.
    if (engine::AudioSource* source = Existing(type, true)) {
        source->player().Stop();
    }
}

void SoundManager::Stop(std::string_view type_str) {
    const std::optional<SoundType> type = ParseSoundType(type_str);
    if (type && *type != SoundType::NULL_TYPE) {
        Stop(*type);
    }
}

void SoundManager::StopAll() {
    for (int i = 0; i < SOUND_TYPE_COUNT; ++i) {
        // Goes through the type values rather than the table; those without an exclusive player
        // fall through in Stop.
        Stop(static_cast<SoundType>(i));
    }
}

bool SoundManager::isPlaying(SoundType type) {
    const engine::AudioSource* source = IsSoundType(type) ? Existing(type, true) : nullptr;
    return source != nullptr && source->player().IsPlaying();
}

engine::AudioSource* SoundManager::FindAudioSource(SoundType type) {
    return IsSoundType(type) ? Existing(type, true) : nullptr;
}

} // namespace game
