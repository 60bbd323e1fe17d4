/*
 * Sorts asset keys, archive members and group ids into visual and other content by text tests
 * alone, without state or file access. IsVisualAssetRoute joins the tests: route kind first, then
 * the two key tests, and the source members only for a ".png" key. IsVisualGroup stands apart and
 * looks only at a group id.
 */
#include "content/ondemand/producers.h"

#include "base/text/case.h"
#include "base/text/strings.h"
#include "content/ondemand/routes.h"

namespace vuldo {
namespace {

constexpr std::string_view kInterfaceResourcePrefix = "GameStart/ClassicOriginal/Resources/VuldoClassicUI/";
constexpr std::string_view kPresentationPrefix = "Vuldo/ClassicOriginal/Presentation/";
constexpr std::string_view kViewModelRegistry =
    "Vuldo/ClassicOriginal/PlayableRuntime/Viewmodels/VULDO_FIRST_PERSON_VIEWMODEL_REGISTRY_V01.json";
constexpr std::string_view kArchiveMemberPrefix = "GLOBAL.QDA#";

}  // namespace

std::string StripArchivePrefix(std::string_view member) {
  // Slashes and outer spaces are settled before the prefix test, so " GLOBAL.QDA#A\B.IMG" gives
  // "A/B.IMG".
  std::string name = ReplaceAll(Trim(member), "\\", "/");
  if (StartsWithIgnoreCase(name, kArchiveMemberPrefix)) name.erase(0, kArchiveMemberPrefix.size());
  return name;
}

bool HasVisualSourceExtension(std::string_view member) {
  const std::string name = StripArchivePrefix(member);
  for (const std::string_view extension : VisualSourceExtensions) {
    if (EndsWithIgnoreCase(name, extension)) return true;
  }
  return false;
}

bool IsRawUiArtifactKey(std::string_view asset_key) {
  return StartsWithIgnoreCase(asset_key, kInterfaceResourcePrefix) && EndsWithIgnoreCase(asset_key, ".bytes");
}

bool IsStaticPresentationArtifactKey(std::string_view asset_key) {
  return EndsWithIgnoreCase(asset_key, ".json") && (StartsWithIgnoreCase(asset_key, kPresentationPrefix) ||
                                                    EqualsIgnoreCase(asset_key, kViewModelRegistry));
}

bool IsVisualAssetRoute(std::string_view asset_key, std::string_view route_kind,
                        const std::vector<std::string>& source_members) {
  if (route_kind != "IN_PROCESS_SOURCE_INDEX") return false;
  if (IsRawUiArtifactKey(asset_key) || IsStaticPresentationArtifactKey(asset_key)) return true;
  if (!EndsWithIgnoreCase(asset_key, ".png")) return false;
  // One member with a picture extension is enough; an empty list makes the route not visual.
  for (const auto& member : source_members) {
    if (HasVisualSourceExtension(member)) return true;
  }
  return false;
}

bool IsVisualGroup(std::string_view group_id) {
  // The comparisons below are exact, so the id is brought to upper case and forward slashes first:
  // "magic\runtime" matches "MAGIC/RUNTIME".
  const std::string id = ToUpper(ReplaceAll(Trim(group_id), "\\", "/"));
  for (const std::string_view prefix :
       {VuldoDirectContentRequestV01::InterfaceGroupPrefix, std::string_view("PRESENTATION/"),
        std::string_view("MAP_RUNTIME/"), VuldoDirectContentRequestV01::PopulationGroupPrefix}) {
    if (std::string_view(id).starts_with(prefix)) return true;
  }
  // These ids must match whole, unlike the prefixes above.
  return id == "GAME_START/AUTHORITY" || id == "PLAYABLE_RUNTIME/VIEWMODELS" || id == "MAGIC/RUNTIME";
}

}  // namespace vuldo
