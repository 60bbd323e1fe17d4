// Doors, fixtures, actors and, with HORIZON_CARD, the distant-land cards: texels below the cut-off are holes.
uniform sampler2D _MainTex;
uniform vec4 _Color;
uniform float _Cutoff;
uniform float _VuldoVolcanoSmokeFade;
uniform float _VuldoExteriorHorizonFogBlend;
in vec2 v_uv;
in vec2 v_mesh_uv;
in vec3 v_world;
out vec4 o_color;

void main() {
  vec4 texel = texture(_MainTex, v_uv) * _Color;
  if (texel.a < _Cutoff) discard;
#ifdef HORIZON_CARD
  // Smoke thins from half the card's height to nothing at its top edge.
  float alpha = _VuldoVolcanoSmokeFade > 0.5 ? clamp((1.0 - v_mesh_uv.y) * 2.0, 0.0, 1.0) : 1.0;
  // Where the distance fog hides the ground short of the card, its foot, which reaches a quarter of its
  // height below the horizon, would stand on the fog with a flat edge: from three quarters of its height
  // down it melts into the fog, as far as the fog has closed at the card's distance.
  float hidden = 0.0;
  if (_VuldoExteriorDistanceFogEnabled > 0.5) {
    float d = distance(v_world, u_eye);
    float start = _VuldoExteriorDistanceFogStart;
    float end = _VuldoExteriorDistanceFogEnd;
    hidden = end <= start ? (d >= end ? 1.0 : 0.0) : clamp((d - start) / (end - start), 0.0, 1.0);
  }
  float foot = 1.0 - smoothstep(0.25, 0.75, v_mesh_uv.y);
  float blend = mix(_VuldoExteriorHorizonFogBlend, 1.0, foot * hidden);
  // At night the far land takes the night's light of far surfaces.
  vec3 lit = texel.rgb * mix(1.0, kNightFar, clamp(_VuldoExteriorNight, 0.0, 1.0));
  vec3 color = mix(lit, _VuldoExteriorDistanceFogColor.rgb, blend);
  o_color = vec4(color, alpha);
#else
  vec3 color = texel.rgb * ClassicLight(v_world);
  o_color = vec4(ClassicFog(color, v_world), texel.a);
#endif
}
