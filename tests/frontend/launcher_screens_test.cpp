// The launcher's pages drawn over the sample world's own pictures.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "base/files/files.h"
#include "base/png/png_writer.h"
#include "classic_ui/hydrated_assets.h"
#include "classic_ui/memory_picture_source.h"
#include "classic_ui/renderer.h"
#include "classic_ui/screens/dialogue_screens.h"
#include "engine/input/input_state.h"
#include "engine/platform/preferences.h"
#include "frontend/input/input_router.h"
#include "frontend/launcher/launcher.h"
#include "frontend/launcher/settings_files.h"
#include "support/release/sample_release.h"
#include "support/temp_dir.h"

namespace vuldo {
namespace {

// Writes a picture only when the variable names a folder, so that an ordinary run leaves no files
// behind. The canvas's pixels are copied for the picture, and the canvas stays as it was for the
// checks that follow.
void Shot(const VuldoClassicLogicalCanvasV01& canvas, const std::string& name) {
  const char* folder = std::getenv("VULDO_SCREENS_SHOTS");
  if (folder == nullptr) return;
  const VuldoClassicPicture shot = VuldoClassicPictures::FromBottomUp(
      name, 320, 200, std::vector<VuldoColor32>(canvas.Pixels().begin(), canvas.Pixels().end()));
  WriteFile(std::filesystem::path(folder) / (name + ".png"), EncodePicturePng(*shot));
}

TEST(LauncherScreens, EveryPageIsAMenuOnBlackAndAClickActsOnItsRow) {
  // Set up before the resources are loaded, because they take their pictures from the sample
  // world.
  testing::ActivatedSample sample;
  auto resources =
      std::make_shared<VuldoClassicUiResourcesV01>(std::make_shared<VuldoHydratedGameStartAssetsV01>());
  resources->Load();
  VuldoClassicGameStartRendererV01 renderer(resources);
  vuldo::testing::TempDirectory folder;
  VuldoGameSettingsV01 settings;
  engine::Preferences preferences(folder / "preferences");
  VuldoSettingsFilesV01 files(folder.Path());
  std::string data_path = "/games/copy";
  // The launcher works through these pointers, so the objects are declared ahead of it and outlive
  // it. A setting stepped on a page therefore shows directly in `settings` further down.
  VuldoLauncherServicesV01 services{&settings, &preferences, &files, &data_path};
  VuldoLauncherV01 launcher(std::move(services));
  launcher.Open(false);

  for (const auto page : {"Display", "Controls", "Audio", "Rebinding", "Data", "Mods"}) {
    SCOPED_TRACE(page);
    // Back to the home page with its first row selected, since the round before ended on another
    // page.
    launcher.Open(false);
    // The walk below stops only on a match, so each name in the list must be the exact text of a
    // home row.
    const auto rows = launcher.Rows();
    while (rows[static_cast<std::size_t>(launcher.Selected())] != page) launcher.Move(1);
    launcher.Activate(0);
    ASSERT_NO_THROW(launcher.Compose(renderer));
    const auto& canvas = renderer.Compositor().Canvas();
    EXPECT_EQ(canvas.LogicalPixel(0, 0), (VuldoColor32{0, 0, 0, 255})) << "the corners stay black";
    // Counts the pixels that differ from opaque black, out of 320 x 200 = 64000. The limit tells a
    // drawn menu from an empty canvas without fixing its looks.
    std::int32_t lit = 0;
    for (std::int32_t y = 0; y < 200; ++y)
      for (std::int32_t x = 0; x < 320; ++x)
        lit += canvas.LogicalPixel(x, y) != VuldoColor32{0, 0, 0, 255} ? 1 : 0;
    EXPECT_GT(lit, 2000) << "the menu is drawn";
    Shot(canvas, std::string("launcher-") + page);
  }

  // A left click on the second row of the home page opens Display.
  launcher.Open(false);
  launcher.Compose(renderer);
  // A second menu over the same boxes, used only to work out where the launcher's rows lie.
  VuldoClassicDialogueScreensV01 menu(renderer.Screens().Boxes());
  const auto rows = launcher.Rows();
  const VuldoNativeRectV01 row = menu.ServiceMenuChoiceRectangle(launcher.Title(), rows, 1, 0);
  // A width of 0 means that the row is not on the page shown, so there would be nothing to click.
  ASSERT_GT(row.Width, 0);
  VuldoClassicEventV01 click{.Kind = VuldoClassicEventKindV01::MouseDown,
                             .X = static_cast<float>(row.X + row.Width / 2),
                             .Y = static_cast<float>(row.Y + row.Height / 2)};
  // The launcher handles a click while it draws: the event waits in the pass until Compose finds
  // the row beneath it. With the screen at the canvas's own 320 x 200, mouse and canvas positions
  // are the same.
  auto& pass = renderer.Input().Pass();
  pass.Event = &click;
  pass.ScreenWidth = 320;
  pass.ScreenHeight = 200;
  pass.MouseX = click.X;
  pass.MouseY = click.Y;
  launcher.Compose(renderer);
  // Taken out after one Compose, so that a later drawing does not act on the same click again.
  pass.Event = nullptr;
  EXPECT_EQ(launcher.Page(), VuldoLauncherPageV01::Display);

  // The paging row turns the page with the mouse: its right half on, its left half back.
  launcher.Open(false);
  // The first page of the list ends with row 5, so there must be a seventh row for the paging to
  // reach.
  ASSERT_GT(launcher.Rows().size(), 6U);
  const VuldoNativeRectV01 pager = menu.CitizenDialoguePageRectangle(launcher.Title(), launcher.Rows());
  ASSERT_GT(pager.Width, 0);
  // The order matters: the click near the right edge goes on to row 6, the first of the second
  // page, and only then has the left one a page to go back to, landing on row 0.
  for (const auto& [x, selected] : {std::pair{pager.X + pager.Width - 4, 6}, {pager.X + 4, 0}}) {
    click = {.Kind = VuldoClassicEventKindV01::MouseDown,
             .X = static_cast<float>(x),
             .Y = static_cast<float>(pager.Y + pager.Height / 2)};
    pass.Event = &click;
    pass.MouseX = click.X;
    pass.MouseY = click.Y;
    launcher.Compose(renderer);
    pass.Event = nullptr;
    EXPECT_EQ(launcher.Selected(), selected);
    EXPECT_EQ(launcher.Page(), VuldoLauncherPageV01::Home) << "the page turned; no row was chosen";
  }

  // The keys do as the paging row: right on a row that opens a page turns the list on, left turns it back,
  // and neither opens the page; on a setting's row they step the setting.
  engine::InputState keys;
  InputRouter router(keys);
  std::int64_t frame = 0;
  const auto press = [&](const char* key) {
    // The keys are let go between two beginnings: the release makes the same key a new press next
    // time, and the second beginning clears the edges the release left behind.
    keys.BeginFrame();
    keys.ReleaseAll();
    keys.BeginFrame();
    keys.OnKeyDown(engine::KeyFromName(key), false);
    router.BeginFrame(++frame, 1.0 / 60, settings, VuldoBindingContextV01::Menu);
    launcher.HandleInput(router, keys);
    launcher.Compose(renderer);
  };
  launcher.Open(false);
  press("Down");
  ASSERT_EQ(launcher.Rows()[static_cast<std::size_t>(launcher.Selected())], "Display");
  // Right goes from row 1 straight to row 6, the top of the next page, not to the next row.
  press("Right");
  EXPECT_EQ(launcher.Page(), VuldoLauncherPageV01::Home);
  EXPECT_EQ(launcher.Selected(), 6);
  press("Left");
  EXPECT_EQ(launcher.Page(), VuldoLauncherPageV01::Home);
  EXPECT_EQ(launcher.Selected(), 0);
  // Needed again, because Left came back to row 0 and not to Display, where the walk had started.
  press("Down");
  press("Return");
  ASSERT_EQ(launcher.Page(), VuldoLauncherPageV01::Display);
  const VuldoHudProfileV01 hud = settings.HudProfile;
  press("Right");
  EXPECT_NE(settings.HudProfile, hud);
  EXPECT_EQ(launcher.Page(), VuldoLauncherPageV01::Display);

  // A notice wider than the menu is wrapped over several rows under the first, on the first page of the home
  // menu; a click on its second row dismisses it.
  launcher.Open(false);
  const std::string notice =
      "This copy's release description lacks what it needs for story dungeons, quests and classic save "
      "import, so it plays without them.";
  launcher.SetNotice(notice);
  // The notice takes a place of its own in the list, as the second row, and pushes the others down
  // by one.
  const auto home = launcher.Rows();
  while (launcher.Rows()[static_cast<std::size_t>(launcher.Selected())] != notice) launcher.Move(1);
  // Wrapped here in the font and to the width the menu uses, so that the lines match those drawn.
  const auto wrapped =
      VuldoClassicLogicalCanvasV01::WrappedLines(renderer.Compositor().Font("VULDOFNT"), notice, 232);
  ASSERT_GE(wrapped.size(), 3U);
  ASSERT_EQ(home[1], notice);
  // Rebuilds the list as it appears on the screen, one entry for each drawn line. With three lines
  // the notice fills entries 1 to 3, and what was row 2 becomes entry 4.
  std::vector<std::string> shown(home.begin(), home.end());
  shown.erase(shown.begin() + 1);
  shown.insert(shown.begin() + 1, wrapped.begin(), wrapped.end());
  const std::int32_t notice_row = 1;
  for (std::size_t line = 0; line < wrapped.size(); ++line)
    EXPECT_GT(menu.ServiceMenuChoiceRectangle(launcher.Title(), shown,
                                              notice_row + static_cast<std::int32_t>(line), 0)
                  .Width,
              0)
        << "line " << line << " of the notice is not on the first page";
  // The last argument is the selected row, which settles the page that is laid out. The launcher's
  // selection rests on the notice, so the rectangle is measured on that same page.
  const VuldoNativeRectV01 second =
      menu.ServiceMenuChoiceRectangle(launcher.Title(), shown, notice_row + 1, notice_row);
  ASSERT_GT(second.Width, 0) << "the notice's second row is on the page of its first";
  launcher.Compose(renderer);
  click = {.Kind = VuldoClassicEventKindV01::MouseDown,
           .X = static_cast<float>(second.X + second.Width / 2),
           .Y = static_cast<float>(second.Y + second.Height / 2)};
  pass.Event = &click;
  pass.MouseX = click.X;
  pass.MouseY = click.Y;
  launcher.Compose(renderer);
  pass.Event = nullptr;
  // The click fell on a continuation line, which is no row of its own in Rows(); it must count as
  // a click on the notice as a whole.
  EXPECT_EQ(launcher.Notice(), "");
}

}  // namespace
}  // namespace vuldo
