#pragma once
// The engine's own shaders, registered at start-up:
//   "Standard"                  lit: _Color, _MainTex (+ _MainTex_ST), _EmissionColor
//   "Unlit/Color", "Unlit/Texture", "Unlit/Transparent"
//   "Nature/Terrain/Standard"   splat-blended terrain: _Control0/1, _Splat0..7, _SplatColor0..7
//   "Particles/Standard Unlit"  vertex colour × _Color × _MainTex, alpha blended, two-sided
//   "Particles/Additive"
//   "Sprites/Default"           vertex colour × _MainTex, alpha blended, two-sided
//   "UI/Default"                the 2D batches
//   "Hidden/Internal-Colored"   immediate lines and quads: vertex colour × _Color
//   "Projector/Multiply"        darkens by _ShadowTex (shadow decals)
//   "Projector/Light"           blends _ShadowTex × _Color over the ground (alpha)
//   "Hidden/BlitCopy"           copies _MainTex (a C++ kernel and a GLSL pass)
// Their GLSL lives with the OpenGL backend.
#include <memory>

class Material;

// Shared materials of the built-in shaders; do not change them, copy them.
std::shared_ptr<Material> DefaultMaterial();
std::shared_ptr<Material> TerrainMaterial();
std::shared_ptr<Material> BlitMaterial();
std::shared_ptr<Material> ImmediateMaterial();
std::shared_ptr<Material> ParticleMaterial();
