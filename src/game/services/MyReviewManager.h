#pragma once

#include "engine/core/Routine.h"
#include "game/common/SingletonComponent.h"

namespace game {

// The platform's in-app review flow, asked for once in the life of the installation by the main screen.
class MyReviewManager : public SingletonComponent<MyReviewManager> {
public:
    static void RequestReview();

private:
    engine::Routine ReviewFlow();
};

} // namespace game
