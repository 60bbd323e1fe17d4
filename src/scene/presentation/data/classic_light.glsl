// The classic light: darkness by distance from the eye, pushed out by the light spell and pierced by lamps,
// in the classic table's even steps; then the outdoor distance fog.
uniform vec3 u_eye;
uniform float _LightStart;
uniform float _LightEnd;
uniform float _LightLevels;
uniform float _VuldoPlayerSpellLightEnd;
uniform float _VuldoExteriorFullBright;
uniform float _VuldoExteriorDistanceFogEnabled;
uniform float _VuldoExteriorDistanceFogStart;
uniform float _VuldoExteriorDistanceFogEnd;
uniform vec4 _VuldoExteriorDistanceFogColor;
uniform vec4 _VuldoLocalLights[128];
uniform int _VuldoLocalLightCount;
uniform vec4 _VuldoWanderlights[12];
uniform int _VuldoWanderlightCount;

// 1 up to `full`, falling evenly to 0 at `none`.
float ClassicRamp(float distance_to, float full, float none) {
  if (none <= full) return distance_to <= full ? 1.0 : 0.0;
  return clamp((none - distance_to) / (none - full), 0.0, 1.0);
}

float ClassicLight(vec3 world) {
  if (_VuldoExteriorFullBright > 0.5) return 1.0;
  float light = ClassicRamp(distance(world, u_eye), _LightStart, max(_LightEnd, _VuldoPlayerSpellLightEnd));
  int lamps = min(_VuldoLocalLightCount, 128);
  for (int i = 0; i < lamps; ++i) {
    vec4 lamp = _VuldoLocalLights[i];
    light = max(light, ClassicRamp(distance(world, lamp.xyz), 0.5 * lamp.w, lamp.w));
  }
  int wanderlights = min(_VuldoWanderlightCount, 12);
  for (int i = 0; i < wanderlights; ++i) {
    vec4 lamp = _VuldoWanderlights[i];
    light = max(light, ClassicRamp(distance(world, lamp.xyz), 0.5 * lamp.w, lamp.w));
  }
  float steps = max(_LightLevels - 1.0, 1.0);
  return floor(light * steps + 0.5) / steps;
}

vec3 ClassicFog(vec3 color, vec3 world) {
  if (_VuldoExteriorDistanceFogEnabled < 0.5) return color;
  float start = _VuldoExteriorDistanceFogStart;
  float end = _VuldoExteriorDistanceFogEnd;
  float d = distance(world, u_eye);
  float fog = end <= start ? (d >= end ? 1.0 : 0.0) : clamp((d - start) / (end - start), 0.0, 1.0);
  return mix(color, _VuldoExteriorDistanceFogColor.rgb, fog);
}
