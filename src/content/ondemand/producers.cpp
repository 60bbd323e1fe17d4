#include "content/ondemand/producers.h"

#include "base/text/case.h"
#include "base/text/strings.h"

namespace vuldo {
namespace {

constexpr std::string_view kInterfaceResourcePrefix = "GameStart/ClassicOriginal/Resources/VuldoClassicUI/";
constexpr std::string_view kPresentationPrefix = "Vuldo/ClassicOriginal/Presentation/";
constexpr std::string_view kViewModelRegistry =
    "Vuldo/ClassicOriginal/PlayableRuntime/Viewmodels/VULDO_FIRST_PERSON_VIEWMODEL_REGISTRY_V01.json";
constexpr std::string_view kPictureExtensions[] = {".SET", ".RCI", ".IMG", ".MNU", ".CIF",
                                                   ".CFA", ".DFA", ".FLC", ".CEL"};
constexpr std::string_view kArchiveMemberPrefix = "GLOBAL.QDA#";

bool IsPictureMember(std::string_view member) {
  std::string name = ReplaceAll(Trim(member), "\\", "/");
  std::string_view view = name;
  if (StartsWithIgnoreCase(view, kArchiveMemberPrefix)) view.remove_prefix(kArchiveMemberPrefix.size());
  for (const std::string_view extension : kPictureExtensions) {
    if (EndsWithIgnoreCase(view, extension)) return true;
  }
  return false;
}

}  // namespace

bool IsVisualAssetRoute(std::string_view asset_key, std::string_view route_kind,
                        const std::vector<std::string>& source_members) {
  if (route_kind != "IN_PROCESS_SOURCE_INDEX") return false;
  if (StartsWithIgnoreCase(asset_key, kInterfaceResourcePrefix) && EndsWithIgnoreCase(asset_key, ".bytes")) {
    return true;
  }
  if (EndsWithIgnoreCase(asset_key, ".json") && (StartsWithIgnoreCase(asset_key, kPresentationPrefix) ||
                                                 EqualsIgnoreCase(asset_key, kViewModelRegistry))) {
    return true;
  }
  if (!EndsWithIgnoreCase(asset_key, ".png")) return false;
  for (const auto& member : source_members) {
    if (IsPictureMember(member)) return true;
  }
  return false;
}

bool IsVisualGroup(std::string_view group_id) {
  const std::string id = ToUpper(ReplaceAll(Trim(group_id), "\\", "/"));
  for (const std::string_view prefix :
       {"UI_SOURCE/", "PRESENTATION/", "MAP_RUNTIME/", "POPULATION_FOLDER/"}) {
    if (std::string_view(id).starts_with(prefix)) return true;
  }
  return id == "GAME_START/AUTHORITY" || id == "PLAYABLE_RUNTIME/VIEWMODELS" || id == "MAGIC/RUNTIME";
}

}  // namespace vuldo
