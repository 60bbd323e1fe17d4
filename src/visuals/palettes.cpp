/*
 * Collects the palettes that may colour a frame, in the order in which they should be tried.
 * ResolvePaletteCandidates gathers them from the frame itself, from a picture that lends its
 * palette, and from two palette files. Those files come through ReadColPalettes, either directly
 * or by way of the cache, whose mutex guards its map. A source that is absent is passed over, and
 * an error is raised when all of them yield nothing.
 */
#include "visuals/palettes.h"

#include <algorithm>
#include <memory>
#include <string_view>

#include "base/error.h"
#include "base/text/case.h"
#include "source/archive/source_session.h"
#include "source/codecs/still_images.h"
#include "source/codecs/visual_codecs.h"

namespace vuldo {
namespace {

constexpr std::string_view kCharacterPalettePrefixes[] = {"BONUS.",   "CHARSTAT.", "EQUIP.", "PAGE2.",
                                                          "SPELLBK.", "CHARBK",    "CHRBKF", "BKFACES",
                                                          "UPDOWN.",  "0EQUIP.",   "1EQUIP."};
constexpr std::string_view kSharedPaletteOwner = "SCROLL03.IMG";

bool BorrowsSharedPalette(std::string_view member) {
  if (EqualsIgnoreCase(member, "SCROLL01.IMG") || EqualsIgnoreCase(member, "SCROLL02.IMG")) return true;
  // Covers INTRO01.IMG to INTRO09.IMG. Whole names are compared, so INTRO10.IMG does not match.
  for (char digit = '1'; digit <= '9'; ++digit) {
    if (EqualsIgnoreCase(member, std::string("INTRO0") + digit + ".IMG")) return true;
  }
  return false;
}

bool IsCharacterMember(std::string_view member) {
  return std::any_of(std::begin(kCharacterPalettePrefixes), std::end(kCharacterPalettePrefixes),
                     [&](std::string_view prefix) { return StartsWithIgnoreCase(member, prefix); });
}

VuldoSharedBytes Share(std::vector<std::uint8_t> bytes) {
  return std::make_shared<const VuldoBytes>(std::move(bytes));
}

}  // namespace

std::vector<std::uint8_t> ExpandLegacyVgaDacPalette(std::span<const std::uint8_t> palette) {
  RequireData(palette.size() == 768, "VISUAL_COL_PALETTE_LENGTH_INVALID");
  std::vector<std::uint8_t> expanded(768);
  std::transform(palette.begin(), palette.end(), expanded.begin(),
                 [](std::uint8_t value) { return static_cast<std::uint8_t>(std::min(value * 4, 255)); });
  return expanded;
}

std::optional<VuldoColPaletteCacheV01::Palettes> ReadColPalettes(const IVuldoSourceSession& session,
                                                                 std::string_view file) {
  const auto slice = session.TryOpen(file);
  // A missing file is an ordinary result here, whereas a palette of the wrong length raises an
  // error in the expansion.
  if (!slice) return std::nullopt;
  std::vector<std::uint8_t> stored = VuldoRuntimeVisualCodecsV01::DecodeColPalette(slice->Memory);
  // The expansion must be made before `stored` is moved from on the next line.
  std::vector<std::uint8_t> expanded = ExpandLegacyVgaDacPalette(stored);
  return VuldoColPaletteCacheV01::Palettes{Share(std::move(stored)), Share(std::move(expanded))};
}

std::optional<VuldoColPaletteCacheV01::Palettes> VuldoColPaletteCacheV01::Find(
    const IVuldoSourceSession& session, std::string_view file) {
  {
    // The lock is released before the file is read, so a slow read does not block other lookups.
    // Entries are keyed by file name alone, so one cache must not serve two sessions.
    const std::lock_guard lock(sync_);
    if (const auto found = files_.find(file); found != files_.end()) return found->second;
  }
  auto palettes = ReadColPalettes(session, file);
  const std::lock_guard lock(sync_);
  // Two threads that miss together may both read the file; `emplace` keeps the first entry and
  // both return it. An absent file is stored as an empty entry and is not looked for again, while
  // a read that throws stores nothing.
  return files_.emplace(std::string(file), std::move(palettes)).first->second;
}

std::vector<VuldoSharedBytes> ResolvePaletteCandidates(const IVuldoSourceSession& session,
                                                       const VuldoDecodedVisualSourceV01& decoded,
                                                       const VuldoIndexedVisualFrameV01& frame,
                                                       VuldoColPaletteCacheV01* col_palettes) {
  std::vector<VuldoSharedBytes> candidates;
  // Compares the bytes, not the pointers, and keeps the earlier position of a duplicate. A palette
  // of zeros, for instance, equals its own expansion and is listed once.
  const auto add = [&](VuldoSharedBytes palette) {
    const bool seen = std::any_of(candidates.begin(), candidates.end(),
                                  [&](const VuldoSharedBytes& known) { return *known == *palette; });
    if (!seen) candidates.push_back(std::move(palette));
  };
  if (frame.PaletteRgb && frame.PaletteRgb->size() == 768) add(frame.PaletteRgb);

  const std::string& member = decoded.SourceMember;
  if (BorrowsSharedPalette(member)) {
    if (const auto owner = session.TryOpen(kSharedPaletteOwner)) {
      const VuldoDecodedVisualSourceV01 shared =
          VuldoRuntimeVisualCodecsV01::Decode(kSharedPaletteOwner, owner->Memory);
      // Takes the first frame that carries a full palette; later frames are not looked at.
      for (const auto& shared_frame : *shared.Frames) {
        if (shared_frame.PaletteRgb && shared_frame.PaletteRgb->size() == 768) {
          add(shared_frame.PaletteRgb);
          break;
        }
      }
    }
  }

  // Both files are tried either way; the prefix decides just which one comes first.
  const bool character = IsCharacterMember(member);
  for (const std::string_view file :
       {character ? "CHARSHT.COL" : "PAL.COL", character ? "PAL.COL" : "CHARSHT.COL"}) {
    const auto palettes = col_palettes ? col_palettes->Find(session, file) : ReadColPalettes(session, file);
    if (!palettes) continue;
    add(palettes->Stored);
    add(palettes->Expanded);
  }
  // Callers can rely on at least one candidate in a returned list.
  if (candidates.empty()) Throw(ErrorKind::FileNotFound, "VISUAL_PALETTE_AUTHORITY_MISSING", member);
  return candidates;
}

}  // namespace vuldo
