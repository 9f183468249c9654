// queue: 3000
// cull: back
// zwrite: on
// blend: alpha
// The water surface. A vertex of height 1 stands on its column's surface
// (ground + depth), or 0.05 under the ground where the column is dry so that
// dry land shows no water; a vertex of height 0 (a skirt's foot) stands on
// the ground. Coordinates: xy the column, z 1 on skirts, w 1 on the top row.
uniform sampler2D _HydrixDataA;  // r ground, g wet height
uniform sampler2D _HydrixDataC;  // r depth
uniform sampler2D _HydrixDataD;  // colour
uniform sampler2D _HydrixDataE;  // emission, smoothness, metallic, viscosity
uniform sampler2D _HydrixDataF;  // foam
uniform vec4 _HydrixCountXZ;
uniform vec4 _HydrixCoordU000;
uniform vec4 _HydrixCoord0V00;
uniform vec4 _HydrixSeparationXZ;
uniform float _HydrixSimulationHeight;

// The mesh's vertices stand on the columns' centres, so the columns' colour,
// look and foam are read there and the light taken there too; a pixel only
// blends what its vertices found (the point and spot lights excepted).
#ifdef VERTEX
out vec3 v_WorldPos;
out vec3 v_Normal;
out vec3 v_Albedo;
out vec3 v_Lit;  // albedo × ambient and directional light, plus emission
out float v_Alpha;
out float v_Fog;
out float v_Depth;

// Texel centre of the column at mesh coordinate c (0..1 over the columns).
vec2 ColumnUV(vec2 c) { return (c * (_HydrixCountXZ.xy - 1.0) + 0.5) / _HydrixCountXZ.xy; }

float Surface(vec2 uv) {
  float g = texture(_HydrixDataA, uv).r;
  float d = texture(_HydrixDataC, uv).r;
  return d < 1e-3 ? g - 0.05 : g + d;
}

void main() {
  vec2 uv = ColumnUV(a_TexCoord0.xy);
  float g = texture(_HydrixDataA, uv).r;
  float h = a_Position.y > 0.5 ? Surface(uv) : g;
  vec4 wp = ObjectToWorld() * vec4(a_Position.x, 0.0, a_Position.z, 1.0);
  wp.y = _HydrixSimulationHeight + h;
  // The normal from the neighbouring surfaces (columns outside the grid
  // clamp here, which only tilts the border's shading).
  vec2 du = _HydrixCoordU000.xy, dv = _HydrixCoord0V00.xy;
  float hx = Surface(uv + du) - Surface(uv - du);
  float hz = Surface(uv + dv) - Surface(uv - dv);
  vec2 span = 2.0 * max(_HydrixSeparationXZ.xy, vec2(1e-4));
  vec3 top = normalize(vec3(-hx / span.x, 1.0, -hz / span.y));
  v_Normal = a_TexCoord0.z > 0.5 ? normalize(mat3(ObjectToWorld()) * a_Normal) : top;
  v_WorldPos = wp.xyz;
  v_Depth = texture(_HydrixDataC, uv).r;
  vec4 tint = texture(_HydrixDataD, uv);
  vec4 look = texture(_HydrixDataE, uv);
  float foam = clamp(texture(_HydrixDataF, uv).r, 0.0, 1.0);
  v_Albedo = mix(tint.rgb, vec3(1.0), foam);
  v_Lit = v_Albedo * DirectionalLighting(v_Normal) + look.r * tint.rgb;
  // Shallow water is clear, deep water takes its colour.
  v_Alpha = max(clamp(0.35 + v_Depth * 0.5, 0.0, 0.9), foam);
  v_Fog = FogAmount(wp.xyz);
  gl_Position = u_MatrixVP * wp;
}
#endif

#ifdef FRAGMENT
in vec3 v_WorldPos;
in vec3 v_Normal;
in vec3 v_Albedo;
in vec3 v_Lit;
in float v_Alpha;
in float v_Fog;
in float v_Depth;
out vec4 o_Color;
void main() {
  if (v_Depth < 1e-3) discard;
  vec3 c = v_Lit + v_Albedo * LocalLighting(v_WorldPos, v_Normal);
  o_Color = vec4(mix(c, u_FogColor.rgb, v_Fog), v_Alpha);
}
#endif
