// The fixed layout of the equipment screen and the loot pop-up, and the geometry the shell hit-tests with.
//
// Logical coordinates of the 320×200 screen. Inside the equipment list the row under a point is first +
// (y − 56) / 10, inside the loot list first + (y − 34) / 9, with the first visible row that the drawing uses.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "base/geometry/native_rect.h"
#include "classic_ui/color.h"

namespace vuldo {

// One row of a list: a left text, an optional right-aligned text (a price, a count), one colour for both.
struct VuldoClassicInventoryLineV02 {
  VuldoClassicInventoryLineV02(std::string text, VuldoColor32 color, std::string right_text = {},
                               std::optional<std::string> figures = std::nullopt)
      : Text(std::move(text)), Color(color), RightText(std::move(right_text)), Figures(std::move(figures)) {}

  std::string Text;
  VuldoColor32 Color;
  // Blank means none.
  std::string RightText;
  // On a piece's row, the end of `Text` after its name, perhaps empty: count, condition, charges, a repair's
  // days. A piece's row too long for its column cuts its name and keeps these whole; any other row loses
  // whole words from its end.
  std::optional<std::string> Figures;

  bool operator==(const VuldoClassicInventoryLineV02&) const = default;
};

namespace VuldoClassicInventoryLayoutV01 {

inline constexpr std::int32_t InventoryVisibleRows = 7;
inline constexpr VuldoNativeRectV01 InventoryListRectangle{8, 54, 154, 71};
// The left control scrolls down, the right one up.
inline constexpr VuldoNativeRectV01 InventoryScrollDownRectangle{7, 126, 24, 14};
inline constexpr VuldoNativeRectV01 InventoryScrollUpRectangle{139, 126, 24, 14};
inline constexpr VuldoNativeRectV01 InventoryDetailRectangle{8, 145, 154, 31};
inline constexpr VuldoNativeRectV01 InventoryEquipmentButtonRectangle{51, 38, 65, 12};
inline constexpr VuldoNativeRectV01 InventoryFavoriteButtonRectangle{35, 127, 102, 12};
// The targets of the three buttons along the foot: "Exit", "Spells", and "Drop" (or "Details" in the
// spellbook). They reach the screen's edges; each button's face lies inside its target, with the panel's
// frame and the buttons' tray round it and the tray's plain ground between one face and the next.
inline constexpr VuldoNativeRectV01 InventoryExitButtonRectangle{0, 180, 57, 20};
inline constexpr VuldoNativeRectV01 InventorySpellsButtonRectangle{57, 180, 57, 20};
inline constexpr VuldoNativeRectV01 InventoryThirdButtonRectangle{114, 180, 57, 20};
constexpr VuldoNativeRectV01 InventoryFootButtonFace(const VuldoNativeRectV01& target) {
  return {target.X + 4, target.Y + 1, target.Width - 8, target.Height - 5};
}
inline constexpr std::int32_t LootVisibleRows = 7;
inline constexpr std::int32_t LootRowHeight = 9;
inline constexpr VuldoNativeRectV01 LootPopupRectangle{56, 10, 200, 100};
inline constexpr VuldoNativeRectV01 LootListRectangle{85, 34, 163, 63};
inline constexpr VuldoNativeRectV01 LootScrollUpRectangle{65, 19, 9, 9};
inline constexpr VuldoNativeRectV01 LootScrollDownRectangle{65, 92, 9, 9};

inline constexpr VuldoColor32 SheetText{199, 199, 199, 255};
inline constexpr VuldoColor32 SheetChoice{190, 113, 0, 255};
inline constexpr VuldoColor32 LootText{211, 142, 0, 255};
inline constexpr VuldoColor32 EnhancedPanelBorder{144, 116, 72, 255};
inline constexpr VuldoColor32 EnhancedPanelBackground{41, 35, 27, 255};

// Where each of the seven armour regions prints its rating, in the rules' region order.
inline constexpr std::array<VuldoClassicPointV01, 7> MaleRegionalArmorRatingPositions{
    {{200, 51}, {178, 74}, {198, 117}, {290, 35}, {206, 35}, {205, 21}, {217, 154}}};
inline constexpr std::array<VuldoClassicPointV01, 7> FemaleRegionalArmorRatingPositions{
    {{200, 51}, {207, 70}, {198, 117}, {290, 35}, {206, 35}, {205, 21}, {197, 149}}};

// Over the figure, the words that say what its seven numbers are. Each counts the body's agility as well as
// the armor on that part, so that a bare part of a nimble body rates below 10, and each piece of armor lowers
// it: a smaller number is the better guard. The caption gives that scale, since a "+8" on bare skin reads as
// a bonus without it, and names no bare figure, which agility moves. It fills the right half of the screen
// from the list's edge at x 171, on the bottom rows under the figure's feet, where no helm, head or piece of
// armour reaches.
inline constexpr std::string_view ArmorRatingCaption = "Armor rating: less is better";
inline constexpr std::int32_t ArmorRatingCaptionCentreX = 246;
inline constexpr std::int32_t ArmorRatingCaptionY = 189;

// The male table.
const std::array<VuldoClassicPointV01, 7>& RegionalArmorRatingPositions();
// Points of armour contribution that lower a regional rating by one.
inline constexpr std::int32_t ArmorContributionPerRatingPoint = 5;
// 10 − (agility defence + equipment contribution) / 5, truncated toward zero.
std::int32_t OriginalRegionalArmorRating(std::int32_t agility_defense, std::int32_t equipment_contribution);
// The first row of the equipment list when `selected` is chosen: the selection sits fourth when it can.
std::int32_t InventoryFirstVisibleRow(std::int32_t selected, std::int32_t count);
std::int32_t LootFirstVisibleRow(std::int32_t selected, std::int32_t count);
// True outside the pop-up.
bool ShouldDismissLootPopup(VuldoClassicPointV01 point);

}  // namespace VuldoClassicInventoryLayoutV01
}  // namespace vuldo
