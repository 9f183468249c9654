// Lit ground darkened where the water has been: the wet factor is
// clamp01(1 + w / tableDepth) with w the wet height over the ground.
uniform vec4 _Color;
uniform sampler2D _MainTex;
uniform vec4 _MainTex_ST;
uniform float _WetDarkening;  // 0 keeps the colour; unset: 0.45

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
  v_UV = a_TexCoord0.xy * _MainTex_ST.xy + _MainTex_ST.zw;
  v_WetUV = WetnessUV(wp.xyz);
  gl_Position = u_MatrixVP * wp;
}
#endif

#ifdef FRAGMENT
in vec3 v_WorldPos;
in vec3 v_Normal;
in vec2 v_UV;
in vec2 v_WetUV;
in vec3 v_Light;
in float v_Fog;
in vec4 v_Projected;
out vec4 o_Color;
void main() {
  vec4 tint = _Color == vec4(0.0) ? vec4(1.0) : _Color;  // unset: white
  vec4 base = texture(_MainTex, v_UV) * tint;
  float darkening = _WetDarkening > 0.0 ? _WetDarkening : 0.45;
  vec3 albedo = base.rgb * (1.0 - darkening * WetnessAt(v_WetUV));
  vec3 c = albedo * (v_Light + LocalLighting(v_WorldPos, v_Normal));
  o_Color = vec4(ApplyProjector(mix(c, u_FogColor.rgb, v_Fog), v_Projected), base.a);
}
#endif
