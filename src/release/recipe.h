// The asset recipe: which pictures and files of a copy the release routes, under which keys, and how each
// picture is drawn.
//
// The routing index decides how each picture looks, since the decoder tries palettes and transparency until
// the pixels match the route's hash; the recipe decides the index. It is one data file of rows (key pattern,
// source, frames, palette, transparency, canvas, group) and holds only names that the game itself opens. Its
// expansion against a copy makes the list of files to measure:
// - a named row must find its file in the copy; every missing file is collected, and the build fails once
//   with the full sorted list;
// - a found row comes from scanning the copy; a file that is absent, does not decode or cannot form a key is
//   skipped with a progress line.
// Frame counts and sizes come from the files, except where a row gives a count.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "maps/presentation/binding_plan.h"

namespace vuldo {

class IVuldoSourceSession;

// One row of the recipe's data file.
struct VuldoReleaseRecipeRow {
  // "named" (the file must exist), "found" (scanned from the copy), "raw" (routed byte for byte) or "exact"
  // (an exact import).
  std::string Kind;
  // The key, with "{STEM}", "{FILE}", "{ID}" (the file's "__texture-v2-" digits) and "{NNN}" (the frame
  // number in three digits) filled in per file and frame.
  std::string KeyPattern;
  // A file name, or a stem that takes the first extension the copy has.
  std::string Source;
  // How many frames to route, from the first; 0 for all that the file has.
  std::int32_t Frames = 0;
  // Empty for the first palette candidate; "STORED" for PAL.COL as stored.
  std::string Palette;
  // "OPAQUE" or "INDEX_0" (palette index 0 transparent).
  std::string Transparency;
  // Empty for the picture's own size; "320x200" for the screen canvas, on which a frame lies at its offsets.
  std::string Canvas;
  // The visual group of the row's keys, with "{STEM}" filled in; empty for none.
  std::string Group;

  bool operator==(const VuldoReleaseRecipeRow&) const = default;
};

// One way to route the frames of a picture file.
struct VuldoReleasePictureUse {
  // The key of each frame: "{NNN}" becomes the frame number written in the key, in three digits, "{NN}" in
  // two, "{n}" in plain decimal, and "{FRAME}" "__frame_" and three digits when the file has several frames,
  // else nothing.
  std::string KeyPattern;
  // The frames to route, as indices into the decoded file; empty for every frame (or the first `FrameLimit`).
  std::vector<std::int32_t> Frames;
  std::int32_t FrameLimit = 0;
  // The frame number in a key is the index plus this: 1 for films, whose keys count from 1.
  std::int32_t KeyFrameBase = 0;
  // Palette index 0 transparent.
  bool Transparent = false;
  // 0 for each frame's own size, else the canvas every frame is placed on.
  std::int32_t CanvasWidth = 0;
  std::int32_t CanvasHeight = 0;
  // Whether the PNG's digest is carried (catalogs, plan, supplemental routes), so the PNG must be encoded.
  bool EncodePng = false;
  // The visual group of these keys, in frame order; empty for none.
  std::string Group;
  // The main index's family of these keys.
  std::string Family;
  // Frames past the end of the file are left out instead of failing: a map info may name frames that no
  // map uses.
  bool Optional = false;

  bool operator==(const VuldoReleasePictureUse&) const = default;
};

// One picture file of the copy, decoded once and measured for every use.
struct VuldoReleasePictureFile {
  // The file as the session opens it, upper case ("MENU.IMG").
  std::string Member;
  // The route's members: "GLOBAL.QDA#NAME" for an archive member, "NAME" for a loose file. A film of the
  // scroll lists its archive record too.
  std::vector<std::string> SourceMembers;
  // PAL.COL as stored, not the first palette candidate.
  bool StoredPalette = false;
  // The exact frame count that a signed film must have.
  std::optional<std::int32_t> RequiredFrames;
  // A signed film, whose frames the direct film decoder must show with the same pixels.
  bool CompareDecoders = false;
  // For a found file: the size its first frame must have to be routed (0 for any).
  std::int32_t FoundWidth = 0;
  std::int32_t FoundHeight = 0;
  // A named file fails the build when it does not decode or has too few frames; a found one is skipped.
  bool Named = true;
  std::vector<VuldoReleasePictureUse> Uses;

  bool operator==(const VuldoReleasePictureFile&) const = default;
};

// A file routed byte for byte: a raw interface file (the picture route kind and decoder) or an exact import.
struct VuldoReleaseRawFile {
  std::string Key;
  std::string Member;
  std::vector<std::string> SourceMembers;
  bool ExactImport = false;
  std::string Family;
  std::string Group;

  bool operator==(const VuldoReleaseRawFile&) const = default;
};

// One row of the material catalog before its pictures are measured.
struct VuldoReleaseMaterialEntry {
  // "FILE#frame:n".
  std::string TextureIdentity;
  // "OPAQUE" or "INDEX_0_BINARY_CUTOUT".
  std::string TransparencyMode;
  std::string AssetKey;
  std::string SourceMember;
  std::int32_t Frame = 0;

  bool operator==(const VuldoReleaseMaterialEntry&) const = default;
};

// One owner of the population frame catalog, or a population picture that only the routes carry: the
// files of its frames, in frame order, and the folder they lie in.
struct VuldoReleasePopulationSource {
  // The catalog's kind letter (A, H, F, C, G or I), or 0 for a picture the catalog does not hold.
  char Kind = 0;
  std::string Owner;
  // Below "Vuldo/ClassicOriginal/Population/Textures/".
  std::string Folder;
  std::vector<std::string> Files;

  bool operator==(const VuldoReleasePopulationSource&) const = default;
};

struct VuldoReleaseRecipeExpansion {
  std::vector<VuldoReleasePictureFile> Pictures;
  // The material catalog's rows, whose frames are among `Pictures`.
  std::vector<VuldoReleaseMaterialEntry> Materials;
  // The population's pictures, whose frames are among `Pictures`.
  std::vector<VuldoReleasePopulationSource> Population;
  // The starting dungeon's binding routes, before their pictures are measured; their frames are among
  // `Pictures`.
  std::vector<VuldoExactRuntimeMapBindingRouteV01> PlanRoutes;
  // The copy holds the three wilderness map infos.
  bool HasWilderness = false;
  std::vector<VuldoReleaseRawFile> RawFiles;
  // Named files that the copy lacks, sorted, without repeats.
  std::vector<std::string> MissingFiles;
  // One line for each found file that was skipped, and why.
  std::vector<std::string> Skipped;

  bool operator==(const VuldoReleaseRecipeExpansion&) const = default;
};

// The interface root, "GameStart/ClassicOriginal/Resources/VuldoClassicUI/", and the classic root,
// "Vuldo/ClassicOriginal/".
inline constexpr std::string_view InterfaceKeyRoot = "GameStart/ClassicOriginal/Resources/VuldoClassicUI/";
inline constexpr std::string_view ClassicKeyRoot = "Vuldo/ClassicOriginal/";

// "__texture-v2-" and 16 hex digits for a file: those that the game spells out for it, else the first 16 of
// the SHA-256 of its upper-case name.
std::string TextureIdPart(std::string_view file_name);

// The rows of a recipe text: one row a line, eight fields separated by tabs, "#" lines and empty lines
// skipped. Invalid data "RELEASE_RECIPE_ROW_INVALID:<line number>" for a row of another shape, an unknown
// kind or transparency, or a canvas that is not "<w>x<h>".
std::vector<VuldoReleaseRecipeRow> ParseReleaseRecipe(std::string_view text);

// The recipe that the program carries.
const std::vector<VuldoReleaseRecipeRow>& ReleaseRecipe();

// Adds a use of `member` to the expansion, beside the file's other uses so that it is decoded once. A named
// use makes the file named.
void AddPictureUse(VuldoReleaseRecipeExpansion& expansion, const IVuldoSourceSession& session,
                   std::string_view member, VuldoReleasePictureUse use, bool named);

// The main index's family of a picture key: "UI" below the interface root, "PLAYABLE_RUNTIME" for the
// weapon in hand, spells and population, "STARTING_DUNGEON" for its textures, else "PRESENTATION".
std::string FamilyOfKey(std::string_view key);

// The recipe's files in the copy of `session`. A source that is a stem takes the first extension the copy
// holds. Named files that the copy lacks are collected in `MissingFiles`; found files whose stem is taken, or
// whose name cannot form a key, are left out with a line in `Skipped`. Nothing is decoded here: a found
// file that does not decode is skipped when it is measured.
VuldoReleaseRecipeExpansion ExpandReleaseRecipe(const IVuldoSourceSession& session,
                                                std::span<const VuldoReleaseRecipeRow> rows);

}  // namespace vuldo
