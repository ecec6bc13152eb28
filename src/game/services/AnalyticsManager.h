#pragma once

#include "engine/core/Log.h"
#include "game/common/SingletonComponent.h"
#include "game/text/LanguageHelper.h"
#include "platform/sdk/Analytics.h"
#include "platform/sdk/Services.h"

#include <atomic>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace game {

// Usage events and two user properties, fire and forget. Off until the analytics SDK reports its
// dependencies available, and for the whole run if it never does: events before that are dropped.
// Header only, so that every library that reports an event can, whatever it is linked with.
class AnalyticsManager : public SingletonComponent<AnalyticsManager> {
public:
    static inline bool inited = false;
    static inline std::atomic<bool> available{false};
    static inline platform::DependencyStatus dependencyStatus = platform::DependencyStatus::UnavailableOther;

    // Analytics starts with the scene, before the first frame.
    void Start() override { Initialize(); }

    // Starts the SDK once: the dependency check, then the user properties and the instance id.
    void Initialize() {
        if (inited) {
            return;
        }
        inited = true;
        platform::AnalyticsSdk* sdk = platform::Services::Current().analytics.get();
        if (sdk == nullptr) {
            engine::Log::Error("Analytics", "no analytics SDK; analytics stays off");
            return;
        }
        sdk->CheckDependencies([](platform::DependencyStatus status) {
            dependencyStatus = status;
            platform::AnalyticsSdk* current = platform::Services::Current().analytics.get();
            if (status != platform::DependencyStatus::Available || current == nullptr) {
                engine::Log::Error("Analytics",
                                   engine::Concat("analytics is unavailable: ", platform::ToString(status)));
                return;
            }
            available = true;
            current->SetUserProperty("systemLanguage", LanguageHelper::GetLanguageCode());
            current->GetAppInstanceId([](std::string id) {
                _id = id;
                if (platform::AnalyticsSdk* latest = platform::Services::Current().analytics.get()) {
                    latest->SetUserProperty("id", id);
                }
            });
        });
    }

    static void Log(std::string_view eventName) { Send(eventName, {}); }
    static void Log(std::string_view eventName, std::string_view paramName, std::string_view paramStr) {
        Send(eventName, {{std::string(paramName), std::string(paramStr)}});
    }
    static void Log(std::string_view eventName, std::string_view paramName, int paramInt) {
        Send(eventName, {{std::string(paramName), static_cast<long long>(paramInt)}});
    }
    static void Log(std::string_view eventName, const std::map<std::string, std::string>& parameters) {
        std::vector<platform::AnalyticsParameter> list;
        for (const auto& [name, value] : parameters) {
            list.push_back({name, value});
        }
        Send(eventName, std::move(list));
    }
    // The analytics instance id of this installation; empty until the SDK has given it.
    [[nodiscard]] static const std::string& id() { return _id; }

    // Forgets the run's state (tests, a new scene).
    static void Reset() {
        inited = false;
        available = false;
        dependencyStatus = platform::DependencyStatus::UnavailableOther;
        _id.clear();
    }

private:
    friend class AnalyticsManagerTestAccess;
    using Observer =
        std::function<void(std::string_view event, std::string_view name, std::string_view value)>;

    static void Send(std::string_view eventName, std::vector<platform::AnalyticsParameter> parameters) {
        // Tests watch what the callers report, whether or not the SDK is on.
        if (_observer) {
            const std::string* text =
                parameters.empty() ? nullptr : std::get_if<std::string>(&parameters.front().value);
            _observer(eventName, parameters.empty() ? "" : parameters.front().name, text ? *text : "");
        }
        if (!available) {
            return;
        }
        if (platform::AnalyticsSdk* sdk = platform::Services::Current().analytics.get()) {
            sdk->LogEvent(std::string(eventName), parameters);
        }
    }

    static inline Observer _observer;
    static inline std::string _id;
};

} // namespace game
