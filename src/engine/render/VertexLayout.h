#pragma once

// Attribute locations shared by Mesh, the renderer's instance buffer and the built-in shaders.

namespace engine::vertex_layout {

inline constexpr unsigned int POSITION = 0;
inline constexpr unsigned int NORMAL = 1;
inline constexpr unsigned int UV = 2;
inline constexpr unsigned int COLOUR = 3;
inline constexpr unsigned int EXTRA = 4;
inline constexpr unsigned int BLEND_POSITION = 5;
inline constexpr unsigned int BLEND_NORMAL = 6;
/// Four columns of the model matrix, then tint colour, then parameters: locations 8 to 13.
inline constexpr unsigned int INSTANCE_MODEL = 8;
inline constexpr unsigned int INSTANCE_COLOUR = 12;
inline constexpr unsigned int INSTANCE_PARAMS = 13;

} // namespace engine::vertex_layout
