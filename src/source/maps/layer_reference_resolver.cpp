/*
 * Decodes layer words into described references in tiers: ResolveValue picks a decoder by layer
 * tag, the decoder cuts the word into bit fields and sets the kind, and the shared texture and
 * flat helpers look the numbers up in the INF. Trouble with a word ends as a note, so a null INF
 * or an index past a table still yields a reference; it is the shape of a grid that ResolveCells
 * refuses by throwing. Resolve covers a whole map and chooses each level's INF itself, while
 * ResolveCells covers one grid with the INF it is given.
 */
#include "source/maps/layer_reference_resolver.h"

#include <unordered_map>

#include <fmt/format.h>

#include "base/error.h"
#include "base/text/strings.h"
#include "source/maps/level_info_chooser.h"

namespace vuldo {
namespace {

constexpr std::string_view kNoInf = "No INF metadata was available for this level.";

using Note = std::optional<std::string>;

// Joins with a space so that several findings about one number survive together; a blank note is
// replaced, so the text gets no leading gap.
void AppendNote(Note& note, std::string_view addition) {
  if (!note || IsBlank(*note)) {
    note = std::string(addition);
  } else {
    *note += ' ';
    *note += addition;
  }
}

// The caller's note comes first and later findings follow it. With 5 table entries, number 70
// gives clamped ID 6, no entry, and both the out-of-table and the clamping note.
TextureReferenceMetadata ResolveTexture(std::string_view role, std::int32_t number, const InfMetadata* inf,
                                        Note note = std::nullopt) {
  TextureReferenceMetadata texture{.Role = std::string(role), .TextureId = number};
  // Must precede the modulo: -1 % 64 is -1 in C++, which would pass the size test below and become
  // a huge index. Decoders that subtract 1 from a zero field arrive here with -1.
  if (number < 0) {
    AppendNote(note, "Texture ID is negative and cannot be resolved.");
    texture.Note = std::move(note);
    return texture;
  }
  const std::int32_t clamped = number % TotalVoxelTextureIds;
  texture.ClampedTextureId = clamped;
  if (!inf) {
    AppendNote(note, kNoInf);
  } else if (clamped < static_cast<std::int32_t>(inf->VoxelTextureEntries.size())) {
    texture.Entry = inf->VoxelTextureEntries[static_cast<std::size_t>(clamped)];
  } else {
    AppendNote(note, fmt::format("Clamped texture ID {} is outside this INF texture table.", clamped));
  }
  if (number >= TotalVoxelTextureIds) {
    AppendNote(note,
               fmt::format("Original texture ID {} was clamped modulo {}.", number, TotalVoxelTextureIds));
  }
  texture.Note = std::move(note);
  return texture;
}

// A missing key and a null INF take the same path: ID 0 is still resolved, so entry 0 is attached
// when the table has one, and the note tells this from a real binding to 0.
TextureReferenceMetadata ResolveSpecialTexture(const std::string& key, std::string_view role,
                                               const InfMetadata* inf) {
  if (inf) {
    const auto found = inf->SpecialTextureIds.find(key);
    if (found != inf->SpecialTextureIds.end())
      return ResolveTexture(role, found->second, inf, "Resolved from " + key + ".");
  }
  return ResolveTexture(
      role, 0, inf, "Missing " + key + "; original Vuldo behavior falls back to texture ID 0 for this case.");
}

// Unlike texture numbers, flat indexes do not wrap: one past the table leaves Entry empty and adds
// a note.
FlatReferenceMetadata ResolveFlat(std::int32_t index, const InfMetadata* inf,
                                  std::string_view starting_note) {
  FlatReferenceMetadata flat{.FlatIndex = index, .Note = std::string(starting_note)};
  if (index < 0) {
    AppendNote(flat.Note, "Flat index is negative and cannot be resolved.");
  } else if (inf && index < static_cast<std::int32_t>(inf->FlatEntries.size())) {
    flat.Entry = inf->FlatEntries[static_cast<std::size_t>(index)];
  } else {
    AppendNote(flat.Note, inf ? "Flat index is outside this INF flat table." : kNoInf);
  }
  return flat;
}

void ResolveFlor(LayerReferenceMetadata& ref, std::int32_t value, const InfMetadata* inf) {
  // The two bytes are independent, so one word can place a flat in a chasm: 0x0D05 gives flat 4
  // and WetChasm. Word 0 is not empty here but a Floor with texture 0.
  const std::int32_t low = value & 0xFF;
  const std::int32_t selector = (value >> 8) & 0xFF;
  if (low != 0) {
    ref.Flat =
        ResolveFlat(low - 1, inf, "FLOR low byte stores flat ID minus one in original Vuldo behavior.");
  }
  switch (selector) {
    case 12:
      ref.Kind = "DryChasm";
      ref.Textures.push_back(ResolveSpecialTexture("*DRYCHASM", "Chasm", inf));
      return;
    case 13:
      ref.Kind = "WetChasm";
      ref.Textures.push_back(ResolveSpecialTexture("*WETCHASM", "Chasm", inf));
      return;
    case 14:
      ref.Kind = "LavaChasm";
      ref.Textures.push_back(ResolveSpecialTexture("*LAVACHASM", "Chasm", inf));
      return;
    default:
      ref.Kind = "Floor";
      ref.Textures.push_back(ResolveTexture("Floor", selector, inf));
      return;
  }
}

void ResolveEdge(LayerReferenceMetadata& ref, std::int32_t value, const InfMetadata* inf) {
  // Two bits name the four facings, so no edge word has orientation bits to refuse.
  static constexpr std::string_view kFacings[] = {"PositiveZ", "NegativeX", "NegativeZ", "PositiveX"};
  ref.Kind = "Edge";
  ref.Facing = std::string(kFacings[(value >> 6) & 3]);
  const std::int32_t texture = value & 0x3F;
  // Fields 0 and 1 both end at texture 0, and this note tells them apart. For example, 0xA0C5
  // faces PositiveX with texture 4.
  if (texture == 0) ref.Note = "original Vuldo behavior defaults invalid 0xA edge texture IDs to 0.";
  ref.Textures.push_back(ResolveTexture("Side", texture == 0 ? 0 : texture - 1, inf));
}

void ResolveDoor(LayerReferenceMetadata& ref, std::int32_t value, const InfMetadata* inf) {
  static constexpr std::string_view kTypes[] = {"Swinging", "Sliding", "Raising", "SplittingFallback"};
  ref.Kind = "Door";
  const std::int32_t type = (value >> 6) & 3;
  ref.DoorType = std::string(kTypes[type]);
  if (type == 3) ref.Note = "original Vuldo behavior treats unrecognized door type 0xC as splitting.";
  // A zero field is not folded to 0 as it is for edges; it becomes -1 and is reported as a
  // negative ID. 0xB043 is a Sliding door with texture 2.
  ref.Textures.push_back(ResolveTexture("Door", (value & 0x3F) - 1, inf));
}

void ResolveMap1(LayerReferenceMetadata& ref, std::int32_t value, const InfMetadata* inf) {
  const std::int32_t low = value & 0xFF;
  const std::int32_t nibble = (value >> 12) & 0xF;
  // Has to come before the wall test, which 0 would also meet, both of its halves being 0, and so
  // become a wall with texture -1.
  if (value == 0) {
    ref.Kind = "Empty";
    return;
  }
  if (nibble == 0x8) {
    ref.Kind = "EntityOrFlat";
    ref.Flat = ResolveFlat(low, inf, "MAP1 0x8 voxels store the flat index directly.");
    return;
  }
  if ((value & 0x8000) == 0) {
    // Equal halves mark a wall: 0x0505 has 5 in both and takes texture 4.
    if (((value >> 8) & 0x7F) == low) {
      ref.Kind = "Wall";
      ref.Textures.push_back(ResolveTexture("Side", low - 1, inf));
      return;
    }
    // The four fields fill bits 0 to 14 without overlap: 0x1A32 gives side 2, cap 3, height index
    // 2 and thickness index 3.
    const std::int32_t side = value & 0xF;
    const std::int32_t cap = (value >> 4) & 0xF;
    const std::int32_t height = (value >> 8) & 0x7;
    const std::int32_t thickness = (value >> 11) & 0xF;
    ref.Kind = "Raised";
    ref.Textures.push_back(ResolveSpecialTexture("*BOXSIDE:" + std::to_string(side), "Side", inf));
    ref.Textures.push_back(ResolveSpecialTexture("*CEILING", "Floor", inf));
    ref.Textures.push_back(ResolveSpecialTexture("*BOXCAP:" + std::to_string(cap), "Ceiling", inf));
    ref.Note = fmt::format(
        "Raised platform selectors: side *BOXSIDE:{}, cap *BOXCAP:{}, heightIndex {}, "
        "thicknessIndex {}.",
        side, cap, height, thickness);
    return;
  }
  // Nibbles 0 to 8 have returned by now, so the default case receives 0xE and 0xF.
  switch (nibble) {
    case 0x9:
      ref.Kind = "TransparentWall";
      ref.Textures.push_back(ResolveTexture("Side", low - 1, inf));
      ref.Note = (value & 0x100) != 0 ? "Collider disabled." : "Collider enabled.";
      return;
    case 0xA:
      ResolveEdge(ref, value, inf);
      return;
    case 0xB:
      ResolveDoor(ref, value, inf);
      return;
    case 0xC:
      ref.Kind = "Unknown0xC";
      ref.Note = "original Vuldo behavior treats this voxel type as unrecognized.";
      return;
    case 0xD:
      ref.Kind = "Diagonal";
      ref.Textures.push_back(ResolveTexture("Side", low - 1, inf));
      ref.Facing = (value & 0x100) != 0 ? "LeftDiagonal" : "RightDiagonal";
      return;
    default:
      ref.Kind = "OtherVoxel";
      ref.Note = fmt::format("Unimplemented MAP1 high nibble 0x{:X}.", nibble);
      return;
  }
}

void ResolveMap2(LayerReferenceMetadata& ref, std::int32_t value, const InfMetadata* inf) {
  if (value == 0) {
    ref.Kind = "Empty";
    return;
  }
  ref.Kind = "CeilingWall";
  // A word such as 0x0080 is not empty, yet its seven texture bits are 0, so it stays a
  // CeilingWall with texture -1 and a negative-ID note.
  ref.Textures.push_back(ResolveTexture("Side", (value & 0x7F) - 1, inf));
}

}  // namespace

LayerReferenceMetadata LayerReferenceResolver::ResolveValue(std::int32_t level_index,
                                                            std::string_view layer_tag, std::int32_t value,
                                                            std::int32_t count, const InfMetadata* inf) {
  LayerReferenceMetadata ref{.LevelIndex = level_index,
                             .LayerTag = std::string(layer_tag),
                             .Value = value,
                             .HexValue = fmt::format("0x{:04X}", static_cast<std::uint32_t>(value)),
                             .Count = count};
  if (layer_tag == "FLOR") {
    ResolveFlor(ref, value, inf);
  } else if (layer_tag == "MAP1") {
    ResolveMap1(ref, value, inf);
  } else if (layer_tag == "MAP2") {
    ResolveMap2(ref, value, inf);
  } else {
    ref.Kind = "Unknown";
    ref.Note = "Unsupported layer tag.";
  }
  return ref;
}

std::vector<LayerReferenceMetadata> LayerReferenceResolver::Resolve(
    const MifMetadata& mif, const std::vector<InfMetadata>& info_metadata) {
  const LevelInfoChooser chooser(info_metadata);
  std::vector<LayerReferenceMetadata> references;
  for (const MifLevelMetadata& level : mif.Levels) {
    const InfMetadata* inf = chooser.ForLevel(&level);
    for (const MifTagMetadata& tag : level.Tags) {
      if (!tag.Layer) continue;
      for (const WordCountMetadata& word : tag.Layer->TopWords) {
        references.push_back(ResolveValue(level.Index, tag.Tag, word.Value, word.Count, inf));
      }
    }
  }
  return references;
}

std::vector<LayerCellReferenceMetadata> LayerCellResolver::ResolveCells(
    std::int32_t level_index, std::string_view layer_tag, std::int32_t width, std::int32_t height,
    std::span<const std::uint16_t> words, const InfMetadata* inf) {
  // Both sides are checked before the product, since -2 x -3 would otherwise pass as 6 cells.
  RequireInRange(width >= 1, "width", "Layer width must be positive.");
  RequireInRange(height >= 1, "height", "Layer height must be positive.");
  // Widened before multiplying, as the product of two 32-bit sides can overflow. The size
  // comparison after it keeps the row-major index in the loops inside the span.
  const std::int64_t cells = std::int64_t{width} * height;
  Require(cells <= INT32_MAX, ErrorKind::Overflow, "Layer dimensions {}x{} overflow.", width, height);
  if (static_cast<std::int64_t>(words.size()) != cells) {
    Throw(ErrorKind::Argument,
          fmt::format("Layer word count {} does not match dimensions {}x{}.", words.size(), width, height),
          "words");
  }

  // Lives for one call because a word's meaning depends on its layer and INF. A 64 x 64 grid of
  // one repeated word costs one resolution and 4,096 pointers to it.
  std::unordered_map<std::uint16_t, std::shared_ptr<const LayerReferenceMetadata>> resolved;
  std::vector<LayerCellReferenceMetadata> result;
  result.reserve(words.size());
  const std::string tag(layer_tag);
  for (std::int32_t y = 0; y < height; ++y) {
    for (std::int32_t x = 0; x < width; ++x) {
      const std::uint16_t word =
          words[static_cast<std::size_t>(y) * static_cast<std::size_t>(width) + static_cast<std::size_t>(x)];
      // operator[] inserts a null pointer for a word not seen before, which marks it as still to
      // be resolved. The shared reference keeps Count 1 however many cells use it.
      auto& reference = resolved[word];
      if (!reference) {
        reference = std::make_shared<const LayerReferenceMetadata>(
            LayerReferenceResolver::ResolveValue(level_index, tag, word, 1, inf));
      }
      result.push_back({level_index, tag, x, y, reference});
    }
  }
  return result;
}

}  // namespace vuldo
