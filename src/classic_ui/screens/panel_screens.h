// The remaining full-screen panels of play: the logbook with its pages of journal lines, the save and load
// list with its overwrite and delete prompts, the rest camp menu and the rest-hours prompt, the pause
// screen, the frames of quest cinematics and death sequences, and the preparation of a panel's pictures
// before it opens.
//
// The shell owns the journal, the slots and their labels, the rest state, the settings values and the
// timing; these operations draw them. Palette colours are entries of the default palette. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "classic_ui/hud/classic_hud.h"
#include "classic_ui/screen_context.h"
#include "classic_ui/screens/paper_doll.h"

namespace vuldo {

struct VuldoSourceJournalLineV01 {
  // Without its marker.
  std::string Text;
  // The line carried the special marker "&".
  bool Special = false;

  bool operator==(const VuldoSourceJournalLineV01&) const = default;
};

struct VuldoSourceJournalPageV01 {
  // At most 13.
  std::vector<VuldoSourceJournalLineV01> Lines;
  // More lines follow this page.
  bool HasMore = false;

  bool operator==(const VuldoSourceJournalPageV01&) const = default;
};

class VuldoClassicPanelScreensV01 {
 public:
  static constexpr VuldoNativeRectV01 JournalTextRectangle{30, 30, 260, 134};
  static constexpr VuldoNativeRectV01 JournalMoreRectangle{263, 160, 57, 40};
  static constexpr std::int32_t JournalRowsPerPage = 13;
  static constexpr std::uint8_t JournalTextPaletteIndex = 73;
  static constexpr std::uint8_t JournalSpecialTextPaletteIndex = 16;
  static constexpr std::uint8_t JournalEmptyTextPaletteIndex = 97;
  static constexpr std::uint8_t JournalMoreTextPaletteIndex = 15;
  static constexpr std::int32_t SaveSlotCount = 10;
  static constexpr std::int32_t SaveSlotCenterX = 160;
  static constexpr std::int32_t SaveSlotFirstCenterY = 8;
  static constexpr std::int32_t SaveSlotStepY = 14;
  static constexpr VuldoNativeRectV01 SaveLoadListRectangle{2, 2, 316, 139};
  static constexpr VuldoNativeRectV01 SaveOverwriteYesRectangle{105, 162, 105, 38};
  static constexpr VuldoNativeRectV01 SaveOverwriteNoRectangle{210, 162, 110, 38};
  static constexpr VuldoNativeRectV01 SaveActionSaveRectangle{0, 162, 80, 38};
  static constexpr VuldoNativeRectV01 SaveActionLoadRectangle{80, 162, 80, 38};
  static constexpr VuldoNativeRectV01 SaveActionDeleteRectangle{160, 162, 80, 38};
  static constexpr VuldoNativeRectV01 SaveActionExitRectangle{240, 162, 80, 38};
  static constexpr std::string_view RestCampFontId = "FONT_A";
  static constexpr std::string_view RestCampHeaderText = "CAMP OPTIONS";
  static constexpr std::string_view RestCampForAWhileText = "Camp for a while...";
  static constexpr std::string_view RestUntilFullyHealedText = "Until fully healed";
  static constexpr VuldoNativeRectV01 RestCampHeaderRectangle{82, 67, 155, 24};
  // The HUD's hit test owns the option rows; the menu is drawn where it tests.
  static constexpr VuldoNativeRectV01 RestCampForAWhileRectangle =
      VuldoClassicHudLayoutV01::RestCampForAWhileRectangle;
  static constexpr VuldoNativeRectV01 RestUntilFullyHealedRectangle =
      VuldoClassicHudLayoutV01::RestUntilFullyHealedRectangle;
  static constexpr std::uint8_t RestCampFillPaletteIndex = 110;
  static constexpr std::uint8_t RestCampTopPaletteIndex = 41;
  static constexpr std::uint8_t RestCampBottomPaletteIndex = 112;
  static constexpr std::uint8_t RestCampRightPaletteIndex = 87;
  static constexpr std::uint8_t RestCampRightBrightPaletteIndex = 86;
  static constexpr VuldoNativeRectV01 RestDurationModalRectangle{46, 58, 228, 32};
  static constexpr VuldoNativeRectV01 PauseSoundValueRectangle{42, 90, 25, 14};
  static constexpr VuldoNativeRectV01 PauseMusicValueRectangle{115, 90, 25, 14};
  static constexpr VuldoNativeRectV01 PauseSettingsButtonRectangle{162, 88, 145, 15};
  static constexpr VuldoColor32 SheetText{199, 199, 199, 255};
  static constexpr VuldoColor32 SheetChoice{190, 113, 0, 255};
  static constexpr VuldoColor32 EarlyDeathSubtitleColor{105, 174, 207, 255};

  explicit VuldoClassicPanelScreensV01(VuldoClassicScreenContextV01& context) : context_(context) {}

  // An entry loses a final " *", every other "*" breaks the line, and a wrapped line with "&" among its
  // first three characters is special and keeps what follows the "&". Thirteen lines a page.
  std::vector<VuldoSourceJournalPageV01> SourceJournalPages(std::span<const std::string> entries) const;
  void ComposeJournal(std::span<const std::string> entries, std::int32_t page_index);

  // The hit row of a slot; argument-out-of-range "slot" outside 0..9.
  static VuldoNativeRectV01 SaveSlotRectangle(std::int32_t slot);
  // The row of the answers and actions along the foot of the list, whose buttons reach from y 162 to the
  // screen's foot.
  static constexpr std::int32_t SaveLoadFootLabelY = 169;
  // The frame that marks a chosen answer or action along the foot of the list: three pixels in from its
  // button's sides, and round the labels' ink with four clear rows above it and below its shadow. Framed on
  // its whole button, a label sat at the frame's top.
  VuldoNativeRectV01 SaveLoadFrameRectangle(const VuldoNativeRectV01& button) const;
  // The keys' line, centred in the foot's box above the actions.
  static constexpr std::int32_t SaveLoadKeysY = 151;
  void DrawSaveLoadKeys(std::string_view text);
  // A pending delete hides the actions and the overwrite prompt.
  void ComposeSaveLoad(std::span<const std::string> slot_labels, std::int32_t selected_slot,
                       bool overwrite_pending, bool delete_pending, std::string_view delete_entry,
                       bool delete_rejected);
  void ComposeRestCampOptions();
  void ComposeRestDurationEntry(std::string_view entered_hours);
  // Over the current canvas; both values are limited to 0..100. It takes no detail value: the game has
  // no detail setting, so the pause panel would only ever pass 0.
  void ComposePause(std::int32_t sound_value, std::int32_t music_value);

  void ComposeQuestCinematic(std::string_view image_family, std::int32_t frame, std::string_view subtitle,
                             const VuldoColor32& subtitle_color);
  // Faded toward black by `fade_to_black` (0 to 1).
  void ComposeSourceDeath(std::string_view image_family, std::int32_t frame, std::string_view subtitle,
                          const VuldoColor32& subtitle_color, float fade_to_black);
  void ComposeEarlyDungeonDeath(std::int32_t frame, std::string_view subtitle, float fade_to_black);

  // What a panel shows while its pictures are read in: `text` in the middle of a black screen.
  void ComposePreparing(std::string_view text);
  // The pictures a panel draws, in order: true once all are ready, else preparation goes on. The automap
  // also needs its palette, which `automap_palette_ready` prepares and answers for; both are asked every
  // call. Panels without pictures of their own are ready at once.
  bool TryPrepareGameplayPanel(std::string_view panel_name, const VuldoPaperDollCompositionV01* paper_doll,
                               const std::function<bool()>& automap_palette_ready = {});
  static std::vector<VuldoClassicUiResourcesV01::FrameKey> GameplayPanelFrames(
      std::string_view panel_name, const VuldoPaperDollCompositionV01* paper_doll);

 private:
  VuldoColor32 Palette(std::uint8_t index) const { return context_.Compositor().DefaultPaletteColor(index); }
  void DrawRestCampRow(const VuldoNativeRectV01& rect, std::string_view text);

  VuldoClassicScreenContextV01& context_;
};

}  // namespace vuldo
