#pragma once

#include "platform/sdk/RewardedAds.h"

namespace engine {
class GameObject;
class Scene;
} // namespace engine

namespace scene {

// The services' part of the scene: the component that runs their answers each frame (created first, so
// that it runs before everything else), the ad controllers, analytics, consent, review and remote
// settings managers, and the canvas over every other one with the ad player "adPlayer" (close button
// "btnAdClose") and the consent form "consentForm" (buttons "consentAccept", "consentReject").
void BuildServiceCalls(engine::Scene& scene);
void BuildServices(engine::Scene& scene);

// The sibling apps' row of the options screen: "otherApps" with the banners "ZorvikBanner" and
// "KelmarBanner", appended to the options list `content`.
void AddSiblingBanners(engine::GameObject& content);

// The rewarded ad built into the app: the two sibling apps and a tip about the tank.
platform::AdCreative BuiltInAdCreative();

// Installs the desktop's own platform services on the data folder in force.
void InstallDesktopServices();

} // namespace scene
