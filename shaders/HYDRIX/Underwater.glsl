// queue: 3001
// cull: off
// zwrite: off
// blend: alpha
// The box around the observer, seen from below the water line: its top
// (height 1) just under the surface, its bottom (height 0) just over the
// ground. Drawn only while the observer is under the column's surface.
uniform sampler2D _HydrixDataA;
uniform sampler2D _HydrixDataC;
uniform sampler2D _HydrixDataD;
uniform vec4 _HydrixCountXZ;
uniform mat4 _HydrixMatrix;  // world to column
uniform float _HydrixSimulationHeight;
uniform float _HydrixCameraHeight;
uniform float _HydrixGroundOffset;
uniform float _HydrixSurfaceOffset;

vec2 ColumnUVAt(vec3 world) {
  vec4 p = _HydrixMatrix * vec4(world, 1.0);
  return (p.xy + 0.5) / max(_HydrixCountXZ.xy, vec2(1.0));
}

#ifdef VERTEX
out vec3 v_WorldPos;
out float v_Depth;
void main() {
  vec4 wp = ObjectToWorld() * vec4(a_Position.x, 0.0, a_Position.z, 1.0);
  vec2 uv = ColumnUVAt(wp.xyz);
  float g = texture(_HydrixDataA, uv).r;
  float d = texture(_HydrixDataC, uv).r;
  float h = a_Position.y > 0.5 ? g + d - _HydrixSurfaceOffset : g + _HydrixGroundOffset;
  wp.y = _HydrixSimulationHeight + h;
  v_WorldPos = wp.xyz;
  v_Depth = d;
  gl_Position = u_MatrixVP * wp;
}
#endif

#ifdef FRAGMENT
in vec3 v_WorldPos;
in float v_Depth;
out vec4 o_Color;
void main() {
  vec2 uv = ColumnUVAt(u_CameraPosition);
  float surface = _HydrixSimulationHeight + texture(_HydrixDataA, uv).r + texture(_HydrixDataC, uv).r;
  if (v_Depth < 1e-3 || _HydrixCameraHeight > surface) discard;
  vec3 tint = texture(_HydrixDataD, ColumnUVAt(v_WorldPos)).rgb;
  float far = clamp(length(v_WorldPos - u_CameraPosition) / 20.0, 0.0, 1.0);
  o_Color = vec4(tint * 0.6, mix(0.3, 0.85, far));
}
#endif
