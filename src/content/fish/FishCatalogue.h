#pragma once

#include "game/sim/FishKinds.h"

namespace content {

/// Number of fish type ids (0 to 34): the game state's count.
inline constexpr int FISH_TYPE_NUM = game::DataManager::FISH_TYPE_NUM;

/// The body templates, as the tank's table of fish kinds names them.
using FishTemplate = game::FishTemplate;
inline constexpr int FISH_TEMPLATE_NUM = game::FISH_TEMPLATE_NUM;

/// One row of the catalogue as far as looks go.
struct FishKind {
    const char* name;   ///< English name
    FishTemplate shape; ///< the template an individual is made from
    float scale;        ///< body scale applied on top of the template's own size
};

/// The row of `id`; ids outside 0..34 give the row of id 0.
const FishKind& KindOf(int id);

/// The template's name as the scene knows it ("fishTemplate", ...).
const char* TemplateName(FishTemplate shape);

} // namespace content
