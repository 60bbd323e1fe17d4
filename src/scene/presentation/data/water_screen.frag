// Water and lava: the frames are pictures of the 3D view, laid over the viewport rather than the mesh.
uniform sampler2D _MainTex;
uniform vec4 _Color;
uniform vec4 u_viewport;
in vec3 v_world;
out vec4 o_color;

void main() {
  vec2 screen = (gl_FragCoord.xy - u_viewport.xy) / u_viewport.zw;
  // A frame is 320 x 100 of a view 147 rows high: once across, 1.47 times down, repeating.
  vec3 color = texture(_MainTex, fract(screen * vec2(1.0, 1.47))).rgb * _Color.rgb * ClassicLight(v_world);
  o_color = vec4(ClassicFog(color, v_world), 1.0);
}
