#include "game/time/TimeServer.h"

namespace game {

DateTime TimeServer::currentDate() {
    return DateTime::Now();
}

} // namespace game
