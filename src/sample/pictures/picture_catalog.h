// The catalog of the sample world's pictures: one entry for every picture file, with its kind, size, frame
// count, encoding, place and painter, and for a flat its item number and properties.
//
// Maps name pictures only through the catalog, and the picture step writes exactly what it lists. A frame of
// a CIF may be smaller than the entry's size; every other kind holds frames of exactly that size. The
// creatures' files follow the world's animation stems, so the catalog is made from the world lists.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "encoders/still_writers.h"
#include "sample/file_set.h"
#include "sample/sample_random.h"
#include "sample/world_lists.h"

namespace vuldo {

enum class SamplePictureKind : std::uint8_t {
  Img,     // a 12-byte header, `Encoding` its compression, with `EmbeddedPalette` a palette after the payload
  RawImg,  // no header: a 64 × 64 tile, or one of the members read raw at their own size
  Raw,     // frames back to back with no header at all (the parchment tiles)
  Set,     // 64 × 64 tiles
  Rci,     // 320 × 100 screens
  Cif,     // frames back to back under compression `Encoding`
  Cfa,     // `Encoding` bits a pixel
  Dfa,
  Flc,  // a film of `Frames` frame chunks, of which the header counts one fewer
};

struct SamplePictureEntry;

// Bytes that a file carries at a fixed offset after its picture, such as the continental map's province
// masks.
struct SampleFileTrailer {
  std::size_t Offset = 0;
  std::vector<std::uint8_t> Bytes;
};

// What a painter gives back: the frames, and the palette that a file embeds or a film sets.
struct SamplePainting {
  std::vector<IndexedPictureToWrite> Frames;
  // An embedded palette of 768 six-bit components.
  std::optional<std::vector<std::uint8_t>> SixBitPalette;
  // For a film, one entry a painted frame: 768 eight-bit components from that frame on, or none to keep the
  // palette in force. The first must be given.
  std::vector<std::optional<std::vector<std::uint8_t>>> FilmPalettes;
  // Written after the picture's bytes, which must end before its offset; the gap is zeros.
  std::optional<SampleFileTrailer> Trailer;
};

// What a painter may read. It runs on a worker thread beside the others, so it reads and never writes.
struct SamplePaintInput {
  const SamplePictureEntry& Entry;
  const SampleWorldLists& World;
  SampleRandom Random;
};

using SamplePainter = SamplePainting (*)(SamplePaintInput& input);

struct SamplePictureEntry {
  std::string Name;
  SamplePictureKind Kind = SamplePictureKind::Img;
  std::int32_t Width = 0;
  std::int32_t Height = 0;
  std::int32_t Frames = 1;
  // The compression of an IMG or CIF, the bits a pixel of a CFA; unused by the other kinds.
  std::int32_t Encoding = 0;
  bool EmbeddedPalette = false;
  // Where the frames are placed, for the files that the game places by their offsets.
  std::int32_t XOffset = 0;
  std::int32_t YOffset = 0;
  SampleFilePlace Place = SampleFilePlace::Archive;
  SamplePainter Painter = nullptr;
  // A flat's item number in the maps' item lists, or -1; and its properties (0x04 three times the size, 0x40
  // half as large again).
  std::int32_t FlatItem = -1;
  std::uint8_t FlatProperties = 0;
};

// Every picture file of the sample world, in a fixed order, each with its painter. Names are unique in any
// letter case.
std::vector<SamplePictureEntry> MakeSamplePictureCatalog(const SampleWorldLists& world);

// The entry of that name in any letter case, or null.
const SamplePictureEntry* FindSamplePicture(std::span<const SamplePictureEntry> catalog,
                                            std::string_view name);

// The file's bytes from its painting. Argument errors "SAMPLE_PICTURE_PAINTING_INVALID:<name>" when the
// painting has not the entry's frame count, or a frame not of its size (larger, for a CIF), or a film without
// its first palette.
std::vector<std::uint8_t> EncodeSamplePicture(const SamplePictureEntry& entry,
                                              const SamplePainting& painting);

}  // namespace vuldo
