// The sky's colour bands, seen from inside the dome.
//
// Under a dreary sky the bands lose most of their colour and turn a grey as light as their brightest
// channel, a little dimmed: an overcast day is a pale grey, duller than a clear blue, and its night as dark
// as a clear one. (Weighting the channels as the eye does would make a blue day's grey as dark as dusk,
// since blue counts for little.)
//
// A settlement in fog, or the wilderness in falling snow, shows the fog, lit by the sky behind it: overhead
// the fog lightens towards white by the bands' brightness, so that a smoky city's day reads as day and its
// night stays dark; under a clear sky a little of the bands' colour shows through. At the horizon the sky
// is the fog itself, which the far streets fade into. A white fog stays white.
uniform sampler2D _MainTex;
uniform vec4 _Color;
uniform float _VuldoSettlementSkyFogEnabled;
uniform float _VuldoOvercastSkyFogEnabled;
uniform float _VuldoDrearySky;
uniform vec4 _VuldoExteriorDistanceFogColor;
in vec2 v_uv;
out vec4 o_color;

const float kDrearyGrey = 0.85;
const float kDrearyDimming = 0.82;
const vec3 kDrearyTint = vec3(0.94, 0.97, 1.0);
// How far towards white a fogged sky's day lifts the fog, and how much of a clear sky's colour shows.
const float kFogLift = 0.7;
const float kFogClearColour = 0.45;
// From the horizon, the share of the dome's height over which the lift grows from none to all.
const float kFogHorizonBand = 0.05;

void main() {
  vec3 sky = texture(_MainTex, v_uv).rgb * _Color.rgb;
  float brightness = max(sky.r, max(sky.g, sky.b)) * kDrearyDimming;
  bool dreary = _VuldoDrearySky > 0.5;
  if (dreary) sky = mix(sky, brightness * kDrearyTint, kDrearyGrey);
  if (_VuldoSettlementSkyFogEnabled > 0.5 || _VuldoOvercastSkyFogEnabled > 0.5) {
    vec3 fog = _VuldoExteriorDistanceFogColor.rgb;
    vec3 lit = fog + (vec3(1.0) - fog) * (kFogLift * brightness);
    float fog_light = max(fog.r, max(fog.g, fog.b));
    if (!dreary) lit = mix(lit, sky, kFogClearColour * (1.0 - fog_light));
    float above = clamp(abs(v_uv.y - 0.5) / kFogHorizonBand, 0.0, 1.0);
    sky = mix(fog, lit, above);
  }
  o_color = vec4(sky, 1.0);
}
