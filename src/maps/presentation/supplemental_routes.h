// The wilderness-interior wall-set frames that the presentation manifest does not carry, and the other fixed
// texture lists of the map catalogs: the distant land of the wilderness and the animated water and lava.
//
// The identities and paths are fixed; the two digests of each supplemental route are measured from the copy
// by the release and kept in the profile (`ReleaseProfilePresentation`).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vuldo {

struct VuldoSupplementalMaterialRouteV01 {
  // "WALLD.SET#frame:0" and so on.
  std::string Identity;
  // "Assets/Vuldo/ClassicOriginal/Presentation/Textures/WildernessInteriors/" + the PNG's file name.
  std::string AssetPath;
  std::string SourceSha256;
  std::string DerivedPngSha256;

  bool operator==(const VuldoSupplementalMaterialRouteV01&) const = default;
};

namespace VuldoSupplementalMaterialRoutesV01 {

inline constexpr std::string_view Folder = "Vuldo/ClassicOriginal/Presentation/Textures/WildernessInteriors/";

// One fixed route: the texture set, the frame, and the 16 hex digits of its PNG's name.
struct FixedRoute {
  std::string_view File;
  std::int32_t Frame = 0;
  std::string_view Digits;
};

inline constexpr std::array<FixedRoute, 20> Table{{
    {"WALLD.SET", 0, "6aa8a20c71ca768f"}, {"WALLD.SET", 1, "6aa8a20c71ca768f"},
    {"WALLD.SET", 2, "6aa8a20c71ca768f"}, {"WALLD.SET", 3, "6aa8a20c71ca768f"},
    {"WALLD.SET", 4, "6aa8a20c71ca768f"}, {"DWB01.SET", 0, "28d05b318f86ebe8"},
    {"DWB01.SET", 1, "28d05b318f86ebe8"}, {"INTA.SET", 0, "1b995bd6d48314b1"},
    {"INTA.SET", 1, "1b995bd6d48314b1"},  {"INTA.SET", 2, "1b995bd6d48314b1"},
    {"INTB.SET", 0, "7493d93f6eb9dc38"},  {"INTB.SET", 1, "7493d93f6eb9dc38"},
    {"INTB.SET", 2, "7493d93f6eb9dc38"},  {"INTC.SET", 1, "a9f909a53618e991"},
    {"NOBD.SET", 1, "6e554444ae9f5cac"},  {"TAVA.SET", 1, "3ba4c1c2b9b2f4cd"},
    {"TAVA.SET", 2, "3ba4c1c2b9b2f4cd"},  {"TAVB.SET", 0, "7677217267dd7ed6"},
    {"TAVB.SET", 1, "7677217267dd7ed6"},  {"TAVB.SET", 2, "7677217267dd7ed6"},
}};

// "WALLD.SET#frame:0".
std::string Identity(const FixedRoute& route);
// The PNG's key: `Folder` + "WALLD__texture-v2-6aa8a20c71ca768f__frame_000.png".
std::string AssetKey(const FixedRoute& route);

}  // namespace VuldoSupplementalMaterialRoutesV01

// A texture and its transparency mode ("OPAQUE" or "INDEX_0_BINARY_CUTOUT").
struct VuldoPresentationTexturePairV01 {
  std::string TextureIdentity;
  std::string TransparencyMode;

  auto operator<=>(const VuldoPresentationTexturePairV01&) const = default;
};

// The 32 cut-out distant-land textures of the wilderness, in order: MOUNT001 to MOUNT011, DESERT1 to DESERT4,
// TEMP01 to TEMP10 (all .IMG frame 0), and frames 0 to 6 of VOLCANO2.DFA.
std::vector<VuldoPresentationTexturePairV01> SourceCompleteWildernessDistantLandRequirements();

// "Assets/Vuldo/ClassicOriginal/Presentation/Textures/Animated/WATERANI__frame_000.png" to "..._004.png",
// and the same for LAVAANI.
std::vector<std::string> AnimatedWaterAssetPaths();
std::vector<std::string> AnimatedLavaAssetPaths();

}  // namespace vuldo
