// The opening's pictures and the scroll that holds them. The scroll film unrolls it, and the pages of history
// and the story's slides are written on it fully open, so that the film's last frame is their blank page and
// the slides follow it without a jump. Its paper is drawn from fixed hashes, the same in every picture that
// shows it.
#pragma once

#include <string_view>

#include "sample/pictures/faces.h"
#include "sample/pictures/kit.h"

namespace vuldo {

// The paper's rows, and the half width of the open sheet about the middle column, 160.
inline constexpr std::int32_t ScrollSheetTop = 14;
inline constexpr std::int32_t ScrollSheetBottom = 152;
inline constexpr std::int32_t ScrollOpenHalfWidth = 132;
// The line under the open scroll of each written page that tells the keys, and its top row.
inline constexpr std::string_view PageKeysText = "Return or a click: read on      Escape: skip";
inline constexpr std::int32_t PageKeysTop = 178;
// The line that tells the key that skips a film.
inline constexpr std::string_view FilmKeysText = "Escape: skip";
// The written part of the open sheet.
inline constexpr std::int32_t ScrollTextLeft = 44;
inline constexpr std::int32_t ScrollTextRight = 276;

// Sets a line that tells the keys, `text`, centred on the picture from row `top`, in the small face, light on
// a dark shadow so that it reads over any ground.
void DrawKeysLine(PictureCanvas& canvas, std::string_view text, std::int32_t top);

// A 320 × 200 picture of the scroll over a dark ground, unrolled `opened` of 256.
PictureCanvas DrawScroll(std::int32_t opened);

// How `text` is set between `left` and `left + width`.
struct TextColumn {
  std::int32_t Left = 0;
  std::int32_t Width = 0;
  // The distance from one line's top to the next.
  std::int32_t Step = 10;
  bool Centred = false;
};

// Sets `text` in lines of the face that fit the column, from `y` down. Returns the y below the last line.
// Invalid argument "text" for a word wider than the column.
std::int32_t DrawWrappedText(PictureCanvas& canvas, const SampleFace& face, std::string_view text,
                             const TextColumn& column, std::int32_t y, std::uint8_t index,
                             std::int32_t shadow_index = -1);

// The picture of story slide `slide` (0 to 8), `StoryVignetteWidth` × `StoryVignetteHeight`, that the slide
// frames above its words.
inline constexpr std::int32_t StoryVignetteWidth = 216;
inline constexpr std::int32_t StoryVignetteHeight = 92;
PictureCanvas StoryVignette(int slide, SampleRandom& random);

}  // namespace vuldo
