// The classic renderer: the one object through which the shell draws every classic screen. A thin front
// over the pieces that do the work: the screen input (the interface call, the compositor, the focus and the
// pointer), the screen context the screen families draw with, the classic HUD and the presenter.
//
// It is made once the interface pictures are loaded; the compositor's checks come first, then NEWPOP.IMG's.
// The water and lava frames come in through `SetLiquidFrames`, from the presentation groups. A film's frames
// are made one at a time with the next two prepared on the worker, and the single frames of a film are let go
// when another family is shown. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "classic_ui/hud/classic_hud.h"
#include "classic_ui/presenter.h"
#include "classic_ui/screen_context.h"
#include "classic_ui/screen_input.h"
#include "classic_ui/screens/automap_palette.h"
#include "classic_ui/screens/basic_screens.h"
#include "classic_ui/screens/map_screens.h"

namespace vuldo {

class VuldoClassicGameStartRendererV01 {
 public:
  static constexpr VuldoNativeRectV01 LootPopupRectangle{56, 10, 200, 100};

  // Invalid operation "NEWPOP.IMG must retain its exact 12-byte source header and 200x100 indexed payload."
  // for a missing or altered NEWPOP.IMG; the compositor's own errors come first.
  explicit VuldoClassicGameStartRendererV01(
      std::shared_ptr<VuldoClassicUiResourcesV01> resources,
      std::shared_ptr<const IVuldoTouchOverlayQueriesV01> overlay = nullptr,
      std::shared_ptr<IVuldoClassicModHooksV01> mods = nullptr);

  VuldoClassicScreenInputV01& Input() { return *input_; }
  VuldoClassicScreenContextV01& Screens() { return *screens_; }
  VuldoClassicPresenterV01& Presenter() { return *presenter_; }
  VuldoClassicHudV01& Hud() { return *hud_; }
  VuldoClassicMapScreensV01& Maps() { return *maps_; }
  VuldoClassicEnhancedHudV01& EnhancedHud() { return *enhanced_hud_; }
  VuldoClassicAutomapPaletteV01& AutomapPalette() { return *automap_palette_; }
  VuldoClassicCompositorV01& Compositor() { return input_->Compositor(); }
  VuldoKeyboardMenuFocusV01& KeyboardMenuFocus() { return input_->Focus(); }
  VuldoClassicViewportV01 Viewport() const { return input_->Viewport(); }
  // NEWPOP.IMG as checked: the 12-byte header and 200 × 100 indices.
  std::span<const std::uint8_t> LootPopupIndices() const { return loot_popup_indices_; }

  bool PixelationEnabled() const { return screens_->Boxes().PixelationEnabled(); }
  void SetPixelationEnabled(bool enabled) { screens_->Boxes().SetPixelationEnabled(enabled); }
  void SetLiquidFrames(std::vector<VuldoClassicPicture> water, std::vector<VuldoClassicPicture> lava) {
    hud_->SetLiquidFrames(std::move(water), std::move(lava));
  }

  void ComposeBlack() { screens_->ComposeBlack(); }
  void ComposeSource(std::string_view source_name) { screens_->ComposeSource(source_name); }
  void ComposeFrame(std::string_view source_name, std::int32_t frame);
  void ComposeMainMenu() { screens_->ComposeSource("MENU"); }
  void ComposeLoadMenu(const VuldoClassicLoadMenuV01& menu) {
    VuldoClassicBasicScreensV01::ComposeLoadMenu(*screens_, menu);
  }
  void HighlightControl(const VuldoNativeRectV01& rect) {
    VuldoClassicBasicScreensV01::HighlightControl(*screens_, rect);
  }

  bool TryPointer(VuldoClassicPointV01& point) const { return input_->TryPointer(point); }
  bool Click(const VuldoNativeRectV01& rect, VuldoClassicInputOwnershipV01* ownership = nullptr) {
    return input_->Click(rect, ownership);
  }
  bool TryConsumePointerDown(std::int32_t button, VuldoClassicInputOwnershipV01& ownership,
                             VuldoClassicPointV01& point) {
    return input_->TryConsumePointerDown(button, ownership, point);
  }

  void Present(engine::Painter& painter, engine::InputState& system, bool cursor_visible) {
    presenter_->Present(painter, system, cursor_visible);
  }
  void PresentGameplayOverlay(engine::Painter& painter, engine::InputState& system, bool cursor_visible) {
    presenter_->PresentGameplayOverlay(painter, system, cursor_visible);
  }
  // Invalid operation "WORLD_MAP_PRESENTATION_NOT_COMPOSED" before the world map was composed.
  void PresentWorldMap(engine::Painter& painter, engine::InputState& system) {
    presenter_->PresentWorldMap(painter, system, maps_->WorldMapPresentationFrame());
  }

 private:
  std::shared_ptr<VuldoClassicUiResourcesV01> resources_;
  std::unique_ptr<VuldoClassicScreenInputV01> input_;
  std::unique_ptr<VuldoClassicScreenContextV01> screens_;
  std::unique_ptr<VuldoClassicHudV01> hud_;
  std::unique_ptr<VuldoClassicPresenterV01> presenter_;
  std::unique_ptr<VuldoClassicAutomapPaletteV01> automap_palette_;
  std::unique_ptr<VuldoClassicMapScreensV01> maps_;
  std::unique_ptr<VuldoClassicEnhancedHudV01> enhanced_hud_;
  std::vector<std::uint8_t> loot_popup_indices_;
  std::string last_film_;
};

}  // namespace vuldo
