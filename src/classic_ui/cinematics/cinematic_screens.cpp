/*
 * Composes cinematic frames, stills, subtitles and location cards on the shared logical canvas,
 * and computes the letterbox they are later shown in. Film frames and stills all go through
 * `ComposeDirectCinematicTextureV07`; subtitles are laid over the frame afterwards. Long text is
 * first cut by `SourceCinematicSubtitlePages` into pages that keep the line and character limits
 * enforced when a page is drawn. Pixel width is a separate matter, which `CinematicSubtitleFits`
 * checks.
 */
#include "classic_ui/cinematics/cinematic_screens.h"

#include <cmath>

#include <fmt/core.h>

#include "base/error.h"
#include "base/text/strings.h"

namespace vuldo {
namespace {

using Screens = VuldoClassicCinematicScreensV01;

// The list starts with one empty line so that `back` is valid from the first character. Carriage
// returns are dropped, so CR LF is one break. A trailing line feed adds an empty line, which
// counts toward the page's three.
std::vector<std::u32string> PageLines(std::string_view page) {
  const std::u32string characters = DecodeCharacters(ReplaceAll(page, "\r", ""));
  std::vector<std::u32string> lines(1);
  for (const char32_t ch : characters) {
    if (ch == U'\n') {
      lines.emplace_back();
    } else {
      lines.back() += ch;
    }
  }
  return lines;
}

// Counts characters rather than UTF-8 bytes: 60 pass, 61 do not.
bool LineTooLong(const std::u32string& line) {
  return line.size() > static_cast<std::size_t>(Screens::CinematicSubtitleCharactersPerLine);
}

}  // namespace

VuldoCinematicPresentationGeometryV01::VuldoCinematicPresentationGeometryV01(std::int32_t client_width,
                                                                             std::int32_t client_height) {
  RequireInRange(client_width >= 1, "clientWidth");
  RequireInRange(client_height >= 1, "clientHeight");
  const auto w = static_cast<float>(client_width);
  const auto h = static_cast<float>(client_height);
  float width = 0.0f;
  float height = 0.0f;
  // A screen wider than 16:10 is limited by its height: 1920×1080 gives 1728×1080 at x 96.
  // Otherwise the width decides: 1280×1024 gives 1280×800 at y 112.
  if (w / PresentationAspect > h) {
    width = std::floor(h * PresentationAspect);
    height = std::floor(h);
  } else {
    width = std::floor(w);
    height = std::floor(w / PresentationAspect);
  }
  client_rect_ = {std::floor((w - width) * 0.5f), std::floor((h - height) * 0.5f), width, height};
}

void Screens::ComposeDirectCinematicTextureV07(const VuldoClassicPicture& texture) {
  // Checked before anything is drawn, so a failed call leaves the canvas as it was.
  RequireArgument(texture != nullptr, "exactTexture");
  context_.ComposeBlack();
  // A plain blit: pictures carry their own pixels and a new frame is a new picture, so no stale copy exists.
  context_.Canvas().Blit(texture, 0, 0, false);
}

void Screens::ComposeApplicationStartupDirectIntroV07(const VuldoClassicPicture& frame) {
  ComposeDirectCinematicTextureV07(frame);
}
void Screens::ComposeApplicationStartupStillV07(const VuldoClassicPicture& still) {
  ComposeDirectCinematicTextureV07(still);
}
void Screens::ComposeNewGameStoryDirectScrollV07(const VuldoClassicPicture& frame, bool) {
  ComposeDirectCinematicTextureV07(frame);
}
void Screens::ComposeNewGameStoryStillV07(const VuldoClassicPicture& still) {
  ComposeDirectCinematicTextureV07(still);
}

void Screens::ComposeGameStartPrisonVisionV07(const VuldoClassicPicture& frame,
                                              std::string_view subtitle_page) {
  // The frame has to come first, as it would otherwise cover the band and its text.
  ComposeDirectCinematicTextureV07(frame);
  DrawSourceCinematicSubtitle(subtitle_page, VisionSubtitleColor);
}

void Screens::DrawSourceCinematicSubtitle(std::string_view page, const VuldoColor32& color) {
  VuldoClassicLogicalCanvasV01& canvas = context_.Canvas();
  // The band is cleared even for an empty page, which removes any text or picture there.
  canvas.FillRect(CinematicSubtitleRectangle, VuldoClassicScreenContextV01::Black);
  if (page.empty()) return;
  const std::vector<std::u32string> lines = PageLines(page);
  const bool overflow = lines.size() > static_cast<std::size_t>(CinematicSubtitleLinesPerPage) ||
                        std::any_of(lines.begin(), lines.end(), LineTooLong);
  // The whole page is checked before its first line is drawn, so no part of an overlong page
  // appears.
  RequireOperation(!overflow, "SOURCE_CINEMATIC_SUBTITLE_PAGE_OVERFLOW");
  const VuldoClassicBitmapFontV01& font = context_.Font("VULDOFNT");
  for (std::size_t i = 0; i < lines.size(); ++i)
    canvas.DrawCenteredSourceText(
        font, EncodeCharacters(lines[i]), 160,
        CinematicSubtitleFirstLineY + CinematicSubtitleLineStep * static_cast<std::int32_t>(i), color, false);
}

std::vector<std::string> Screens::SourceCinematicSubtitlePages(std::string_view text) {
  if (IsBlank(text)) return {};
  // Line breaks in the text become spaces and runs of spaces collapse, so the wrapping below alone
  // decides where lines end.
  const std::string flat = ReplaceAll(ReplaceAll(text, "\r", " "), "\n", " ");
  std::u32string rest;
  for (const std::string_view word : Split(flat, ' ', SplitOptions::RemoveEmpty)) {
    if (!rest.empty()) rest += U' ';
    rest += DecodeCharacters(word);
  }
  const auto limit = static_cast<std::size_t>(CinematicSubtitleCharactersPerLine);
  std::vector<std::u32string> lines;
  while (rest.size() > limit) {
    // The search starts one past the longest line, at index 60, because a space there lets all 60
    // characters stay. Words of 40, 19 and 5 characters give a line of 60 and a line of 5.
    std::size_t space = limit;
    while (space >= 1 && rest[space] != U' ') --space;
    // `rest` does not begin with a space, so reaching index 0 means that its first word is longer
    // than 60 characters.
    RequireOperation(space >= 1, "SOURCE_CINEMATIC_WORD_EXCEEDS_60_CHARACTER_WRAP");
    lines.push_back(rest.substr(0, space));
    rest = rest.substr(space + 1);
  }
  if (!rest.empty()) lines.push_back(rest);

  std::vector<std::string> pages;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    // Seven lines make pages of 3, 3 and 1. Line feeds go between lines only, since `PageLines`
    // would count one at the end as another line.
    if (i % CinematicSubtitleLinesPerPage == 0) {
      pages.emplace_back();
    } else {
      pages.back() += '\n';
    }
    pages.back() += EncodeCharacters(lines[i]);
  }
  return pages;
}

bool Screens::CinematicSubtitleFits(std::string_view page) const {
  if (IsBlank(page)) return true;
  const std::vector<std::u32string> lines = PageLines(page);
  if (lines.size() > static_cast<std::size_t>(CinematicSubtitleLinesPerPage)) return false;
  const VuldoClassicBitmapFontV01& font = context_.Font("VULDOFNT");
  // The character limit alone does not ensure the width: 60 glyphs of 6 pixels take 360, more than
  // the band's 320.
  return std::none_of(lines.begin(), lines.end(), [&](const std::u32string& line) {
    return LineTooLong(line) || font.MeasureSourceDraw(line) > CinematicSubtitleRectangle.Width;
  });
}

void Screens::ComposeStoryLocationIntro(std::string_view image_name, std::string_view title,
                                        std::string_view lore_text) {
  context_.ComposeSource(image_name);
  VuldoClassicLogicalCanvasV01& canvas = context_.Canvas();
  // Outside a render event nothing would be drawn, so the font lookup and the wrapping are
  // skipped.
  if (!canvas.IsRenderEvent()) return;
  const VuldoClassicBitmapFontV01& font = context_.Font("TEENYFNT");
  canvas.DrawCenteredSourceText(font, title, 160, 133, SheetChoice, false);
  std::int32_t y = 142;
  // Lines wrapped at 298 pixels and centred on 160 keep 11 pixels free on either side. With a font
  // 7 high they stand at y 142, 150, 158 and so on.
  for (const std::string& line : VuldoClassicLogicalCanvasV01::SourceWrappedLines(font, lore_text, 298)) {
    canvas.DrawCenteredSourceText(font, line, 160, y, SheetChoice, false);
    y += font.LineHeight();
  }
}

bool Screens::TryGetApplicationStartupStillV07(VuldoApplicationStartupStillV07 still,
                                               VuldoClassicPicture& picture) {
  // Without this check any value other than Title would be taken for the quotation.
  RequireInRange(IsListed(still), "still");
  picture = context_.Resources().First(still == VuldoApplicationStartupStillV07::Title ? "TITLE" : "QUOTE");
  return picture != nullptr;
}

bool Screens::TryGetNewGameStoryStillV07(VuldoNewGameStoryStillV07 still, VuldoClassicPicture& picture) {
  RequireInRange(IsListed(still), "still");
  // The name is worked out from the enumeration's numeric value, so its order matters: 0 to 2 give
  // SCROLL01 to SCROLL03, 3 gives INTRO01 and 4 gives INTRO02.
  const auto value = static_cast<std::int32_t>(still);
  const std::string name =
      value <= 2 ? fmt::format("SCROLL{:02}", value + 1) : fmt::format("INTRO{:02}", value - 2);
  picture = context_.Resources().First(name);
  return picture != nullptr;
}

}  // namespace vuldo
