/*
 * Joins the English names with the template and scale of the tank's table into one row per fish
 * type id, and answers lookups by id or by template. Both tables are matched by position alone, so
 * an entry that moves in one has to move in the other.
 */
#include "content/fish/FishCatalogue.h"

#include <array>
#include <cstddef>

namespace content {
namespace {

// English names by fish type id; the template and scale of each come from the tank's table.
constexpr std::array<const char*, FISH_TYPE_NUM> NAMES = {
    "Neon Tetra",
    "Cardinal Tetra",
    "Glow Light Neon Tetra",
    "Green Neon Tetra",
    "Albino Neon Tetra",
    "Rasbora Espei",
    "Eyespot Rasbora",
    "Microdevario Kubotai",
    "Galaxy Rasbora",
    "German Blue Ram",
    "Electric Blue Ram",
    "Wild Cherry Shrimp",
    "Red Cherry Shrimp",
    "Yellow Cherry Shrimp",
    "Blue Velvet Shrimp",
    "Crystal Red Shrimp",
    "Corydoras Sterbai",
    "Corydoras Panda",
    "Corydoras Adolfoi",
    "Red Platy",
    "Sunset Platy",
    "White Mickey Platy",
    "Red Top Mickey Platy",
    "Boraras Brigittae",
    "Black Phantom Tetra",
    "Golden Honey Dwarf Gourami",
    "Cobalt Blue Dwarf Gourami",
    "Sunset Dwarf Gourami",
    "Red Phantom Tetra",
    "Apisto Agassizii Double Red",
    "Apisto Agassizii Fire Red",
    "Albino Corydoras",
    "Rummy Nose Tetra",
    "Snowball Shrimp",
    "Dwarf Puffer",
};

// The lambda runs at compile time, so the rows need no set-up call and the references KindOf
// returns stay valid for the whole program.
constexpr std::array<FishKind, FISH_TYPE_NUM> KINDS = [] {
    std::array<FishKind, FISH_TYPE_NUM> kinds{};
    for (std::size_t id = 0; id < kinds.size(); ++id) {
        kinds[id] = {NAMES[id], FISH_KINDS[id].shape, FISH_KINDS[id].scale};
    }
    return kinds;
}();

} // namespace

const FishKind& KindOf(int id) {
    return KINDS[(id >= 0 && id < FISH_TYPE_NUM) ? static_cast<std::size_t>(id) : 0];
}

const char* TemplateName(FishTemplate shape) {
    // Indexed by the enum's value, so the order has to follow FishTemplate: Shrimp is 5 and gives
    // "shrimpTemplate". `shape` has to be one of the enumerators.
    constexpr std::array<const char*, FISH_TEMPLATE_NUM> NAMES = {
        "fishTemplate",      "rasboraTemplate", "rasboraSlimTemplate",  "rasboraHanabiTemplate",
        "ramireziTemplate",  "shrimpTemplate",  "corydorasTemplate",    "platyTemplate",
        "brigittaeTemplate", "phantomTemplate", "dwarfGouramiTemplate", "apistoTemplate",
        "pufferTemplate"};
    return NAMES[static_cast<std::size_t>(shape)];
}

} // namespace content
