#pragma once

#include "content/fish/FishKinds.h"

namespace content {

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
