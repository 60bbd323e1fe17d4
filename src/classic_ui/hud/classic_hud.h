// The classic HUD: the 53-row bar composed into the logical canvas with the head, the three meters, the
// compass, the message history, the tooltip and the text boxes over the world view; its buttons' hit tests;
// the gameplay pointer's logical point; and the centred status pop-up of the notice panels.
//
// Composition draws into the canvas in render events only; the presenter then shows the bar, the compass
// and the boxes over the 3D view. The HUD remembers what its last composition put on screen (water or lava,
// the text boxes, the compass) for the presenter. Main thread only.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/geometry/native_rect.h"
#include "classic_ui/hud/presentation_geometry.h"
#include "classic_ui/mod_hooks.h"
#include "classic_ui/screen_input.h"

namespace vuldo {

enum class VuldoClassicHudActionV01 : std::int32_t {
  None = 0,
  Character = 1,
  ReadySheath = 2,
  Automap = 3,
  Steal = 4,
  Status = 5,
  Spellbook = 6,
  Journal = 7,
  Inventory = 8,
  Rest = 9,
  MessageScrollUp = 10,
  MessageScrollDown = 11,
};

// Of the gameplay status, what the HUD shows: the causes (0 diseased, 1 poisoned, 2 paralyzed, 3 cursed)
// and drunkenness.
struct VuldoClassicHudStatusV01 {
  bool Intoxicated = false;
  std::vector<std::uint8_t> CauseSubtypes;

  bool operator==(const VuldoClassicHudStatusV01&) const = default;
};

struct VuldoClassicHudInputV01 {
  std::string PlayerName;
  bool Female = false;
  std::int32_t RaceId = 0;
  std::int32_t PortraitIndex = 0;
  std::int32_t Health = 0;
  std::int32_t MaximumHealth = 0;
  std::int32_t FatigueStored = 0;
  std::int32_t MaximumFatigueStored = 0;
  std::int32_t Magicka = 0;
  std::int32_t MaximumMagicka = 0;
  std::int32_t FacingHeading = 0;
  // Oldest first; the shell passes at most the last five.
  std::vector<std::string> Messages;
  std::string Tooltip;
  std::int32_t MessageScrollOffset = 0;
  bool StealModeActive = false;
  std::string DescriptiveViewportText;
  std::string RestElapsedText;
  bool WaterPresentationActive = false;
  std::int32_t WaterPresentationFrame = 0;
  std::optional<VuldoClassicHudStatusV01> GameplayStatus;
  bool CompassVisible = true;
  std::string DiagnosticText;
  bool LavaPresentationActive = false;

  bool operator==(const VuldoClassicHudInputV01&) const = default;
};

namespace VuldoClassicHudLayoutV01 {
inline constexpr VuldoNativeRectV01 HudPortraitRectangle{14, 166, 40, 29};
inline constexpr VuldoNativeRectV01 HudFatigueRectangle{57, 168, 4, 26};
inline constexpr VuldoNativeRectV01 HudHealthRectangle{67, 168, 4, 26};
inline constexpr VuldoNativeRectV01 HudMagickaRectangle{77, 168, 4, 26};
inline constexpr VuldoNativeRectV01 HudCompassRectangle{141, 0, 38, 17};
inline constexpr VuldoNativeRectV01 HudCharacterButton{14, 166, 40, 29};
inline constexpr VuldoNativeRectV01 HudWeaponButton{88, 151, 29, 22};
inline constexpr VuldoNativeRectV01 HudAutomapButton{118, 151, 29, 22};
inline constexpr VuldoNativeRectV01 HudStealButton{147, 151, 29, 22};
inline constexpr VuldoNativeRectV01 HudStatusButton{177, 151, 29, 22};
inline constexpr VuldoNativeRectV01 HudSpellbookButton{88, 175, 29, 22};
inline constexpr VuldoNativeRectV01 HudJournalButton{118, 175, 29, 22};
inline constexpr VuldoNativeRectV01 HudInventoryButton{147, 175, 29, 22};
inline constexpr VuldoNativeRectV01 HudRestButton{177, 175, 29, 22};
inline constexpr VuldoNativeRectV01 HudMessageScrollUpButton{208, 150, 9, 9};
inline constexpr VuldoNativeRectV01 HudMessageScrollDownButton{208, 191, 9, 9};
inline constexpr VuldoNativeRectV01 HudMessageRectangle{220, 151, 92, 45};
inline constexpr VuldoNativeRectV01 WaterViewportRectangle{0, 47, 320, 100};
inline constexpr VuldoNativeRectV01 DescriptiveViewportTextRectangle{22, 20, 276, 52};
inline constexpr VuldoNativeRectV01 RestElapsedTextRectangle{0, 18, 320, 12};
// The rest's hours while the view's description shows: under the description's box, which covers their own
// place, so that neither is written over the other.
inline constexpr VuldoNativeRectV01 RestElapsedBelowDescriptionRectangle{
    RestElapsedTextRectangle.X, DescriptiveViewportTextRectangle.Y + DescriptiveViewportTextRectangle.Height,
    RestElapsedTextRectangle.Width, RestElapsedTextRectangle.Height};
inline constexpr VuldoNativeRectV01 OriginalDiagnosticRectangle{3, 3, 112, 20};
// The read-out while the view's description shows: its own box ends where the description's begins, so that
// the read-out carries no slice of the description's first line onto the screen.
inline constexpr VuldoNativeRectV01 OriginalDiagnosticAboveDescriptionRectangle{
    OriginalDiagnosticRectangle.X, OriginalDiagnosticRectangle.Y, OriginalDiagnosticRectangle.Width,
    DescriptiveViewportTextRectangle.Y - OriginalDiagnosticRectangle.Y};
inline constexpr VuldoNativeRectV01 RestCampForAWhileRectangle{82, 91, 155, 24};
inline constexpr VuldoNativeRectV01 RestUntilFullyHealedRectangle{82, 115, 155, 24};
inline constexpr VuldoClassicPointV01 StatusPopUpCenter{160, 73};
inline constexpr VuldoNativeRectV01 HudFrameRectangle{0, 147, 320, 53};
inline constexpr VuldoNativeRectV01 HudWorldRectangle{0, 0, 320, 147};
inline constexpr VuldoNativeRectV01 PlayerNameRectangle{17, 154, 65, 8};
inline constexpr VuldoNativeRectV01 TooltipRectangle{220, 190, 92, 8};
// The message box above the tooltip: while a tooltip shows, the history keeps to these rows.
inline constexpr VuldoNativeRectV01 HudMessageAboveTooltipRectangle{
    HudMessageRectangle.X, HudMessageRectangle.Y, HudMessageRectangle.Width,
    TooltipRectangle.Y - HudMessageRectangle.Y};
inline constexpr std::uint8_t HudStealActiveGoldPaletteIndex = 192;
inline constexpr std::uint8_t DescriptiveViewportTextPaletteIndex = 252;
inline constexpr std::uint8_t RestElapsedTextPaletteIndex = 62;
inline constexpr std::string_view RestElapsedTextFontId = "FONT_A";
inline constexpr std::string_view DescriptiveViewportTextFontId = "TEENYFNT";
}  // namespace VuldoClassicHudLayoutV01

class VuldoClassicHudV01 {
 public:
  static constexpr VuldoColor32 Black{0, 0, 0, 255};
  static constexpr VuldoColor32 Transparent{0, 0, 0, 0};
  static constexpr VuldoColor32 SheetText{199, 199, 199, 255};
  static constexpr VuldoColor32 SheetChoice{190, 113, 0, 255};
  static constexpr VuldoColor32 StatusPopUpText{251, 239, 77, 255};
  // Behind the lines of the descriptive text and of the rest's hours: the world view shows through it
  // darkened to under a third, so that the pale text reads over the brightest lit stone as over the darkest.
  static constexpr VuldoColor32 ViewportTextBacking{0, 0, 0, 176};
  // Behind the lines of the diagnostic read-out: its orange is a middle tone, which reads only over a ground
  // far darker than it, so the view shows through at under a tenth.
  static constexpr VuldoColor32 DiagnosticTextBacking{0, 0, 0, 232};

  // `mods` may be null.
  VuldoClassicHudV01(VuldoClassicScreenInputV01& input,
                     std::shared_ptr<IVuldoClassicModHooksV01> mods = nullptr);

  // The first-person water and lava frames, from the presentation groups. Invalid operation "WATERANI.RCI
  // requires five source 320x100 first-person viewport frames." unless the water frames are five of 320×100.
  void SetLiquidFrames(std::vector<VuldoClassicPicture> water, std::vector<VuldoClassicPicture> lava);
  const std::vector<VuldoClassicPicture>& ActiveLiquidFrames() const {
    return lava_visible_ ? lava_ : water_;
  }
  std::int32_t WaterPresentationFrameCount() const { return static_cast<std::int32_t>(water_.size()); }
  std::int32_t CurrentWaterPresentationFrame() const { return current_water_frame_; }
  // None for a negative index or one past the active frames.
  VuldoClassicPicture CurrentWaterPresentationTexture() const;

  // Draws only where the canvas does not show this input already: the same input again, over a canvas that
  // nothing drew on since, is left as it is (unless a mod is active, whose hooks compose each time).
  void ComposeHud(const VuldoClassicHudInputV01& hud);
  // The pop-up's rectangle, after clearing the canvas to transparent; argument "Source status pop-up text is
  // required." ("text") for a blank text.
  VuldoNativeRectV01 ComposeStatusPopUp(std::string_view text);

  // What the last composition showed.
  bool WaterViewportVisible() const { return water_visible_; }
  bool LavaViewportVisible() const { return lava_visible_; }
  bool CompassPresentationVisible() const { return compass_visible_; }
  // The water band and the visible text boxes, in that order.
  std::vector<VuldoNativeRectV01> HudViewportProjectionRectangles() const;
  // The visible text boxes over the modern-minimal world: descriptive, rest, diagnostic.
  std::vector<VuldoNativeRectV01> ModernMinimalViewportProjectionRectangles() const;

  // The logical point of the gameplay pointer over the bar; false above it.
  bool TryGameplayHudPointer(const VuldoGameplayPresentationGeometryV01& geometry,
                             VuldoClassicPointV01& point) const;
  static VuldoClassicHudActionV01 HudActionAt(VuldoClassicPointV01 point);
  static std::int32_t RestCampOptionAt(VuldoClassicPointV01 point);

  static std::int32_t SourceStatusFrame(std::int32_t health, std::int32_t maximum_health,
                                        const std::optional<VuldoClassicHudStatusV01>& status);
  static bool HasCause(const std::optional<VuldoClassicHudStatusV01>& status, std::uint8_t subtype);
  // The rows of the message box that a message fills, and the rows of a box `box_height` pixels high.
  std::int32_t MessageRows(std::string_view message) const;
  std::int32_t MessageBoxRows(
      std::int32_t box_height = VuldoClassicHudLayoutV01::HudMessageRectangle.Height) const;
  // The visible lines of the history, oldest first, joined by line feeds: as many as fit in `box_height`
  // rows of the message box.
  std::string SelectHudMessageHistory(
      const std::vector<std::string>& messages, std::int32_t scroll_offset,
      std::int32_t box_height = VuldoClassicHudLayoutV01::HudMessageRectangle.Height) const;
  void DrawMeter(const VuldoNativeRectV01& rect, std::int32_t current, std::int32_t maximum,
                 const VuldoColor32& color);
  void DrawCenteredInRectangle(const VuldoClassicBitmapFontV01& font, std::string_view text,
                               const VuldoNativeRectV01& rect, const VuldoColor32& color, bool shadow);
  // Of two shortcuts the screens share: fatigue in display units, and a health ratio limited to 0..1.
  static std::int32_t FatigueDisplay(std::int32_t stored);
  static float HealthRatio(std::int32_t current, std::int32_t maximum);

 private:
  void DrawViewTexts(const VuldoClassicHudInputV01& hud);
  // Where the rest's hours and the diagnostic read-out stand in the last composition.
  const VuldoNativeRectV01& RestElapsedRectangle() const;
  const VuldoNativeRectV01& DiagnosticRectangle() const;
  void DrawClipped(const VuldoClassicBitmapFontV01& font, std::string_view text,
                   const VuldoNativeRectV01& rect, const VuldoColor32& color);
  // Where `DrawCenteredInRectangle` starts the text: centred across and down the rectangle.
  static VuldoClassicPointV01 CenteredInRectangle(const VuldoClassicBitmapFontV01& font,
                                                  std::string_view text, const VuldoNativeRectV01& rect);

  VuldoClassicScreenInputV01& input_;
  std::shared_ptr<IVuldoClassicModHooksV01> mods_;
  std::vector<VuldoClassicPicture> water_;
  std::vector<VuldoClassicPicture> lava_;
  std::int32_t current_water_frame_ = -1;
  bool water_visible_ = false;
  bool lava_visible_ = false;
  bool compass_visible_ = true;
  bool descriptive_visible_ = false;
  bool rest_elapsed_visible_ = false;
  bool diagnostic_visible_ = false;
  // The input that the canvas shows, and the canvas's revision when it was drawn.
  std::optional<VuldoClassicHudInputV01> composed_;
  std::uint64_t composed_revision_ = 0;
};

}  // namespace vuldo
