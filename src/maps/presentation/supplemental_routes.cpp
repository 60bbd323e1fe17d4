/*
 * Builds fixed names from small rules: the identity and PNG key of a supplemental route, the
 * cut-out textures of the distant land, and the paths of the animated water and lava. Nothing is
 * read from disk, and each list comes back in a fixed order.
 */
#include "maps/presentation/supplemental_routes.h"

#include "base/text/number_format.h"

namespace vuldo {

namespace VuldoSupplementalMaterialRoutesV01 {

std::string Identity(const FixedRoute& route) {
  return std::string(route.File) + "#frame:" + std::to_string(route.Frame);
}

std::string AssetKey(const FixedRoute& route) {
  // The stem ends at the first dot, so "WALLD.SET" gives "WALLD"; a name without a dot is kept
  // whole.
  const std::string_view stem = route.File.substr(0, route.File.find('.'));
  // The key starts at "Vuldo/", without the "Assets/" that the animated paths carry.
  std::string key(Folder);
  key.append(stem).append("__texture-v2-").append(route.Digits);
  return key + "__frame_" + FormatDigits(route.Frame, 3) + ".png";
}

}  // namespace VuldoSupplementalMaterialRoutesV01

std::vector<VuldoPresentationTexturePairV01> SourceCompleteWildernessDistantLandRequirements() {
  static constexpr std::string_view Cutout = "INDEX_0_BINARY_CUTOUT";
  std::vector<VuldoPresentationTexturePairV01> pairs;
  // 11 + 4 + 10 + 7 entries make the 32.
  pairs.reserve(32);
  auto add = [&](std::string identity) { pairs.push_back({std::move(identity), std::string(Cutout)}); };
  for (int i = 1; i <= 11; ++i) add("MOUNT" + FormatDigits(i, 3) + ".IMG#frame:0");
  for (int i = 1; i <= 4; ++i) add("DESERT" + std::to_string(i) + ".IMG#frame:0");
  for (int i = 1; i <= 10; ++i) add("TEMP" + FormatDigits(i, 2) + ".IMG#frame:0");
  for (int frame = 0; frame <= 6; ++frame) add("VOLCANO2.DFA#frame:" + std::to_string(frame));
  return pairs;
}

namespace {

std::vector<std::string> AnimatedPaths(std::string_view stem) {
  std::vector<std::string> paths;
  for (int frame = 0; frame < 5; ++frame)
    paths.push_back("Assets/Vuldo/ClassicOriginal/Presentation/Textures/Animated/" + std::string(stem) +
                    "__frame_" + FormatDigits(frame, 3) + ".png");
  return paths;
}

}  // namespace

std::vector<std::string> AnimatedWaterAssetPaths() { return AnimatedPaths("WATERANI"); }
std::vector<std::string> AnimatedLavaAssetPaths() { return AnimatedPaths("LAVAANI"); }

}  // namespace vuldo
