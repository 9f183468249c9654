/*
 * Holds the GLSL text of the built-in programs and finds it by shader name. A complete shader is
 * the prelude, with the shared uniforms, vertex inputs and lighting, followed by one program body;
 * the bodies call functions that the prelude defines and do not compile without it. Each body
 * contains both stages, and the VERTEX or FRAGMENT define picks one, so the same text is compiled
 * twice. Further defines switch features such as instancing, local lights and projectors on. Most
 * of the text is constant, but the terrain body is generated because its eight layers repeat the
 * same code.
 */
#include "engine/render/gl/GlPrograms.h"

#include <map>
#include <string>

namespace {

// Light types arrive as floats, so the tests against 0.5 and 1.5 separate 0, 1 and 2. The light
// arrays hold four entries, and the loops stop at 4 even if u_LightCount is larger. Local light
// fades with the square of the remaining range: halfway out, k is 0.5 and the light 0.25. A spot
// whose edge cosine is 0.5 fades in between 0.5 and mix(0.5, 1.0, 0.2) = 0.6. Fog from 10 to 50
// gives (20 - 10) / 40 = 0.25 at distance 20. A mat4 input fills four locations, so
// a_InstanceMatrix takes 6 to 9 and the instance colour starts at 10.
const char* kPrelude = R"GLSL(
uniform mat4 u_ObjectToWorld;
uniform mat4 u_WorldToObject;
uniform mat4 u_MatrixV;
uniform mat4 u_MatrixP;
uniform mat4 u_MatrixVP;
uniform vec3 u_CameraPosition;
uniform vec4 u_Time;          // t / 20, t, 2t, 3t
uniform vec4 u_ScreenParams;  // width, height, 1 + 1 / width, 1 + 1 / height
uniform vec4 u_AmbientColor;
uniform int u_LightCount;
uniform vec4 u_LightColor[4];      // colour × intensity
uniform vec4 u_LightPosition[4];   // position, or the direction light travels
uniform vec4 u_LightDirection[4];  // spot axis
uniform vec4 u_LightParams[4];     // range, cos of half the spot angle, type (0 directional, 1 point, 2 spot)
uniform vec4 u_FogColor;
uniform vec4 u_FogParams;          // start, end, on
uniform mat4 u_Projector;
uniform sampler2D u_ProjectorTex;  // a projector drawn with the surface
uniform vec4 u_ProjectorColor;

#ifdef VERTEX
layout(location = 0) in vec3 a_Position;
layout(location = 1) in vec3 a_Normal;
layout(location = 2) in vec4 a_Tangent;
layout(location = 3) in vec4 a_Color;
layout(location = 4) in vec4 a_TexCoord0;
layout(location = 5) in vec4 a_TexCoord1;
#ifdef INSTANCING_ON
layout(location = 6) in mat4 a_InstanceMatrix;
layout(location = 10) in vec4 a_InstanceColor;
#endif
mat4 ObjectToWorld() {
#ifdef INSTANCING_ON
  return a_InstanceMatrix;
#else
  return u_ObjectToWorld;
#endif
}
vec4 InstanceColor() {
#ifdef INSTANCING_ON
  return a_InstanceColor;
#else
  return vec4(1.0);
#endif
}
#endif

// Light i (a point or spot light) arriving at p on normal n.
vec3 LocalLight(int i, vec3 p, vec3 n) {
  vec3 d = u_LightPosition[i].xyz - p;
  float dist = length(d);
  vec3 l = d / max(dist, 1e-4);
  float k = clamp(1.0 - dist / max(u_LightParams[i].x, 1e-4), 0.0, 1.0);
  float att = k * k;
  if (u_LightParams[i].z > 1.5) {
    float c = dot(-l, normalize(u_LightDirection[i].xyz));
    att *= smoothstep(u_LightParams[i].y, mix(u_LightParams[i].y, 1.0, 0.2), c);
  }
  return u_LightColor[i].rgb * max(dot(n, l), 0.0) * att;
}

// The ambient and directional light on normal n. It varies slowly over a
// surface, so the lit programs take it at their vertices: on a software
// rasterizer the per-pixel loop over the lights costs as much as the rest
// of the terrain's shading together.
vec3 DirectionalLighting(vec3 n) {
  vec3 sum = u_AmbientColor.rgb;
  for (int i = 0; i < u_LightCount && i < 4; ++i)
    if (u_LightParams[i].z < 0.5) sum += u_LightColor[i].rgb * max(dot(n, -normalize(u_LightPosition[i].xyz)), 0.0);
  return sum;
}

// The point and spot lights at p, per pixel: they change fast near the
// light. Nothing in programs built for a view without such lights.
vec3 LocalLighting(vec3 p, vec3 n) {
  vec3 sum = vec3(0.0);
#ifdef LOCAL_LIGHTS
  vec3 nn = normalize(n);
  for (int i = 0; i < u_LightCount && i < 4; ++i)
    if (u_LightParams[i].z >= 0.5) sum += LocalLight(i, p, nn);
#endif
  return sum;
}

// Every light at p, per pixel.
vec3 Lighting(vec3 albedo, vec3 p, vec3 n) {
  vec3 sum = u_AmbientColor.rgb;
  for (int i = 0; i < u_LightCount && i < 4; ++i)
    sum += u_LightParams[i].z < 0.5 ? u_LightColor[i].rgb * max(dot(n, -normalize(u_LightPosition[i].xyz)), 0.0)
                                    : LocalLight(i, p, n);
  return albedo * sum;
}

// The share of the fog colour at p (0 without fog); linear in the distance,
// so vertices may take it.
float FogAmount(vec3 p) {
  if (u_FogParams.z < 0.5) return 0.0;
  float d = length(p - u_CameraPosition);
  return clamp((d - u_FogParams.x) / max(u_FogParams.y - u_FogParams.x, 1e-4), 0.0, 1.0);
}

vec3 ApplyFog(vec3 c, vec3 p) { return mix(c, u_FogColor.rgb, FogAmount(p)); }

// A projector drawn with the surface itself (PROJECTOR_ON) instead of in a
// pass of its own over it, which on a software rasterizer costs as much as
// the surface: `projected` is the point in the projector's clip space
// (ProjectedPoint at the vertices). The colour comes out as that pass would
// have blended it: the multiplying projector darkens by its texture's
// alpha, the other lays its texture × colour over by their alpha.
vec4 ProjectedPoint(vec3 world) {
#ifdef PROJECTOR_ON
  return u_Projector * vec4(world, 1.0);
#else
  return vec4(0.0);
#endif
}
vec3 ApplyProjector(vec3 c, vec4 projected) {
#ifdef PROJECTOR_ON
  vec3 ndc = projected.xyz / projected.w;
  if (projected.w > 0.0 && all(lessThanEqual(abs(ndc), vec3(1.0)))) {
    vec4 t = texture(u_ProjectorTex, ndc.xy * 0.5 + 0.5);
#ifdef PROJECTOR_ON_MULTIPLY
    c *= 1.0 - t.a * u_ProjectorColor.a;
#else
    vec4 s = t * u_ProjectorColor;
    c = mix(c, s.rgb, s.a);
#endif
  }
#endif
  return c;
}
)GLSL";

// Lit surfaces.
const char* kStandard = R"GLSL(
#ifdef VERTEX
uniform vec4 _MainTex_ST;
out vec3 v_WorldPos;
out vec3 v_Normal;
out vec2 v_UV;
out vec4 v_Color;
out vec3 v_Light;      // ambient and directional light on the front
out vec3 v_LightBack;  // and on the back, for two-sided surfaces
out float v_Fog;
out vec4 v_Projected;
void main() {
  mat4 m = ObjectToWorld();
  vec4 wp = m * vec4(a_Position, 1.0);
  v_WorldPos = wp.xyz;
  v_Normal = mat3(m) * a_Normal;
  vec3 n = normalize(v_Normal);
  v_Light = DirectionalLighting(n);
  v_LightBack = DirectionalLighting(-n);
  v_Fog = FogAmount(wp.xyz);
  v_Projected = ProjectedPoint(wp.xyz);
  v_UV = a_TexCoord0.xy * _MainTex_ST.xy + _MainTex_ST.zw;
  v_Color = a_Color * InstanceColor();
  gl_Position = u_MatrixVP * wp;
}
#endif
#ifdef FRAGMENT
uniform vec4 _Color;
uniform sampler2D _MainTex;
uniform vec4 _EmissionColor;
in vec3 v_WorldPos;
in vec3 v_Normal;
in vec2 v_UV;
in vec4 v_Color;
in vec3 v_Light;
in vec3 v_LightBack;
in float v_Fog;
in vec4 v_Projected;
out vec4 o_Color;
void main() {
  vec4 albedo = texture(_MainTex, v_UV) * _Color * v_Color;
  vec3 n = gl_FrontFacing ? v_Normal : -v_Normal;
  vec3 light = (gl_FrontFacing ? v_Light : v_LightBack) + LocalLighting(v_WorldPos, n);
  vec3 c = albedo.rgb * light + _EmissionColor.rgb;
  o_Color = vec4(ApplyProjector(mix(c, u_FogColor.rgb, v_Fog), v_Projected), albedo.a);
}
#endif
)GLSL";

// Unlit: colour, texture, or texture × colour × vertex colour (also
// particles, sprites and immediate drawing, which without a texture are
// vertex colour × colour).
const char* kUnlit = R"GLSL(
#ifdef VERTEX
uniform vec4 _MainTex_ST;
out vec2 v_UV;
out vec4 v_Color;
void main() {
  v_UV = a_TexCoord0.xy * _MainTex_ST.xy + _MainTex_ST.zw;
  v_Color = a_Color * InstanceColor();
  gl_Position = u_MatrixVP * (ObjectToWorld() * vec4(a_Position, 1.0));
}
#endif
#ifdef FRAGMENT
uniform vec4 _Color;
uniform sampler2D _MainTex;
in vec2 v_UV;
in vec4 v_Color;
out vec4 o_Color;
void main() {
#if defined(UNLIT_COLOR)
  o_Color = _Color;
#elif defined(UNLIT_TEXTURE)
  o_Color = texture(_MainTex, v_UV);
#elif defined(NO_TEXTURE)
  o_Color = v_Color * _Color;
#else
  o_Color = texture(_MainTex, v_UV) * _Color * v_Color;
#endif
}
#endif
)GLSL";

// Terrain: up to eight layers blended by the splat map, or, when no layer
// has a picture (TERRAIN_BASEMAP), the blend's colours made once into one
// base map, so a pixel reads one texture instead of ten.
std::string TerrainProgram() {
  // Two pieces of GLSL are built for the text below: `layers` declares the uniforms of each layer,
  // and `add` holds the statements that blend them. The layers are written out one by one because
  // _Splat0 to _Splat7 are separate uniforms, which a GLSL loop could not pick by index.
  std::string layers, add;
  // Layer i takes its weight from channel i % 4 of control map i / 4, so layer 5 reads c1.g. The
  // names c0 and c1 are locals of the fragment main below and must be renamed in both places.
  const char* weights[8] = {"c0.r", "c0.g", "c0.b", "c0.a", "c1.r", "c1.g", "c1.b", "c1.a"};
  // The bound must equal the size of `weights`, and a ninth layer would need a third control map.
  // Samplers are limited too: eight layers, two control maps and the projector's texture make 11,
  // where OpenGL promises a fragment shader at least 16.
  for (int i = 0; i < 8; ++i) {
    std::string n = std::to_string(i);
    layers +=
        "uniform sampler2D _Splat" + n + ";\nuniform vec4 _Splat" + n + "_ST;\nuniform vec4 _SplatColor" + n + ";\n";
    // For i = 2 this adds c0.b times the texel of _Splat2 times _SplatColor2 to albedo, and c0.b
    // to total, provided that 2 < _LayerCount. The texture coordinate is scaled by _Splat2_ST.xy
    // and shifted by its zw, so each layer tiles at its own rate.
    add += "  if (" + n + " < _LayerCount && " + weights[i] + " > 0.0) { albedo += " + weights[i] +
           " * texture(_Splat" + n + ", v_UV * _Splat" + n + "_ST.xy + _Splat" + n + "_ST.zw).rgb * _SplatColor" + n +
           ".rgb; total += " + weights[i] + "; }\n";
  }
  // The raw string is cut twice to insert the generated text, both times inside the branch without
  // TERRAIN_BASEMAP, so the base map variant declares none of the layer uniforms. v_UV is passed
  // on untiled because the control maps and the base map are read with it directly. Dividing by
  // the summed weights keeps brightness even when they do not add up to 1: weights 0.5 and 0.25
  // count as 2/3 and 1/3. Where the sum is nearly zero, mid grey replaces the division. The
  // projector is applied after the fog, as a separate pass over the finished surface would be.
  return R"GLSL(
#ifdef VERTEX
out vec3 v_WorldPos;
out vec3 v_Normal;
out vec2 v_UV;
out vec3 v_Light;
out float v_Fog;
out vec4 v_Projected;
void main() {
  vec4 wp = ObjectToWorld() * vec4(a_Position, 1.0);
  v_WorldPos = wp.xyz;
  v_Normal = mat3(ObjectToWorld()) * a_Normal;
  v_Light = DirectionalLighting(normalize(v_Normal));
  v_Fog = FogAmount(wp.xyz);
  v_Projected = ProjectedPoint(wp.xyz);
  v_UV = a_TexCoord0.xy;
  gl_Position = u_MatrixVP * wp;
}
#endif
#ifdef FRAGMENT
#ifdef TERRAIN_BASEMAP
uniform sampler2D _BaseMap;
#else
uniform sampler2D _Control0;
uniform sampler2D _Control1;
uniform int _LayerCount;
)GLSL" + layers +
         R"GLSL(
#endif
in vec3 v_WorldPos;
in vec3 v_Normal;
in vec2 v_UV;
in vec3 v_Light;
in float v_Fog;
in vec4 v_Projected;
out vec4 o_Color;
void main() {
#ifdef TERRAIN_BASEMAP
  vec3 albedo = texture(_BaseMap, v_UV).rgb;
#else
  vec4 c0 = texture(_Control0, v_UV);
  vec4 c1 = texture(_Control1, v_UV);
  vec3 albedo = vec3(0.0);
  float total = 0.0;
)GLSL" + add +
         R"GLSL(
  if (total > 1e-4) albedo /= total; else albedo = vec3(0.5);
#endif
  vec3 c = albedo * (v_Light + LocalLighting(v_WorldPos, v_Normal));
  o_Color = vec4(ApplyProjector(mix(c, u_FogColor.rgb, v_Fog), v_Projected), 1.0);
}
#endif
)GLSL";
}

// The 2D batches.
const char* kUi = R"GLSL(
#ifdef VERTEX
out vec2 v_UV;
out vec4 v_Color;
void main() {
  v_UV = a_TexCoord0.xy;
  v_Color = a_Color;
  gl_Position = u_MatrixVP * (u_ObjectToWorld * vec4(a_Position, 1.0));
}
#endif
#ifdef FRAGMENT
uniform sampler2D _MainTex;
uniform int u_AlphaMask;
uniform vec4 _Color;
in vec2 v_UV;
in vec4 v_Color;
out vec4 o_Color;
void main() {
  vec4 t = texture(_MainTex, v_UV);
  if (u_AlphaMask == 1) o_Color = vec4(v_Color.rgb, v_Color.a * t.r);
  else o_Color = t * v_Color;
}
#endif
)GLSL";

// Projectors: the texture laid over the geometry from the projector's view.
const char* kProjector = R"GLSL(
#ifdef VERTEX
out vec4 v_Projected;
void main() {
  vec4 wp = ObjectToWorld() * vec4(a_Position, 1.0);
  v_Projected = u_Projector * wp;
  gl_Position = u_MatrixVP * wp;
}
#endif
#ifdef FRAGMENT
uniform sampler2D _ShadowTex;
uniform vec4 _Color;
in vec4 v_Projected;
out vec4 o_Color;
void main() {
  vec3 ndc = v_Projected.xyz / v_Projected.w;
  if (v_Projected.w <= 0.0 || any(greaterThan(abs(ndc), vec3(1.0)))) discard;
  vec4 t = texture(_ShadowTex, ndc.xy * 0.5 + 0.5);
#ifdef PROJECTOR_MULTIPLY
  o_Color = vec4(vec3(1.0 - t.a * _Color.a), 1.0);
#else
  o_Color = t * _Color;
#endif
}
#endif
)GLSL";

// Full-screen copy.
const char* kBlit = R"GLSL(
#ifdef VERTEX
out vec2 v_UV;
void main() {
  v_UV = a_TexCoord0.xy;
  gl_Position = u_MatrixVP * (u_ObjectToWorld * vec4(a_Position, 1.0));
}
#endif
#ifdef FRAGMENT
uniform sampler2D _MainTex;
in vec2 v_UV;
out vec4 o_Color;
void main() { o_Color = texture(_MainTex, v_UV); }
#endif
)GLSL";

// Height fog over the opaque surfaces: the colour mixed in by the light
// lost along the line of sight (as HeightFog::Amount computes it).
const char* kHeightFog = R"GLSL(
#ifdef VERTEX
out vec3 v_WorldPos;
void main() {
  vec4 wp = ObjectToWorld() * vec4(a_Position, 1.0);
  v_WorldPos = wp.xyz;
  gl_Position = u_MatrixVP * wp;
}
#endif
#ifdef FRAGMENT
uniform vec4 _FogColor;
uniform float _Density;
uniform float _FogHeight;
uniform float _Falloff;
in vec3 v_WorldPos;
out vec4 o_Color;
float Thickness(float y) {
  if (!(_Falloff > 0.0)) return y <= _FogHeight ? _Density : 0.0;
  return _Density * clamp((_FogHeight - y) / _Falloff, 0.0, 1.0);
}
void main() {
  float d = length(v_WorldPos - u_CameraPosition);
  float optical = 0.5 * (Thickness(u_CameraPosition.y) + Thickness(v_WorldPos.y)) * d;
  o_Color = vec4(_FogColor.rgb, clamp(1.0 - exp(-max(optical, 0.0)), 0.0, 1.0));
}
#endif
)GLSL";

// The old television: scan lines, dark corners and the fade to black (as
// CrtEffect::Darkness computes it).
const char* kCrt = R"GLSL(
#ifdef VERTEX
out vec2 v_UV;
void main() {
  v_UV = a_TexCoord0.xy;
  gl_Position = u_MatrixVP * (u_ObjectToWorld * vec4(a_Position, 1.0));
}
#endif
#ifdef FRAGMENT
uniform float _Fade;
uniform float _Scanlines;
in vec2 v_UV;
out vec4 o_Color;
void main() {
  float line = 0.5 + 0.5 * sin(gl_FragCoord.y * 3.14159265);
  float corner = smoothstep(0.0, 1.0, clamp((length(v_UV - 0.5) * 1.4 - 0.4) / 0.5, 0.0, 1.0));
  float dark = clamp(_Scanlines * (1.0 - line) + corner * _Scanlines, 0.0, 1.0);
  float f = clamp(_Fade, 0.0, 1.0);
  o_Color = vec4(0.0, 0.0, 0.0, clamp(f + (1.0 - f) * dark, 0.0, 1.0));
}
#endif
)GLSL";

// The colour switch: the picture multiplied by one colour.
const char* kColorSwitch = R"GLSL(
#ifdef VERTEX
void main() {
  gl_Position = u_MatrixVP * (u_ObjectToWorld * vec4(a_Position, 1.0));
}
#endif
#ifdef FRAGMENT
uniform vec4 _Color;
out vec4 o_Color;
void main() {
  o_Color = _Color;
}
#endif
)GLSL";

}  // namespace

namespace GlPrograms {

// The text has to follow the defines it tests: VERTEX or FRAGMENT, INSTANCING_ON, LOCAL_LIGHTS,
// PROJECTOR_ON and PROJECTOR_ON_MULTIPLY have no effect on it when they come later. Neither the
// prelude nor the programs contain a #version line, which GLSL wants ahead of any other code, so
// whoever joins the pieces must put it first.
const std::string& Prelude() {
  // Copied once, on the first call; the reference returned stays valid until the program exits.
  static const std::string p = kPrelude;
  return p;
}

// The view points into a table that lives as long as the process, so callers may keep it. An
// unknown name gives an empty view whose data() is null, so test empty() before using the pointer.
// The text says nothing about blending, yet several programs count on it: Hidden/CRT outputs black
// with the darkness as alpha, Hidden/HeightFog the fog colour with its share as alpha, and
// Projector/Multiply a factor for the picture beneath. The caller has to set the matching blend
// state.
std::string_view Builtin(std::string_view name) {
  // Names that share a body differ by the define put in front of it. With none, kUnlit takes its
  // last branch, texture × colour × vertex colour, and kProjector outputs its texture × colour.
  // These defines come after the prelude, which works because the prelude does not test them. Each
  // ends in a newline, since a directive runs to the end of its line. PROJECTOR_MULTIPLY here and
  // PROJECTOR_ON_MULTIPLY in the prelude compute the same darkening, so change both together or a
  // surface will look different depending on how its projector is drawn.
  static const std::map<std::string, std::string, std::less<>> programs = {
      {"Standard", kStandard},
      {"Unlit/Color", std::string("#define UNLIT_COLOR\n") + kUnlit},
      {"Unlit/Texture", std::string("#define UNLIT_TEXTURE\n") + kUnlit},
      {"Unlit/Transparent", kUnlit},
      {"Nature/Terrain/Standard", TerrainProgram()},
      {"Particles/Standard Unlit", kUnlit},
      {"Particles/Additive", kUnlit},
      {"Sprites/Default", kUnlit},
      {"Hidden/Internal-Colored", std::string("#define NO_TEXTURE\n") + kUnlit},
      {"UI/Default", kUi},
      {"Projector/Multiply", std::string("#define PROJECTOR_MULTIPLY\n") + kProjector},
      {"Projector/Light", kProjector},
      {"Hidden/BlitCopy", kBlit},
      {"Hidden/HeightFog", kHeightFog},
      {"Hidden/CRT", kCrt},
      {"Hidden/ColorSwitch", kColorSwitch},
  };
  // The map's std::less<> comparator accepts a string_view directly, so no temporary std::string
  // is built for the search. Names must match exactly, including case.
  auto it = programs.find(name);
  // Both results are views, so no temporary string is created that would die before the caller
  // reads it.
  return it == programs.end() ? std::string_view() : std::string_view(it->second);
}

}  // namespace GlPrograms
