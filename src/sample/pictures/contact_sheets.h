// Contact sheets of the sample pictures, as PNG files for a person to look at: the palette, each texture
// tiled 2 × 2, every sprite frame on a mid-grey ground, each screen as it stands, and every eighth frame of a
// film.
//
// The sheets show the files as the game's decoders read them back, each coloured with its own palette, else
// the folder's PAL.COL.
#pragma once

#include <filesystem>
#include <span>
#include <string_view>

#include "sample/file_set.h"
#include "sample/pictures/kit.h"

namespace vuldo {

// The rectangles that the game reads on a screen (its buttons, wells and boxes), which a screen's sheet
// outlines so that one sees each painted button lie in its rectangle. Empty for another picture.
std::span<const PictureRect> SampleSheetRectangles(std::string_view upper_name);

// Writes "palette.png" and "<group>-<name>.png" (group: texture, sprite, screen or film) for every picture
// file of `files` into `folder`, which is made if missing.
void WriteSamplePictureSheets(const std::filesystem::path& folder, const SampleFileSet& files);

}  // namespace vuldo
