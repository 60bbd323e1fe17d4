// The classic screens over the sample world's own pictures, read lazily through its activated release.
#include <gtest/gtest.h>

#include <filesystem>

#include "base/files/files.h"
#include "base/png/png_writer.h"
#include "classic_ui/hydrated_assets.h"
#include "classic_ui/memory_picture_source.h"
#include "classic_ui/renderer.h"
#include "classic_ui/screens/creation_sheet_screens.h"
#include "content/ondemand/direct_request.h"
#include "newgame/character_creation.h"
#include "support/release/sample_release.h"
#include "support/temp_dir.h"

namespace vuldo {
namespace {

// Writes the canvas to the folder named by VULDO_SCREENS_SHOTS, when it is set, to look at.
void Shot(const VuldoClassicLogicalCanvasV01& canvas, const std::string& name) {
  const char* folder = std::getenv("VULDO_SCREENS_SHOTS");
  if (folder == nullptr) return;
  const VuldoClassicPicture shot = VuldoClassicPictures::FromBottomUp(
      name, 320, 200, std::vector<VuldoColor32>(canvas.Pixels().begin(), canvas.Pixels().end()));
  WriteFile(std::filesystem::path(folder) / (name + ".png"), EncodePicturePng(*shot));
}

struct SampleScreens {
  SampleScreens() {
    resources =
        std::make_shared<VuldoClassicUiResourcesV01>(std::make_shared<VuldoHydratedGameStartAssetsV01>());
    resources->Load();
    renderer = std::make_unique<VuldoClassicGameStartRendererV01>(resources);
  }

  testing::ActivatedSample sample;
  std::shared_ptr<VuldoClassicUiResourcesV01> resources;
  std::unique_ptr<VuldoClassicGameStartRendererV01> renderer;
};

TEST(SampleScreens, ComposeTheMainMenuFromTheCopysOwnPicture) {
  SampleScreens screens;
  EXPECT_TRUE(screens.resources->LazyDirectContent());
  screens.renderer->ComposeMainMenu();
  const VuldoClassicPicture menu = screens.resources->First("MENU");
  ASSERT_NE(menu, nullptr);
  ASSERT_EQ(menu->Width, 320);
  const auto& canvas = screens.renderer->Compositor().Canvas();
  for (const auto& [x, y] : {std::pair{0, 0}, {160, 100}, {319, 199}, {37, 151}})
    EXPECT_EQ(canvas.LogicalPixel(x, y), menu->At(x, y)) << x << "," << y;
  Shot(canvas, "main-menu");
}

TEST(SampleScreens, PointingAtAProvinceTintsExactlyItsMaskAndNamesItsRace) {
  SampleScreens screens;
  auto& compositor = screens.renderer->Compositor();
  auto& canvas = compositor.Canvas();
  screens.renderer->ComposeSource("VELMARRA");
  const std::vector<VuldoColor32> before = canvas.Snapshot();
  // The middle of the fourth province's bounds.
  EXPECT_EQ(screens.resources->RaceAtLogicalPoint({241.5f, 77.5f}), 3);
  EXPECT_EQ(compositor.RaceMap().RaceAt(241, 77), 3);
  canvas.DrawRaceMask(compositor.RaceMap(), 3, {255, 230, 41, 128});
  std::int32_t tinted = 0;
  for (std::int32_t y = 0; y < 200; ++y)
    for (std::int32_t x = 0; x < 320; ++x) {
      const bool changed = canvas.LogicalPixel(x, y) != before[VuldoClassicLogicalCanvasV01::Index(x, y)];
      ASSERT_EQ(changed, compositor.RaceMap().Contains(3, x, y)) << x << "," << y;
      tinted += changed ? 1 : 0;
    }
  EXPECT_GT(tinted, 3000);
  Shot(canvas, "race-map");
}

// Every race and class of the sample, rolled as creation rolls them, fits the sheet's fixed fields in the
// sample's own fonts.
TEST(SampleScreens, ComposeTheCreationSheetOfEveryRaceAndClass) {
  SampleScreens screens;
  const VuldoGlobalRpgRegistryV01 registry =
      VuldoGlobalRpgRegistryV01::LoadFromAuthenticatedArtifacts([&](std::string_view file) {
        return VuldoDirectContentRequestV01::RequireAsset(
                   screens.sample.Context(),
                   std::string(VuldoGlobalRpgRegistryV01::ArtifactFolder) + std::string(file))
            .ArtifactPath;
      });
  namespace creation = VuldoCharacterCreationRuntimeV01;
  VuldoClassicCreationSheetScreensV01 sheet(screens.renderer->Screens());
  const auto& canvas = screens.renderer->Compositor().Canvas();
  for (std::int32_t race = 0; race < 8; ++race)
    for (std::int32_t class_id = 0; class_id < 18; ++class_id) {
      SCOPED_TRACE(::testing::Message() << "race " << race << ", class " << class_id);
      VuldoCharacterCreationDraftV01 draft =
          creation::New(static_cast<std::uint32_t>(1000 + race * 18 + class_id));
      draft.Choice.Name = "Wenlowyn of the Marches";
      draft.Choice.RaceId = race;
      draft.Choice.ClassId = class_id;
      draft.Choice.SexVariant = (class_id % 2) == 1;
      draft.Choice.PortraitId = creation::PortraitId(race, draft.Choice.SexVariant, class_id % 10);
      creation::GenerateCandidate(registry, draft);
      sheet.ComposeCharacterSheet(draft, registry, true, class_id % 8);
      ASSERT_EQ(sheet.LastStatDrawTrace().size(), 17u);
      if (race == 3 && class_id == 6) Shot(canvas, "creation-sheet");
    }
  // CHARSTAT's own pixels frame the values, where they are not its colour key.
  const VuldoClassicPicture charstat = screens.resources->First("CHARSTAT");
  ASSERT_NE(charstat, nullptr);
  ASSERT_FALSE(charstat->At(100, 190).SameRgb(charstat->At(0, 0)));
  EXPECT_EQ(canvas.LogicalPixel(100, 190), charstat->At(100, 190));
}

TEST(SampleScreens, ComposeTheHudAndTheLoadMenu) {
  SampleScreens screens;
  VuldoClassicHudInputV01 hud;
  hud.PlayerName = "Aldwyn";
  hud.RaceId = 3;
  hud.PortraitIndex = 4;
  hud.Health = 30;
  hud.MaximumHealth = 40;
  hud.FatigueStored = 8000;
  hud.MaximumFatigueStored = 16384;
  hud.Magicka = 5;
  hud.MaximumMagicka = 20;
  hud.FacingHeading = 100;
  hud.Messages = {"You wake in a cold cell.", "The door is locked."};
  hud.Tooltip = "Automap";
  screens.renderer->Hud().ComposeHud(hud);
  const VuldoClassicPicture bar = screens.resources->First("P1");
  const auto& canvas = screens.renderer->Compositor().Canvas();
  EXPECT_EQ(canvas.LogicalPixel(300, 148), bar->At(300, 1));
  Shot(canvas, "hud");

  VuldoClassicLoadMenuV01 menu;
  menu.SlotLabels = {"Slot 1: Aldwyn, level 3", "Slot 2: empty"};
  menu.SelectedSlot = 0;
  menu.PrimaryLabel = "Load";
  menu.SecondaryLabel = "Back";
  menu.LeftFooter = "Saved 12 Frostfall";
  menu.ShowDelete = true;
  screens.renderer->ComposeLoadMenu(menu);
  Shot(canvas, "load-menu");
}

TEST(SampleScreens, ComposeTheAutomapAndAProvinceOfTheWorldMap) {
  SampleScreens screens;
  auto level = std::make_shared<VuldoAutomapProjectionV02>();
  level->DisplayName = "The Cellars \u2014 under the keep";
  level->MapWidth = level->MapHeight = 24;
  level->Zoom = 3.0f;
  level->PlayerCellX = level->PlayerCellY = 12;
  for (std::int32_t y = 8; y < 17; ++y)
    for (std::int32_t x = 8; x < 17; ++x) {
      VuldoAutomapProjectionCellV02 cell;
      cell.X = x;
      cell.Y = y;
      cell.RevealGrade = 21;
      const bool edge = x == 8 || x == 16 || y == 8 || y == 16;
      cell.Visual = edge ? VuldoAutomapCellVisualV02::Wall : VuldoAutomapCellVisualV02::Walkable;
      cell.MapWord = "0x0102";
      level->VisibleCells.push_back(cell);
    }
  level->Annotations.push_back({"a", 10 * 128, 10 * 128, "A locked chest"});
  VuldoClassicAutomapUiV01 ui;
  ui.SelectedNoteId = "a";
  screens.renderer->Maps().ComposeAutomap(level, ui);
  const auto& canvas = screens.renderer->Compositor().Canvas();
  // Scale 6: the origin cell is centred at (184, 34), so the player's cell (12, 12) is at (112, 106).
  EXPECT_EQ(canvas.LogicalPixel(112, 106), screens.renderer->AutomapPalette().AutomapPaletteColor(150));
  Shot(canvas, "automap");

  VuldoProvinceDefinitionV01 province;
  province.ProvinceIndex = 0;
  province.SourceName = "Corvath";
  province.SourceMapAsset = "CORVATH.IMG";
  VuldoWorldLocationDefinitionV02 town;
  town.SourceName = "Ashford";
  town.LocationClass = VuldoWorldLocationClassV02::Town;
  town.WorldX = 150;
  town.WorldY = 110;
  VuldoClassicWorldMapViewV01 view;
  view.State.State = VuldoWorldMapStateV01::LocationInformation;
  view.Province = &province;
  view.SelectedLocation = &town;
  view.VisibleLocations = {&town};
  view.InformationText = "A market town on the river.";
  view.SelectedButton = VuldoSourceWorldMapButtonV01::Travel;
  screens.renderer->Maps().ComposeWorldMap(view);
  EXPECT_EQ(screens.renderer->Maps().WorldMapPresentationFrame().size(), 64000u);
  Shot(canvas, "world-map");
}

}  // namespace
}  // namespace vuldo
