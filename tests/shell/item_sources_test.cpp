// The item registries and the paper doll's pictures as the running game reads them: from the sample's own
// content, and from a set of pictures short of a frame.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fmt/format.h>

#include <memory>
#include <string>

#include "classic_ui/hydrated_assets.h"
#include "classic_ui/interface_resources.h"
#include "classic_ui/memory_picture_source.h"
#include "shell/items/item_registry_source.h"
#include "shell/items/paper_doll_registry.h"
#include "support/error_matchers.h"
#include "support/release/sample_release.h"

namespace vuldo {
namespace {

namespace Dolls = VuldoPaperDollPresentationRegistryV01;

// The source is a callable that takes a registry name and gives back an optional. The catalogue
// and the loot profiles are both loaded through the one source, and an unknown name has to come
// back as an empty optional.
TEST(ItemSources, TheSampleContentAnswersBothRegistries) {
  testing::ActivatedSample sample;
  const VuldoItemPrismAdapterV01::RegistrySource source = ContentItemRegistrySource(sample.Context());
  const VuldoItemCatalogV01 catalog = VuldoItemPrismAdapterV01::LoadCatalog(source);
  EXPECT_FALSE(catalog.Definitions().empty());
  EXPECT_FALSE(VuldoItemPrismAdapterV01::LoadCreatureLootProfiles(source).Profiles.empty());
  // A registry that the content does not route is none, not an error.
  EXPECT_FALSE(source("VULDO_NO_SUCH_REGISTRY_V01").has_value());
}

TEST(ItemSources, TheSampleHoldsEveryPictureOfTheDoll) {
  testing::ActivatedSample sample;
  VuldoClassicUiResourcesV01 resources(std::make_shared<VuldoHydratedGameStartAssetsV01>());
  resources.Load();
  EXPECT_EQ(resources.FrameCount(Dolls::MaleEquipmentSource), Dolls::EquipmentFrameCount);
  EXPECT_EQ(resources.FrameCount(Dolls::FemaleEquipmentSource), Dolls::EquipmentFrameCount);
  EXPECT_NO_THROW(Dolls::Validate(resources));
}

// Validate is driven into two different failures, and the first source is then completed to show
// that the missing frame was the sole cause.
TEST(ItemSources, AnEquipmentFamilyShortOfAFrameIsRefused) {
  // The four colours are the 2 by 2 pixels of a dummy picture, as the name is what matters here.
  const auto picture = [](std::string name) {
    return VuldoClassicPictures::FromBottomUp(std::move(name), 2, 2, std::vector<VuldoColor32>(4));
  };
  const auto source = std::make_shared<VuldoMemoryPictureSourceV01>();
  // The family is a C string, so it is wrapped in std::string to compare text instead of pointers.
  // The {:02} pads the number, so frame 7 of the first family is named 0EQUIP__texture-07.
  for (const char* family : {"0EQUIP", "1EQUIP"})
    for (int frame = 0; frame < Dolls::EquipmentFrameCount; ++frame)
      if (!(family == std::string("1EQUIP") && frame == 42))
        source->AddPicture(picture(fmt::format("{}__texture-{:02}", family, frame)));
  // With all the garments present, frame 42 of 1EQUIP is the one thing lacking.
  for (const char* garment : {"MSSHIRT", "MPANTS", "FSSHIRT", "FPANTS", "0SLVHELM", "1SLVHELM"})
    source->AddPicture(picture(garment));
  VuldoClassicUiResourcesV01 resources(source);
  resources.Load();
  EXPECT_VULDO_ERROR(Dolls::Validate(resources), ErrorKind::InvalidOperation,
                     "Original male/female paper-doll frame families are incomplete.");
  // The resources share this source, but the added picture is picked up by loading again before
  // the second Validate.
  source->AddPicture(picture("1EQUIP__texture-42"));
  resources.Load();
  EXPECT_NO_THROW(Dolls::Validate(resources));
  // A garment without its picture is named.
  const auto bare = std::make_shared<VuldoMemoryPictureSourceV01>();
  // Both families are whole this time, so the check gets as far as the garments. All six are
  // absent and the error names MSSHIRT.
  for (const char* family : {"0EQUIP", "1EQUIP"})
    for (int frame = 0; frame < Dolls::EquipmentFrameCount; ++frame)
      bare->AddPicture(picture(fmt::format("{}__texture-{:02}", family, frame)));
  VuldoClassicUiResourcesV01 undressed(bare);
  undressed.Load();
  EXPECT_VULDO_ERROR(Dolls::Validate(undressed), ErrorKind::InvalidOperation,
                     "Missing original paper-doll source asset MSSHIRT.");
}

}  // namespace
}  // namespace vuldo
