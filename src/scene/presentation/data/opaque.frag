// Walls, floors and ceilings. A wall may share its picture with a cut-out door, so alpha is ignored.
uniform sampler2D _MainTex;
uniform vec4 _Color;
in vec2 v_uv;
in vec3 v_world;
out vec4 o_color;

void main() {
  vec3 color = ClassicTexel(_MainTex, v_uv).rgb * _Color.rgb * ClassicLight(v_world);
  o_color = vec4(ClassicFog(color, v_world), 1.0);
}
