#pragma once

namespace game {
class Main;
class Menu;
class TimeServer;
} // namespace game

namespace scene {

// What the scene does at the network sync's outcome: the moss grows from the trusted date at every
// completed sync and every resume, the menu is placed again once the attempt's outcome shows, and the
// rewarded ads start after the first sync once the tutorial is done (always on Android). Either of `main`
// and `menu` may be missing.
void SubscribeToClock(game::TimeServer& clock, game::Main* main, game::Menu* menu);

} // namespace scene
