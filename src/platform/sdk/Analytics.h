#pragma once

#include <functional>
#include <string>
#include <variant>
#include <vector>

namespace platform {

/// What the analytics SDK's dependency check reports.
enum class DependencyStatus {
    Available,
    UnavailableDisabled,
    UnavailableInvalid,
    UnavailableMissing,
    UnavailablePermission,
    UnavailableUpdating,
    UnavailableUpdaterequired,
    UnavailableOther,
};
[[nodiscard]] const char* ToString(DependencyStatus status);

/// One event parameter: text or a whole number.
struct AnalyticsParameter {
    std::string name;
    std::variant<std::string, long long> value;
};

/// The platform's analytics SDK. Answers arrive on the main thread.
class AnalyticsSdk {
public:
    virtual ~AnalyticsSdk() = default;

    virtual void CheckDependencies(std::function<void(DependencyStatus)> done) = 0;
    virtual void LogEvent(const std::string& name, const std::vector<AnalyticsParameter>& parameters) = 0;
    virtual void SetUserProperty(const std::string& name, const std::string& value) = 0;
    virtual void GetAppInstanceId(std::function<void(std::string)> done) = 0;
    /// Whether events may leave the device: the user's consent (false until told).
    virtual void SetUploadAllowed(bool allowed) = 0;
};

} // namespace platform
