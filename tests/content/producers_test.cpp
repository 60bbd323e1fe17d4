/*
 * Pins down, with tables of examples, which asset routes and which group ids count as visual. Both
 * functions decide from their arguments alone, so no files or context are needed.
 */
#include "content/ondemand/producers.h"

#include <gtest/gtest.h>

namespace vuldo {
namespace {

TEST(VisualRoutes, PicturesDocumentsAndInterfaceResourcesOfTheVisualRouteKind) {
  // The route kind must match in exact case, while keys and members are compared without regard to
  // case or outer spaces. One picture among the members is enough, as with Intro.FLC after x.txt,
  // but a .png key whose only member is a text is not.
  const struct {
    std::string_view Key, Kind;
    std::vector<std::string> Members;
    bool Visual;
  } cases[] = {
      {"Ui/a.png", "IN_PROCESS_SOURCE_INDEX", {" global.qda#menu.img "}, true},
      {"Ui/a.PNG", "IN_PROCESS_SOURCE_INDEX", {"x.txt", "Sub\\Intro.FLC"}, true},
      {"Ui/a.png", "IN_PROCESS_SOURCE_INDEX", {"GLOBAL.QDA#MENU.TXT"}, false},
      {"Ui/a.png", "in_process_source_index", {"MENU.IMG"}, false},
      {"gamestart/classicoriginal/resources/vuldoclassicui/FONT.BYTES", "IN_PROCESS_SOURCE_INDEX", {}, true},
      {"Vuldo/ClassicOriginal/Presentation/sky.json", "IN_PROCESS_SOURCE_INDEX", {}, true},
      {"Vuldo/ClassicOriginal/PlayableRuntime/Viewmodels/VULDO_FIRST_PERSON_VIEWMODEL_REGISTRY_V01.json",
       "IN_PROCESS_SOURCE_INDEX",
       {},
       true},
      {"Vuldo/ClassicOriginal/Other/sky.json", "IN_PROCESS_SOURCE_INDEX", {}, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Key);
    EXPECT_EQ(IsVisualAssetRoute(c.Key, c.Kind, c.Members), c.Visual);
  }
}

TEST(VisualRoutes, TheMaterializerClaimsItsGroups) {
  for (const std::string_view id :
       {" ui_source/intro ", "PRESENTATION/STATIC_RUNTIME", "map_runtime\\x", "POPULATION_FOLDER/RATS",
        "GAME_START/AUTHORITY", "magic/runtime", "PLAYABLE_RUNTIME/VIEWMODELS"}) {
    EXPECT_TRUE(IsVisualGroup(id)) << id;
  }
  // GAME_START/AUTHORITY is matched as a whole id, so a further segment falls outside it, and
  // UI_SOURCE counts only with a name after the slash.
  for (const std::string_view id : {"GAME_START/AUTHORITY/X", "OTHER/GROUP", "UI_SOURCE"}) {
    EXPECT_FALSE(IsVisualGroup(id)) << id;
  }
}

}  // namespace
}  // namespace vuldo
