#pragma once

#include <array>

namespace content {

// Fish type ids run from 0 to 34: the shop's kinds, and the length of the game state's fish lists.
inline constexpr int FISH_TYPE_NUM = 35;

// The thirteen body templates an animal is made from.
enum class FishTemplate {
    Fish,          // slim tetras: `fishTemplate`
    Rasbora,       // `rasboraTemplate`
    RasboraSlim,   // `rasboraSlimTemplate`
    RasboraHanabi, // the galaxy rasbora: `rasboraHanabiTemplate`
    Ramirezi,      // rams: `ramireziTemplate`
    Shrimp,        // `shrimpTemplate`
    Corydoras,     // `corydorasTemplate`
    Platy,         // `platyTemplate`
    Brigittae,     // `brigittaeTemplate`
    Phantom,       // `phantomTemplate`
    DwarfGourami,  // `dwarfGouramiTemplate`
    Apisto,        // `apistoTemplate`
    Puffer,        // `pufferTemplate`
};
inline constexpr int FISH_TEMPLATE_NUM = 13;

// What the tank needs of one fish type: the template an individual is made from and its body scale on top
// of the template's own size.
struct FishKindRow {
    FishTemplate shape;
    float scale;
};

// Every fish type id's row. The population manager picks templates from it, the fish and the floor
// animals scale their bodies by it, and the pictures of the shop draw from it.
inline constexpr std::array<FishKindRow, FISH_TYPE_NUM> FISH_KINDS = {{
    {FishTemplate::Fish, 1.0f},          // 0 Neon Tetra
    {FishTemplate::Fish, 1.05f},         // 1 Cardinal Tetra
    {FishTemplate::Fish, 1.05f},         // 2 Glow Light Neon Tetra
    {FishTemplate::Fish, 0.9f},          // 3 Green Neon Tetra
    {FishTemplate::Fish, 1.0f},          // 4 Albino Neon Tetra
    {FishTemplate::Rasbora, 1.0f},       // 5 Rasbora Espei
    {FishTemplate::RasboraSlim, 0.8f},   // 6 Eyespot Rasbora
    {FishTemplate::RasboraSlim, 0.8f},   // 7 Microdevario Kubotai
    {FishTemplate::RasboraHanabi, 0.8f}, // 8 Galaxy Rasbora
    {FishTemplate::Ramirezi, 1.4f},      // 9 German Blue Ram
    {FishTemplate::Ramirezi, 1.4f},      // 10 Electric Blue Ram
    {FishTemplate::Shrimp, 1.21f},       // 11 Wild Cherry Shrimp
    {FishTemplate::Shrimp, 1.21f},       // 12 Red Cherry Shrimp
    {FishTemplate::Shrimp, 1.21f},       // 13 Yellow Cherry Shrimp
    {FishTemplate::Shrimp, 1.21f},       // 14 Blue Velvet Shrimp
    {FishTemplate::Shrimp, 1.0120001f},  // 15 Crystal Red Shrimp
    {FishTemplate::Corydoras, 1.1f},     // 16 Corydoras Sterbai
    {FishTemplate::Corydoras, 1.1f},     // 17 Corydoras Panda
    {FishTemplate::Corydoras, 1.1f},     // 18 Corydoras Adolfoi
    {FishTemplate::Platy, 1.4f},         // 19 Red Platy
    {FishTemplate::Platy, 1.4f},         // 20 Sunset Platy
    {FishTemplate::Platy, 1.4f},         // 21 White Mickey Platy
    {FishTemplate::Platy, 1.4f},         // 22 Red Top Mickey Platy
    {FishTemplate::Brigittae, 0.7f},     // 23 Boraras Brigittae
    {FishTemplate::Phantom, 1.2f},       // 24 Black Phantom Tetra
    {FishTemplate::DwarfGourami, 1.2f},  // 25 Golden Honey Dwarf Gourami
    {FishTemplate::DwarfGourami, 1.2f},  // 26 Cobalt Blue Dwarf Gourami
    {FishTemplate::DwarfGourami, 1.2f},  // 27 Sunset Dwarf Gourami
    {FishTemplate::Phantom, 1.2f},       // 28 Red Phantom Tetra
    {FishTemplate::Apisto, 1.4f},        // 29 Apisto Agassizii Double Red
    {FishTemplate::Apisto, 1.4f},        // 30 Apisto Agassizii Fire Red
    {FishTemplate::Corydoras, 1.1f},     // 31 Albino Corydoras
    {FishTemplate::Fish, 1.05f},         // 32 Rummy Nose Tetra
    {FishTemplate::Shrimp, 1.21f},       // 33 Snowball Shrimp
    {FishTemplate::Puffer, 1.0f},        // 34 Dwarf Puffer
}};

// The row of `fish_type`; ids outside 0..34 give the row of id 0.
constexpr const FishKindRow& FishKindOf(int fish_type) {
    return FISH_KINDS[fish_type >= 0 && fish_type < FISH_TYPE_NUM ? static_cast<std::size_t>(fish_type) : 0];
}

} // namespace content
