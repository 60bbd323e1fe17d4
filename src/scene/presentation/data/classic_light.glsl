// The classic light: darkness by distance from the eye, pushed out by the light spell and pierced by lamps,
// in the classic table's even steps; outdoors the full light of day, dimmed at night; then the outdoor
// distance fog. And the texel of a surface's picture. classic_light.cpp repeats the night's figures for what
// is drawn over the view at the eye.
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
uniform float _VuldoExteriorNight;
uniform vec4 _VuldoLocalLights[128];
uniform int _VuldoLocalLightCount;
uniform vec4 _VuldoWanderlights[12];
uniform int _VuldoWanderlightCount;

// 1 up to `full`, falling evenly to 0 at `none`.
float ClassicRamp(float distance_to, float full, float none) {
  if (none <= full) return distance_to <= full ? 1.0 : 0.0;
  return clamp((none - distance_to) / (none - full), 0.0, 1.0);
}

// Past the eye's light a dim afterglow, half the full light where that light ends, fading out by sixteen
// cells (or twice the light's reach, if the spell pushes it farther): the walls of a corridor or a hall read
// a dozen cells down it and show where it turns and where its door stands, while the far end stays dark.
const float kAfterglow = 0.5;
const float kDarkness = 16.0;

// The night outdoors: three tenths of the day's light near the eye, a fifth by 24 cells. A lamp lights the
// foot of its post to seven tenths and falls off with the square of the way to its radius, so that it pools
// round the post: a lamp that lit its whole half radius evenly flooded a gate or a snowy square as by day.
const float kNightNear = 0.3;
const float kNightFar = 0.2;
const float kNightLamp = 0.7;
// A lamp's own head burns as by day: the upper half of its picture, within this many cells of its upright,
// above the ground that its pool lights.
const float kLampHead = 0.3;
float NightLight(float distance_to) {
  return mix(kNightNear, kNightFar, clamp((distance_to - 2.0) / 22.0, 0.0, 1.0));
}

// The ordered threshold of a screen pixel, 1/32 to 31/32 over each 4 x 4 block of pixels.
float LevelThreshold(vec2 pixel) {
  ivec2 p = ivec2(mod(floor(pixel), 4.0));
  int index = p.y * 4 + p.x;
  const float kOrder[16] = float[16](0.0, 8.0, 2.0, 10.0, 12.0, 4.0, 14.0, 6.0, 3.0, 11.0, 1.0, 9.0, 15.0, 7.0,
                                     13.0, 5.0);
  return (kOrder[index] + 0.5) / 16.0;
}

float ClassicLight(vec3 world) {
#ifdef CLASSIC_FULL_LIGHT
  // Outdoors by day, where every pixel takes the full light. The software renderer shades pixels in groups,
  // running both sides of a branch for each group and a loop as many times as its count says, so a return
  // below would spare it little of the light's work.
  return 1.0;
#else
  float d = distance(world, u_eye);
  float night = clamp(_VuldoExteriorNight, 0.0, 1.0);
  bool outdoors = _VuldoExteriorFullBright > 0.5;
  if (outdoors && night <= 0.0) return 1.0;
  float light;
  if (outdoors) {
    light = mix(1.0, NightLight(d), night);
  } else {
    float end = max(_LightEnd, _VuldoPlayerSpellLightEnd);
    float afterglow = kAfterglow * ClassicRamp(d, end, max(kDarkness, 2.0 * end));
    light = max(ClassicRamp(d, _LightStart, end), afterglow);
  }
  float lamp_light = outdoors ? mix(1.0, kNightLamp, night) : 1.0;
  int lamps = min(_VuldoLocalLightCount, 128);
  for (int i = 0; i < lamps; ++i) {
    vec4 lamp = _VuldoLocalLights[i];
    float pool = ClassicRamp(distance(world, lamp.xyz), outdoors ? 0.0 : 0.5 * lamp.w, lamp.w);
    if (outdoors) pool *= pool;
    light = max(light, lamp_light * pool);
    if (outdoors && world.y >= lamp.y && distance(world.xz, lamp.xz) < kLampHead) light = 1.0;
  }
  int wanderlights = min(_VuldoWanderlightCount, 12);
  for (int i = 0; i < wanderlights; ++i) {
    vec4 lamp = _VuldoWanderlights[i];
    light = max(light, ClassicRamp(distance(world, lamp.xyz), 0.5 * lamp.w, lamp.w));
  }
  // Outdoors the night's light is smooth: steps would draw rings on the open ground.
  if (outdoors) return light;
  // Indoors every pixel takes one of the table's levels, the one above or the one below by a fixed 4 x 4
  // pattern of the screen, so that the share of each follows the light: a hard step between two levels
  // would draw a pale ring round the eye on a near wall, which reads as something standing there.
  float steps = max(_LightLevels - 1.0, 1.0);
  return min(floor(light * steps + LevelThreshold(gl_FragCoord.xy)), steps) / steps;
#endif
}

vec3 ClassicFog(vec3 color, vec3 world) {
  if (_VuldoExteriorDistanceFogEnabled < 0.5) return color;
  float start = _VuldoExteriorDistanceFogStart;
  float end = _VuldoExteriorDistanceFogEnd;
  float d = distance(world, u_eye);
  float fog = end <= start ? (d >= end ? 1.0 : 0.0) : clamp((d - start) / (end - start), 0.0, 1.0);
  return mix(color, _VuldoExteriorDistanceFogColor.rgb, fog);
}

// The texel of a picture at `uv`. Seen from near, that is the texel under the pixel, as the classic pictures
// are drawn. Where a surface lies so aslant or so far that one pixel spans several texels along one
// direction, a single texel would stand for all of them and the next pixel would pick an unlike one: along a
// wall seen aslant, the picture's thin upright lines and its dither turn into flickering upright streaks.
// There the pixel takes the mean of texels spread along the long side of its footprint.
vec4 ClassicTexel(sampler2D picture, vec2 uv) {
  vec2 size = vec2(textureSize(picture, 0));
  vec2 across = dFdx(uv);
  vec2 down = dFdy(uv);
  vec2 longest = dot(across * size, across * size) > dot(down * size, down * size) ? across : down;
  float span = length(longest * size);
  if (span <= 1.0) return textureGrad(picture, uv, across, down);
  float count = min(ceil(span), 8.0);
  vec4 sum = vec4(0.0);
  for (float i = 0.0; i < count; i += 1.0)
    sum += textureGrad(picture, uv + longest * ((i + 0.5) / count - 0.5), across, down);
  return sum / count;
}
