// Doors, fixtures, actors and the distant-land cards: texels below the cut-off are holes.
uniform sampler2D _MainTex;
uniform vec4 _Color;
uniform float _Cutoff;
uniform float _VuldoHorizonBackground;
uniform float _VuldoVolcanoSmokeFade;
uniform float _VuldoExteriorHorizonFogBlend;
in vec2 v_uv;
in vec2 v_mesh_uv;
in vec3 v_world;
out vec4 o_color;

void main() {
  vec4 texel = texture(_MainTex, v_uv) * _Color;
  if (texel.a < _Cutoff) discard;
  if (_VuldoHorizonBackground > 0.5) {
    // Smoke thins from half the card's height to nothing at its top edge.
    float alpha = _VuldoVolcanoSmokeFade > 0.5 ? clamp((1.0 - v_mesh_uv.y) * 2.0, 0.0, 1.0) : 1.0;
    vec3 color = mix(texel.rgb, _VuldoExteriorDistanceFogColor.rgb, _VuldoExteriorHorizonFogBlend);
    o_color = vec4(color, alpha);
    return;
  }
  vec3 color = texel.rgb * ClassicLight(v_world);
  o_color = vec4(ClassicFog(color, v_world), texel.a);
}
