// The sky's colour bands, seen from inside the dome; a settlement in fog, or the wilderness in falling snow,
// shows the fog instead.
uniform sampler2D _MainTex;
uniform vec4 _Color;
uniform float _VuldoSettlementSkyFogEnabled;
uniform float _VuldoOvercastSkyFogEnabled;
uniform vec4 _VuldoExteriorDistanceFogColor;
in vec2 v_uv;
out vec4 o_color;

void main() {
  if (_VuldoSettlementSkyFogEnabled > 0.5 || _VuldoOvercastSkyFogEnabled > 0.5) {
    o_color = vec4(_VuldoExteriorDistanceFogColor.rgb, 1.0);
    return;
  }
  o_color = vec4(texture(_MainTex, v_uv).rgb * _Color.rgb, 1.0);
}
