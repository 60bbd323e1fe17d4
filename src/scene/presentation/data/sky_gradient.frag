// The sky's colour bands, seen from inside the dome; a settlement in fog, or the wilderness in falling snow,
// shows the fog instead. Under a dreary sky the bands keep their brightness, so that day and night still
// read, but lose most of their colour: an overcast or rainy day is grey, not blue.
uniform sampler2D _MainTex;
uniform vec4 _Color;
uniform float _VuldoSettlementSkyFogEnabled;
uniform float _VuldoOvercastSkyFogEnabled;
uniform float _VuldoDrearySky;
uniform vec4 _VuldoExteriorDistanceFogColor;
in vec2 v_uv;
out vec4 o_color;

const float kDrearyGrey = 0.85;
const vec3 kDrearyTint = vec3(0.94, 0.97, 1.0);

void main() {
  if (_VuldoSettlementSkyFogEnabled > 0.5 || _VuldoOvercastSkyFogEnabled > 0.5) {
    o_color = vec4(_VuldoExteriorDistanceFogColor.rgb, 1.0);
    return;
  }
  vec3 sky = texture(_MainTex, v_uv).rgb * _Color.rgb;
  if (_VuldoDrearySky > 0.5) {
    float brightness = dot(sky, vec3(0.299, 0.587, 0.114));
    sky = mix(sky, brightness * kDrearyTint, kDrearyGrey);
  }
  o_color = vec4(sky, 1.0);
}
