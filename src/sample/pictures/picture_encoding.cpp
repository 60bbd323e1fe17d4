// The bytes of a catalog entry from its painting, through the classic format writers.

#include <fmt/core.h>

#include "base/error.h"
#include "encoders/animation_writers.h"
#include "encoders/flic_writer.h"
#include "encoders/still_writers.h"
#include "sample/pictures/picture_catalog.h"

namespace vuldo {
namespace {

// Turns a finished painting into the bytes of its catalog file. EncodeSamplePicture hands the
// painting to EncodePicture, which has CheckFrames compare it with the entry before the entry's
// kind picks a writer; films take a further step through EncodeFilm. A trailer, if the painting
// has one, goes on last, at a fixed offset. Each mismatch is reported through this helper under
// one error text with the entry's name.
void RequirePainting(const SamplePictureEntry& entry, bool condition) {
  Require(condition, ErrorKind::Argument, "SAMPLE_PICTURE_PAINTING_INVALID:{}", entry.Name);
}

void CheckFrames(const SamplePictureEntry& entry, const SamplePainting& painting) {
  // An Flc entry counts one frame more than its painter supplies: 16 in the entry means 15
  // painted.
  const std::int32_t painted = entry.Kind == SamplePictureKind::Flc ? entry.Frames - 1 : entry.Frames;
  RequirePainting(entry, static_cast<std::int32_t>(painting.Frames.size()) == painted);
  for (const IndexedPictureToWrite& frame : painting.Frames) {
    // For a CIF the entry's size is only an upper bound, since its frames may differ in size;
    // other kinds must match exactly.
    if (entry.Kind == SamplePictureKind::Cif) {
      RequirePainting(entry, frame.Width >= 1 && frame.Height >= 1 && frame.Width <= entry.Width &&
                                 frame.Height <= entry.Height);
    } else {
      RequirePainting(entry, frame.Width == entry.Width && frame.Height == entry.Height);
    }
    RequirePainting(entry, frame.Indices.size() == static_cast<std::size_t>(frame.Width * frame.Height));
  }
  // A palette the entry does not declare is refused just as a missing one is.
  RequirePainting(entry, painting.SixBitPalette.has_value() == entry.EmbeddedPalette);
}

std::vector<std::uint8_t> EncodeFilm(const SamplePictureEntry& entry, const SamplePainting& painting) {
  // Palettes run parallel to the frames. Later slots may be empty, but the first must hold a
  // palette, and the emptiness test has to precede front().
  RequirePainting(entry, painting.FilmPalettes.size() == painting.Frames.size() &&
                             !painting.FilmPalettes.empty() && painting.FilmPalettes.front().has_value());
  // Fifteen frames a second, the pace of the quest films.
  FlicFilmToWrite film{.Width = entry.Width, .Height = entry.Height, .Speed = 66, .RingFrame = true};
  for (std::size_t i = 0; i < painting.Frames.size(); ++i) {
    FlicFrameToWrite& frame = film.Frames.emplace_back();
    frame.Indices = painting.Frames[i].Indices;
    frame.Palette = painting.FilmPalettes[i];
    // The first frame has no predecessor to differ from, so it is stored whole; later ones hold
    // only changes.
    frame.Pixels = i == 0 ? FlicPixelChunk::ByteRun : FlicPixelChunk::LineDelta;
  }
  return WriteFlic(film);
}

std::vector<std::uint8_t> EncodePicture(const SamplePictureEntry& entry, const SamplePainting& painting) {
  CheckFrames(entry, painting);
  // A copy, because the painting is const and the entry's offsets replace those in its frames.
  std::vector<IndexedPictureToWrite> frames = painting.Frames;
  for (IndexedPictureToWrite& frame : frames) {
    frame.XOffset = entry.XOffset;
    frame.YOffset = entry.YOffset;
  }
  switch (entry.Kind) {
    case SamplePictureKind::Img:
      return WriteImg(frames.front(), entry.Encoding, painting.SixBitPalette);
    case SamplePictureKind::RawImg:
      return WriteRawImg(entry.Name, frames.front());
    case SamplePictureKind::Raw: {
      std::vector<std::uint8_t> bytes;
      for (const IndexedPictureToWrite& frame : frames) {
        // No header or separator is written: two 8 by 100 frames give 1600 bytes.
        bytes.insert(bytes.end(), frame.Indices.begin(), frame.Indices.end());
      }
      return bytes;
    }
    case SamplePictureKind::Set:
      return WriteSet(frames);
    case SamplePictureKind::Rci:
      return WriteRci(frames);
    case SamplePictureKind::Cif:
      // A CIF frame keeps the offsets that its painter gave it.
      return WriteCif(painting.Frames, entry.Encoding);
    case SamplePictureKind::Cfa:
      return WriteCfa(frames, entry.Encoding);
    case SamplePictureKind::Dfa:
      return WriteDfa(frames);
    case SamplePictureKind::Flc:
      return EncodeFilm(entry, painting);
  }
  RequirePainting(entry, false);
  return {};
}

}  // namespace

std::vector<std::uint8_t> EncodeSamplePicture(const SamplePictureEntry& entry,
                                              const SamplePainting& painting) {
  std::vector<std::uint8_t> bytes = EncodePicture(entry, painting);
  if (painting.Trailer) {
    // The offset counts from the file's start. Without this check the resize below would cut off
    // picture bytes; with it, 1000 bytes and an offset of 1024 gain 24 zeros before the trailer.
    RequirePainting(entry, bytes.size() <= painting.Trailer->Offset);
    bytes.resize(painting.Trailer->Offset);
    bytes.insert(bytes.end(), painting.Trailer->Bytes.begin(), painting.Trailer->Bytes.end());
  }
  return bytes;
}

}  // namespace vuldo
