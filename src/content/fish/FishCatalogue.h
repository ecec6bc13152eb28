#pragma once

namespace content {

/// Number of fish type ids (0 to 34).
inline constexpr int FISH_TYPE_NUM = 35;

/// The thirteen body templates an animal is made from.
enum class FishTemplate {
    Fish,          ///< slim tetras: `fishTemplate`
    Rasbora,       ///< `rasboraTemplate`
    RasboraSlim,   ///< `rasboraSlimTemplate`
    RasboraHanabi, ///< the galaxy rasbora: `rasboraHanabiTemplate`
    Ramirezi,      ///< rams: `ramireziTemplate`
    Shrimp,        ///< `shrimpTemplate`
    Corydoras,     ///< `corydorasTemplate`
    Platy,         ///< `platyTemplate`
    Brigittae,     ///< `brigittaeTemplate`
    Phantom,       ///< `phantomTemplate`
    DwarfGourami,  ///< `dwarfGouramiTemplate`
    Apisto,        ///< `apistoTemplate`
    Puffer,        ///< `pufferTemplate`
};
inline constexpr int FISH_TEMPLATE_NUM = 13;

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
