// cull: off
// ztest: always
// zwrite: off
// blend: opaque
// A mesh drawn as a flat opaque silhouette (shadow decals bake it from above).
#ifdef VERTEX
void main() { gl_Position = u_MatrixVP * (u_ObjectToWorld * vec4(a_Position, 1.0)); }
#endif
#ifdef FRAGMENT
out vec4 o_Color;
void main() { o_Color = vec4(0.0, 0.0, 0.0, 1.0); }
#endif
