// Every classic surface: the world position for distance light and fog, and the texture's tiled coordinates.
in vec3 a_position;
in vec2 a_uv;
in mat4 a_model;
uniform mat4 u_view;
uniform mat4 u_projection;
uniform vec4 _MainTex_ST;
out vec2 v_uv;
out vec2 v_mesh_uv;
out vec3 v_world;

void main() {
  vec4 world = a_model * vec4(a_position, 1.0);
  v_world = world.xyz;
  v_uv = a_uv * _MainTex_ST.xy + _MainTex_ST.zw;
  v_mesh_uv = a_uv;
  gl_Position = u_projection * u_view * world;
#ifdef HORIZON_CARD
  // A distant-land card stands at its bearing far out, yet must lie behind everything of the map: just
  // inside the far plane, so that the depth test still hides it behind the map.
  gl_Position.z = gl_Position.w * 0.999999;
#endif
}
