#include "shell/window_settings.h"

#include <gtest/gtest.h>

namespace vuldo {
namespace {

using Change = WindowSettingsSync::Change;
using Window = WindowSettingsSync::WindowState;

TEST(WindowSettingsSync, TheLauncherMovesTheWindowAndAHandResizeMovesTheSettings) {
  VuldoGameSettingsV01 settings;
  settings.Width = 1280;
  settings.Height = 800;
  WindowSettingsSync sync(settings);
  EXPECT_EQ(sync.Step(settings, Window{false, {1280, 800}}), Change{}) << "they agree";

  // Resized by hand: the Display page's WINDOW follows, and the window is left alone.
  EXPECT_EQ(sync.Step(settings, Window{false, {1920, 1080}}), Change{});
  EXPECT_EQ(settings.Width, 1920);
  EXPECT_EQ(settings.Height, 1080);
  EXPECT_EQ(sync.Step(settings, Window{false, {100, 50}}), Change{});
  EXPECT_EQ(settings.Width, VuldoGameSettingsV01::MinimumWidth) << "no smaller than the settings allow";
  EXPECT_EQ(settings.Height, VuldoGameSettingsV01::MinimumHeight);

  // Stepped on the page: the window is resized once, even before it has taken the new size.
  settings.Width = 1600;
  settings.Height = 900;
  EXPECT_EQ(sync.Step(settings, Window{false, {320, 200}}),
            (Change{std::nullopt, engine::ScreenSize{1600, 900}}));
  EXPECT_EQ(sync.Step(settings, Window{false, {1600, 900}}), Change{});

  // Full screen: the window's display size is not the windowed size.
  settings.Fullscreen = true;
  EXPECT_EQ(sync.Step(settings, Window{false, {1600, 900}}), (Change{true, std::nullopt}));
  EXPECT_EQ(sync.Step(settings, Window{true, {2560, 1440}}), Change{});
  EXPECT_EQ(settings.Width, 1600);
  settings.Fullscreen = false;
  EXPECT_EQ(sync.Step(settings, Window{true, {2560, 1440}}), (Change{false, std::nullopt}));
  EXPECT_EQ(settings.Width, 1600) << "not while it still shows full screen";
}

}  // namespace
}  // namespace vuldo
