// A screen context over the small classic sources, for the tests of the screen families.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "classic_fixture.h"
#include "classic_ui/screen_context.h"

namespace vuldo::testing {

class ScreenTest : public ::testing::Test {
 protected:
  // Adds pictures to `Pictures`, then `Build` once.
  void Build() {
    Source = Sources.Source();
    for (const VuldoClassicPicture& picture : Pictures) Source->AddPicture(picture);
    Compositor.emplace(*Source, nullptr);
    Resources.emplace(Source);
    Resources->Load();
    Context.emplace(*Compositor, *Resources, Focus);
  }
  VuldoClassicLogicalCanvasV01& Canvas() { return Compositor->Canvas(); }
  VuldoColor32 At(int x, int y) { return Canvas().LogicalPixel(x, y); }
  // Whether any pixel of the rectangle has the colour.
  bool Shows(const VuldoNativeRectV01& rect, const VuldoColor32& color) {
    for (int y = rect.Y; y < rect.YMax(); ++y)
      for (int x = rect.X; x < rect.XMax(); ++x)
        if (At(x, y) == color) return true;
    return false;
  }

  ClassicSources Sources;
  std::vector<VuldoClassicPicture> Pictures;
  std::shared_ptr<VuldoMemoryPictureSourceV01> Source;
  std::optional<VuldoClassicCompositorV01> Compositor;
  std::optional<VuldoClassicUiResourcesV01> Resources;
  VuldoKeyboardMenuFocusV01 Focus;
  std::optional<VuldoClassicScreenContextV01> Context;
};

}  // namespace vuldo::testing
