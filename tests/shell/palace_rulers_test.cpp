// The population learns a palace ruler's sex by the palace map's id, the id under which the game serves
// that map.
#include "shell/palace_rulers.h"

#include <gtest/gtest.h>

#include "base/hash/sha256.h"
#include "content/context.h"
#include "content/runtime/direct_source_runtime.h"
#include "content/service/content_service.h"
#include "maps/providers/runtime_map_product.h"
#include "source/archive/source_session.h"
#include "source/world/city_data_decoder.h"
#include "support/release/sample_release.h"
#include "world/palaces/palace_registry.h"

namespace vuldo {
namespace {

TEST(PalaceRulers, AServedPalaceMapGivesItsRulersSexAndAnyOtherMapNone) {
  testing::ActivatedSample sample;
  const VuldoSourceRuntime& source = sample.Context().SourceRuntime();
  const auto session = source.RuntimeContentService()->SharedSourceSession();
  const VuldoFileBlob city_data = VuldoSourceSessionMapReadV01::OpenBlob(*session, "CITYDATA.65");
  // The expected sexes come from the sample's own CITYDATA.65, not from values written into the
  // test.
  const VuldoPalaceRegistryV01 palaces = VuldoPalaceRegistryV01::Build(
      VuldoCityData65DecoderV01::Decode(city_data.View(), Sha256HexLower(city_data.View())));

  const auto ruler_sex = PalaceRulerSex(session);
  const VuldoPalaceDefinitionV01* king = nullptr;
  const VuldoPalaceDefinitionV01* queen = nullptr;
  for (const VuldoPalaceDefinitionV01& palace : palaces.Palaces()) {
    // Keeps the first palace of each sex: the null checks stop later ones from replacing it.
    if (palace.RulerIsMale && king == nullptr) king = &palace;
    if (!palace.RulerIsMale && queen == nullptr) queen = &palace;
  }
  // Both pointers are dereferenced below, so a sample with rulers of one sex must end the test
  // here rather than merely record a failure.
  ASSERT_NE(king, nullptr);
  ASSERT_NE(queen, nullptr);
  for (const auto* palace : {king, queen}) {
    SCOPED_TRACE(palace->PalaceMapId);
    // A sex is of use only for a map that can be loaded, so the id must also be known to the map
    // provider.
    EXPECT_TRUE(source.RuntimeMapProvider()->CanProvide(palace->PalaceMapId));
    EXPECT_EQ(ruler_sex(palace->PalaceMapId),
              palace->RulerIsMale ? VuldoHumanoidSexV01::Male : VuldoHumanoidSexV01::Female);
  }
  EXPECT_EQ(ruler_sex("VULDO-MAP-STARTING-DUNGEON-0001"), std::nullopt);
  // The exterior map of the same palace gives no sex, so a lookup that matched a palace by either
  // of its maps would fail here.
  EXPECT_EQ(ruler_sex(king->ExteriorMapId), std::nullopt);
}

}  // namespace
}  // namespace vuldo
