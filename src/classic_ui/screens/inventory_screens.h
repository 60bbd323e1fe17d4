// The equipment screen in all its list modes (inventory, drop, use item, spellbook, container, service
// stock), the paper doll behind it, the seven regional armour ratings, the favourite toggle, and the small
// loot pop-up of a container or a corpse.
//
// The shell's panels decide which rows exist, what is selected and what the texts say; these operations
// draw them, every text in VULDOFNT with the one-pixel shadow unless said otherwise. Main thread only.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "classic_ui/screen_context.h"
#include "classic_ui/screens/inventory_layout.h"
#include "classic_ui/screens/paper_doll.h"

namespace vuldo {

class VuldoClassicInventoryScreensV01 {
 public:
  // `loot_popup_indices` is NEWPOP.IMG as the renderer checked it: the 12-byte header, then 200 × 100
  // indices; only the loot pop-up reads it.
  explicit VuldoClassicInventoryScreensV01(VuldoClassicScreenContextV01& context,
                                           std::span<const std::uint8_t> loot_popup_indices = {})
      : context_(context), loot_popup_indices_(loot_popup_indices) {}

  // Plain names, in `SheetText`.
  void ComposeInventory(std::span<const std::string> items, std::int32_t selected_row, std::string_view mode,
                        std::string_view selected_detail, const VuldoPaperDollCompositionV01* paper_doll,
                        std::optional<std::int32_t> player_level, std::optional<std::uint32_t> gold,
                        std::string_view character_name, const std::vector<std::int32_t>* regional_ratings);
  // `mode` is "INVENTORY", "DROP", "USEITEM", "SPELLBOOK", "CONTAINER" or "SERVICE"; only the last three
  // change what is drawn. With rows and a blank detail, the selected row must be one of them.
  void ComposeInventory(std::span<const VuldoClassicInventoryLineV02> lines, std::int32_t selected_row,
                        std::string_view mode, std::string_view selected_detail,
                        const VuldoPaperDollCompositionV01* paper_doll,
                        std::optional<std::int32_t> player_level, std::optional<std::uint32_t> gold,
                        std::string_view character_name, const std::vector<std::int32_t>* regional_ratings);
  // The service stock: no doll, name or ratings, the gold shown.
  void ComposeServiceInventory(std::span<const VuldoClassicInventoryLineV02> lines, std::int32_t selected_row,
                               std::string_view selected_detail, std::uint32_t available_gold,
                               std::optional<std::int32_t> player_level);
  // The left text of a list row as drawn from x 10: all of it when it fits, else cut by `ClipListRow`. It
  // keeps 150 pixels without a right text, else 112 beside the right text's column and as much of that column
  // as the right text leaves, up to a blank before it.
  static std::string ListRowText(const VuldoClassicBitmapFontV01& font,
                                 const VuldoClassicInventoryLineV02& line);
  // The doll on black: body, garments, head, then every layer in order.
  void ComposePaperDoll(const VuldoPaperDollCompositionV01& paper_doll);
  // The detail box of the service list, wrapped; in TEENYFNT when VULDOFNT would need more than 27 rows.
  void DrawServiceDetail(std::string_view detail);
  void DrawRightAligned(const VuldoClassicBitmapFontV01& font, std::string_view text,
                        const VuldoNativeRectV01& rect, const VuldoColor32& color, bool shadow);
  // Dimmed when not available. It is no keyboard target, so that a confirm reaches the selected row.
  void ComposeInventoryFavoriteToggle(bool favorite, bool available);
  void RegisterKeyboardMenuTarget(const VuldoNativeRectV01& rect) {
    context_.RegisterKeyboardMenuTarget(rect);
  }
  // Over a transparent canvas, so the world shows around it. Right texts are not drawn here. Argument-null
  // "lootPopupIndices" without the pop-up's picture.
  void ComposeLootPopup(std::span<const VuldoClassicInventoryLineV02> lines, std::int32_t selected_row);

 private:
  VuldoClassicScreenContextV01& context_;
  std::span<const std::uint8_t> loot_popup_indices_;
};

}  // namespace vuldo
