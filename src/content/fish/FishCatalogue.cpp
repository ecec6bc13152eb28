#include "content/fish/FishCatalogue.h"

#include <array>
#include <cstddef>

namespace content {
namespace {

using enum FishTemplate;

constexpr std::array<FishKind, FISH_TYPE_NUM> KINDS = {{
    {"Neon Tetra", Fish, 1.0f},
    {"Cardinal Tetra", Fish, 1.05f},
    {"Glow Light Neon Tetra", Fish, 1.05f},
    {"Green Neon Tetra", Fish, 0.9f},
    {"Albino Neon Tetra", Fish, 1.0f},
    {"Rasbora Espei", Rasbora, 1.0f},
    {"Eyespot Rasbora", RasboraSlim, 0.8f},
    {"Microdevario Kubotai", RasboraSlim, 0.8f},
    {"Galaxy Rasbora", RasboraHanabi, 0.8f},
    {"German Blue Ram", Ramirezi, 1.4f},
    {"Electric Blue Ram", Ramirezi, 1.4f},
    {"Wild Cherry Shrimp", Shrimp, 1.21f},
    {"Red Cherry Shrimp", Shrimp, 1.21f},
    {"Yellow Cherry Shrimp", Shrimp, 1.21f},
    {"Blue Velvet Shrimp", Shrimp, 1.21f},
    {"Crystal Red Shrimp", Shrimp, 1.0120001f},
    {"Corydoras Sterbai", Corydoras, 1.1f},
    {"Corydoras Panda", Corydoras, 1.1f},
    {"Corydoras Adolfoi", Corydoras, 1.1f},
    {"Red Platy", Platy, 1.4f},
    {"Sunset Platy", Platy, 1.4f},
    {"White Mickey Platy", Platy, 1.4f},
    {"Red Top Mickey Platy", Platy, 1.4f},
    {"Boraras Brigittae", Brigittae, 0.7f},
    {"Black Phantom Tetra", Phantom, 1.2f},
    {"Golden Honey Dwarf Gourami", DwarfGourami, 1.2f},
    {"Cobalt Blue Dwarf Gourami", DwarfGourami, 1.2f},
    {"Sunset Dwarf Gourami", DwarfGourami, 1.2f},
    {"Red Phantom Tetra", Phantom, 1.2f},
    {"Apisto Agassizii Double Red", Apisto, 1.4f},
    {"Apisto Agassizii Fire Red", Apisto, 1.4f},
    {"Albino Corydoras", Corydoras, 1.1f},
    {"Rummy Nose Tetra", Fish, 1.05f},
    {"Snowball Shrimp", Shrimp, 1.21f},
    {"Dwarf Puffer", Puffer, 1.0f},
}};

} // namespace

const FishKind& KindOf(int id) {
    return KINDS[(id >= 0 && id < FISH_TYPE_NUM) ? static_cast<std::size_t>(id) : 0];
}

const char* TemplateName(FishTemplate shape) {
    constexpr std::array<const char*, FISH_TEMPLATE_NUM> NAMES = {
        "fishTemplate",      "rasboraTemplate", "rasboraSlimTemplate",  "rasboraHanabiTemplate",
        "ramireziTemplate",  "shrimpTemplate",  "corydorasTemplate",    "platyTemplate",
        "brigittaeTemplate", "phantomTemplate", "dwarfGouramiTemplate", "apistoTemplate",
        "pufferTemplate"};
    return NAMES[static_cast<std::size_t>(shape)];
}

} // namespace content
