// cull: off
// ztest: always
// zwrite: off
// blend: opaque
// One direction of a two-pass Gaussian blur of _MainTex: along _Direction
// (1, 0 or 0, 1) over _RadiusPx pixels on each side.
#ifdef VERTEX
out vec2 v_UV;
void main() {
  v_UV = a_TexCoord0.xy;
  gl_Position = u_MatrixVP * (u_ObjectToWorld * vec4(a_Position, 1.0));
}
#endif
#ifdef FRAGMENT
uniform sampler2D _MainTex;
uniform vec4 _Direction;
uniform float _RadiusPx;
in vec2 v_UV;
out vec4 o_Color;
void main() {
  vec2 texel = _Direction.xy / vec2(textureSize(_MainTex, 0));
  int r = int(ceil(clamp(_RadiusPx, 0.0, 16.0)));
  if (r == 0) {
    o_Color = texture(_MainTex, v_UV);
    return;
  }
  // Three standard deviations fit in the radius.
  float sigma = max(_RadiusPx / 3.0, 0.5);
  vec4 sum = vec4(0.0);
  float total = 0.0;
  for (int i = -r; i <= r; ++i) {
    float w = exp(-0.5 * float(i * i) / (sigma * sigma));
    sum += texture(_MainTex, v_UV + texel * float(i)) * w;
    total += w;
  }
  o_Color = sum / total;
}
#endif
