// The two HUD layouts beside the classic bar. ClassicEnhanced spreads the bar over the screen in three
// pieces and fills the two gaps with panels of its own, drawn into a second logical canvas: a quick list of
// items, spells or favourites with tabs and paging (left gap) and a small map around the player (right gap).
// ModernMinimal shows only the status cluster and the compass over a full-screen world; it is presented by
// `VuldoClassicPresenterV01::PresentModernMinimalHud`.
//
// The shell owns the lists, the tab and the selections, and an automap projection around the player. The
// small map's palette is the automap's; once preparing it failed, the panel says "No map" for the rest of
// the renderer's life. Main thread, interface pass only.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "classic_ui/hud/presentation_geometry.h"
#include "classic_ui/logical_canvas.h"
#include "classic_ui/screen_input.h"
#include "classic_ui/screens/automap_palette.h"

namespace vuldo {

struct VuldoEnhancedHudEntryV01 {
  // For an item row; empty otherwise.
  std::string ItemInstanceId;
  // For a spell row.
  std::optional<std::uint8_t> SpellId;
  std::string Label;
  // Right-aligned: "E" for an equipped item, the casting cost of a spell.
  std::string Status;
  bool Favorite = false;
  // Equipped, or the selected spell.
  bool Active = false;
  bool Available = false;

  bool operator==(const VuldoEnhancedHudEntryV01&) const = default;
};

enum class VuldoEnhancedHudActionV01 : std::int32_t {
  None = 0,
  Equipment = 1,
  Automap = 2,
  PreviousSpells = 3,
  NextSpells = 4,
  Favorite = 5,
  ItemsTab = 6,
  MagicTab = 7,
  FavoritesTab = 8,
  Spell0 = 10,
  Spell1 = 11,
  Spell2 = 12,
  Spell3 = 13,
};

// What the enhanced panels show in one pass.
struct VuldoEnhancedHudViewV01 {
  std::vector<VuldoEnhancedHudEntryV01> Entries;
  std::int32_t Tab = 0;
  // Inside `Entries` when it is not empty.
  std::int32_t Selected = 0;
  std::shared_ptr<const VuldoAutomapProjectionV02> Map;
  float PlayerCellX = 0.0f;
  float PlayerCellY = 0.0f;
  std::int32_t Facing = 0;
  bool CursorVisible = false;
};

class VuldoClassicEnhancedHudV01 {
 public:
  static constexpr VuldoColor32 EnhancedPanelBackground{41, 35, 27, 255};
  static constexpr VuldoColor32 EnhancedPanelBorder{144, 116, 72, 255};
  static constexpr VuldoColor32 EnhancedFog{21, 20, 18, 255};
  static constexpr VuldoColor32 EnhancedGround{183, 157, 114, 255};
  static constexpr VuldoColor32 Selection{73, 57, 30, 255};
  static constexpr VuldoColor32 Unavailable{128, 126, 117, 255};
  static constexpr VuldoColor32 PlayerMarker{235, 44, 25, 255};
  static constexpr VuldoColor32 SheetText{199, 199, 199, 255};
  static constexpr VuldoColor32 LootText{211, 142, 0, 255};
  // Where the cursor is stamped in the panels' canvas, to be drawn at the mouse.
  static constexpr VuldoClassicPointV01 CursorStamp{0, 80};

  VuldoClassicEnhancedHudV01(VuldoClassicScreenInputV01& input, VuldoClassicAutomapPaletteV01& palette)
      : input_(input), palette_(palette) {}

  static std::int32_t EnhancedPanelColumns(const VuldoGameplayPresentationGeometryV01& geometry,
                                           const VuldoViewportRectangleV01& panel);
  static VuldoViewportRectangleV01 EnhancedPanelDestination(
      const VuldoGameplayPresentationGeometryV01& geometry, const VuldoViewportRectangleV01& panel);
  static VuldoEnhancedHudActionV01 EnhancedHudActionAt(const VuldoGameplayPresentationGeometryV01& geometry,
                                                       float client_x, float client_y);
  static void EnhancedPanel(VuldoClassicLogicalCanvasV01& canvas, const VuldoNativeRectV01& rect);

  // Draws both panels into the panels' canvas; nothing without the enhanced HUD or outside a render event.
  // True when the cursor was stamped for the presenter to draw at the mouse.
  bool ComposeEnhancedPanels(const VuldoGameplayPresentationGeometryV01& geometry,
                             const VuldoEnhancedHudViewV01& view);
  // Created on first use.
  VuldoClassicLogicalCanvasV01* Canvas() const { return canvas_.get(); }
  bool PaletteUnavailable() const { return palette_unavailable_; }

 private:
  void DrawList(std::int32_t columns, const VuldoEnhancedHudViewV01& view);
  void DrawSmallMap(std::int32_t columns, const VuldoEnhancedHudViewV01& view);

  VuldoClassicScreenInputV01& input_;
  VuldoClassicAutomapPaletteV01& palette_;
  std::unique_ptr<VuldoClassicLogicalCanvasV01> canvas_;
  bool palette_unavailable_ = false;
};

}  // namespace vuldo
