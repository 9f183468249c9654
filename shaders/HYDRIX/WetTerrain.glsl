// The terrain's splat-blended ground, darkened where the water has been
// (wet factor clamp01(1 + w / tableDepth), w the wet height over the
// ground). The wetness component binds the water into this template.
// With TERRAIN_BASEMAP (no layer has a picture) the blend's colours come
// from one base map the terrain made.
uniform float _WetDarkening;  // unset: 0.45

#include "HYDRIX/Wetness.glslinc"

#ifdef VERTEX
out vec3 v_WorldPos;
out vec3 v_Normal;
out vec2 v_UV;
out vec2 v_WetUV;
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
  v_WetUV = WetnessUV(wp.xyz);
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
uniform sampler2D _Splat0;
uniform vec4 _Splat0_ST;
uniform vec4 _SplatColor0;
uniform sampler2D _Splat1;
uniform vec4 _Splat1_ST;
uniform vec4 _SplatColor1;
uniform sampler2D _Splat2;
uniform vec4 _Splat2_ST;
uniform vec4 _SplatColor2;
uniform sampler2D _Splat3;
uniform vec4 _Splat3_ST;
uniform vec4 _SplatColor3;
uniform sampler2D _Splat4;
uniform vec4 _Splat4_ST;
uniform vec4 _SplatColor4;
uniform sampler2D _Splat5;
uniform vec4 _Splat5_ST;
uniform vec4 _SplatColor5;
uniform sampler2D _Splat6;
uniform vec4 _Splat6_ST;
uniform vec4 _SplatColor6;
uniform sampler2D _Splat7;
uniform vec4 _Splat7_ST;
uniform vec4 _SplatColor7;
#endif
in vec3 v_WorldPos;
in vec3 v_Normal;
in vec2 v_UV;
in vec2 v_WetUV;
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
  if (0 < _LayerCount && c0.r > 0.0) { albedo += c0.r * texture(_Splat0, v_UV * _Splat0_ST.xy + _Splat0_ST.zw).rgb * _SplatColor0.rgb; total += c0.r; }
  if (1 < _LayerCount && c0.g > 0.0) { albedo += c0.g * texture(_Splat1, v_UV * _Splat1_ST.xy + _Splat1_ST.zw).rgb * _SplatColor1.rgb; total += c0.g; }
  if (2 < _LayerCount && c0.b > 0.0) { albedo += c0.b * texture(_Splat2, v_UV * _Splat2_ST.xy + _Splat2_ST.zw).rgb * _SplatColor2.rgb; total += c0.b; }
  if (3 < _LayerCount && c0.a > 0.0) { albedo += c0.a * texture(_Splat3, v_UV * _Splat3_ST.xy + _Splat3_ST.zw).rgb * _SplatColor3.rgb; total += c0.a; }
  if (4 < _LayerCount && c1.r > 0.0) { albedo += c1.r * texture(_Splat4, v_UV * _Splat4_ST.xy + _Splat4_ST.zw).rgb * _SplatColor4.rgb; total += c1.r; }
  if (5 < _LayerCount && c1.g > 0.0) { albedo += c1.g * texture(_Splat5, v_UV * _Splat5_ST.xy + _Splat5_ST.zw).rgb * _SplatColor5.rgb; total += c1.g; }
  if (6 < _LayerCount && c1.b > 0.0) { albedo += c1.b * texture(_Splat6, v_UV * _Splat6_ST.xy + _Splat6_ST.zw).rgb * _SplatColor6.rgb; total += c1.b; }
  if (7 < _LayerCount && c1.a > 0.0) { albedo += c1.a * texture(_Splat7, v_UV * _Splat7_ST.xy + _Splat7_ST.zw).rgb * _SplatColor7.rgb; total += c1.a; }
  if (total > 1e-4) albedo /= total; else albedo = vec3(0.5);
#endif
  float darkening = _WetDarkening > 0.0 ? _WetDarkening : 0.45;
  albedo *= 1.0 - darkening * WetnessAt(v_WetUV);
  vec3 c = albedo * (v_Light + LocalLighting(v_WorldPos, v_Normal));
  o_Color = vec4(ApplyProjector(mix(c, u_FogColor.rgb, v_Fog), v_Projected), 1.0);
}
#endif
