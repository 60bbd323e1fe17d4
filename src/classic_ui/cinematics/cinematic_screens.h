// The cinematic screens: a film frame or a still over black, the subtitle band with its pages, the card of
// a story location, and where the letterboxed 320×200 frame lies on the screen.
//
// Frames and stills are 320×200 pictures: the family runtime's texture or a still from the interface
// pictures. Composing draws only in a render event; pagination and the geometry are pure. Main thread only.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "classic_ui/cinematics/timeline.h"
#include "classic_ui/color.h"
#include "classic_ui/screen_context.h"
#include "classic_ui/viewport.h"

namespace vuldo {

// The largest 16:10 rectangle centred on the screen, floored.
class VuldoCinematicPresentationGeometryV01 {
 public:
  static constexpr float PresentationAspect = 1.6f;

  // Argument-out-of-range "clientWidth" below 1, else "clientHeight".
  VuldoCinematicPresentationGeometryV01(std::int32_t client_width, std::int32_t client_height);

  const VuldoViewportRectangleV01& ClientRect() const { return client_rect_; }

 private:
  VuldoViewportRectangleV01 client_rect_;
};

class VuldoClassicCinematicScreensV01 {
 public:
  static constexpr std::int32_t CinematicSubtitleCharactersPerLine = 60;
  static constexpr std::int32_t CinematicSubtitleLinesPerPage = 3;
  static constexpr std::int32_t CinematicSubtitleFirstLineY = 170;
  static constexpr std::int32_t CinematicSubtitleLineStep = 10;
  static constexpr VuldoNativeRectV01 CinematicSubtitleRectangle{0, 167, 320, 32};
  static constexpr VuldoColor32 VisionSubtitleColor = VuldoClassicInks::VisionSubtitle;
  static constexpr VuldoColor32 SheetChoice = VuldoClassicInks::SheetChoice;

  explicit VuldoClassicCinematicScreensV01(VuldoClassicScreenContextV01& context) : context_(context) {}

  // Black, then the frame at (0, 0) without a colour key. Argument "exactTexture" without one.
  void ComposeDirectCinematicTextureV07(const VuldoClassicPicture& texture);
  void ComposeApplicationStartupDirectIntroV07(const VuldoClassicPicture& frame);
  void ComposeApplicationStartupStillV07(const VuldoClassicPicture& still);
  // The direction is already in the uploaded frame; `closing` is not used.
  void ComposeNewGameStoryDirectScrollV07(const VuldoClassicPicture& frame, bool closing);
  void ComposeNewGameStoryStillV07(const VuldoClassicPicture& still);
  void ComposeGameStartPrisonVisionV07(const VuldoClassicPicture& frame, std::string_view subtitle_page);

  // Blackens the band, then draws up to three centred lines of VULDOFNT without shadow. Invalid operation
  // "SOURCE_CINEMATIC_SUBTITLE_PAGE_OVERFLOW", after the band is blackened, for more than three lines or a
  // line of more than 60 characters.
  void DrawSourceCinematicSubtitle(std::string_view page, const VuldoColor32& color);
  // The text's words in lines of at most 60 characters, three lines a page. Invalid operation
  // "SOURCE_CINEMATIC_WORD_EXCEEDS_60_CHARACTER_WRAP" for a longer word.
  static std::vector<std::string> SourceCinematicSubtitlePages(std::string_view text);
  // At most three lines, each of at most 60 characters and 320 pixels.
  bool CinematicSubtitleFits(std::string_view page) const;
  // The location's picture with its title and wrapped lore below, in TEENYFNT.
  void ComposeStoryLocationIntro(std::string_view image_name, std::string_view title,
                                 std::string_view lore_text);

  // False, and a null picture, when the still's picture is missing. Argument-out-of-range "still" for a
  // value outside the enumeration.
  bool TryGetApplicationStartupStillV07(VuldoApplicationStartupStillV07 still, VuldoClassicPicture& picture);
  bool TryGetNewGameStoryStillV07(VuldoNewGameStoryStillV07 still, VuldoClassicPicture& picture);

 private:
  VuldoClassicScreenContextV01& context_;
};

}  // namespace vuldo
