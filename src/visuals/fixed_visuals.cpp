/*
 * Serves classic pictures, palettes and text straight from named source members, without a route's
 * signed hash to choose the palette. Most operations follow one path: upper-case the name, check
 * it against a constant set, lease the provider, verify the session, decode through the content
 * cache, choose a palette, compose RGBA and verify the session again. The lease comes before the
 * session reference in each function and so is released after its last use. Cached frames are
 * shared and stay unchanged; callers receive their own copies. The floor operation has no constant
 * set and finds its member through the level's INF instead.
 */
#include "visuals/fixed_visuals.h"

#include <algorithm>
#include <span>

#include "base/error.h"
#include "base/hash/sha256.h"
#include "base/text/case.h"
#include "source/archive/source_session.h"
#include "source/codecs/still_images.h"
#include "source/codecs/visual_codecs.h"
#include "source/floor_word.h"
#include "source/maps/inf_parser.h"
#include "source/maps/layer_reference_resolver.h"
#include "visuals/active_provider.h"
#include "visuals/decoders.h"
#include "visuals/frame_composition.h"
#include "visuals/palettes.h"
#include "visuals/png_files.h"

namespace vuldo::VuldoOriginalVisualsV01 {
namespace {

using Bytes = std::vector<std::uint8_t>;
using Members = std::span<const std::string_view>;

// Entries in these sets must be upper case and without folders, because the caller's name is
// upper-cased and then compared exactly.
constexpr std::string_view kSkyMembers[] = {
    "DITHER.IMG", "DITHER2.IMG", "SUN.IMG",   "STAR.CIF",  "STAR1.IMG", "STAR2.IMG",  "STAR3.IMG",
    "STAR4.IMG",  "STAR5.IMG",   "STAR6.IMG", "STAR7.IMG", "STAR8.IMG", "MOON01.DFA", "MOON02.DFA"};
constexpr std::string_view kBoatMembers[] = {"BOATQURT.IMG", "BOATSIDE.IMG", "BOATPROL.IMG"};
// Garments are listed without an extension; ".IMG" is added only after the check.
constexpr std::string_view kGarments[] = {"MSSHIRT", "MPANTS", "MRSHIRT", "FSSHIRT", "FPANTS", "FRSHIRT"};
constexpr std::string_view kIcons[] = {"CITY.IMG", "TOWN.IMG", "VILLAGE.IMG", "DUNGEON.IMG"};
constexpr std::string_view kMusicians[] = {"MUSIC1.DFA", "MUSIC2.DFA"};
constexpr std::string_view kQuestItems[] = {"PARCHFLT.IMG", "TABLET.IMG",  "DIAMOND.IMG",
                                            "MAP.IMG",      "HAMMER.IMG",  "UMBRIX1.DFA",
                                            "UMBRIX2.DFA",  "UMBRIX3.DFA", "FIREGEM.DFA"};
constexpr std::string_view kCaptives[] = {"PRINCE.IMG", "PRINCESS.IMG"};

bool IsOneOf(std::string_view member, Members set) {
  return std::find(set.begin(), set.end(), member) != set.end();
}

// The member decoded through the provider's cache under the operation's own variant.
std::shared_ptr<const VuldoDecodedVisualSourceV01> Decoded(VuldoRuntimeVisualContentProviderV01& provider,
                                                           const std::string& member,
                                                           std::string_view variant) {
  // The variant is part of the key, so the same member asked for under two variants has two cache
  // keys. The callback holds a plain reference to the provider, so the caller's lease must last
  // until the request is done.
  const VuldoContentRequest<VuldoDecodedVisualSourceV01> request(
      VuldoContentKey(VuldoContentKind::Presentation, member, variant),
      std::make_shared<const VuldoVisualSourceDecoderV01>(
          member, true, [&provider](std::int64_t ticks) { provider.RecordSourceDecode(ticks); }));
  return provider.ContentService().Require(request);
}

// A palette is expanded only when all its bytes still fit 6 bits.
Bytes ExpandedWhenSixBit(const Bytes& palette) {
  // The empty test must come first, since there is no largest byte to read otherwise. A palette
  // with a top value of 63 is expanded to at most 252, while a single byte of 64 leaves the whole
  // palette as stored. Apply this only once: a dark palette with a top value of 15 would reach 60
  // and be expanded again by a second call.
  if (palette.empty() || *std::max_element(palette.begin(), palette.end()) > 63) return palette;
  return ExpandLegacyVgaDacPalette(palette);
}

// Takes the resolver's first candidate without trying the others, as there is no expected hash to
// test them against. The candidate list must not be empty.
Bytes FirstCandidate(const IVuldoSourceSession& session, const VuldoDecodedVisualSourceV01& decoded,
                     const VuldoIndexedVisualFrameV01& frame) {
  return ExpandedWhenSixBit(*ResolvePaletteCandidates(session, decoded, frame).front());
}

// Serves both public palette calls. Here `expand` decides alone and the byte range is not
// examined, so a stored 64 would become 255 by the cap, whereas `ExpandedWhenSixBit` would leave
// it.
Bytes SkyPalette(std::string_view source_member, bool expand) {
  const std::string member = VuldoRuntimeVisualCodecsV01::UpperLeaf(source_member);
  RequireData(member == "DAYTIME.COL" || member == "DREARY.COL", "ORIGINAL_SKY_PALETTE_UNOWNED:{}", member);
  const VuldoVisualProviderLease provider;
  const IVuldoSourceSession& session = provider->ContentService().SourceSession();
  session.VerifyStillValid();
  Bytes palette = VuldoRuntimeVisualCodecsV01::DecodeColPalette(session.Open(member).Memory);
  // The second check covers the read: if the source changed while the member was being opened, the
  // palette is not returned.
  session.VerifyStillValid();
  return expand ? ExpandLegacyVgaDacPalette(palette) : palette;
}

// What differs between the four picture operations that share `FramePicture`. The views own
// nothing, so they must refer to constants or other storage that outlasts the call.
struct FramePictureRule {
  Members Set;
  std::string_view Variant;
  std::string_view UnownedCode;
  std::string_view FrameCode;
  // True refuses a member with several frames as well as one with none; false needs at least one
  // and ignores those after the first. Both failures carry `FrameCode`.
  bool ExactlyOne;
};

// Frame 0 of a member of the rule's set, index 0 transparent, as PNG.
Bytes FramePicture(std::string_view source_member, const FramePictureRule& rule) {
  // Folders are not dropped here, so "ICONS/CITY.IMG" is refused while "city.img" is accepted. The
  // set is checked before the lease, so a wrong name is reported even with no active provider.
  const std::string member = ToUpper(source_member);
  RequireData(IsOneOf(member, rule.Set), "{}:{}", rule.UnownedCode, member);
  const VuldoVisualProviderLease provider;
  const IVuldoSourceSession& session = provider->ContentService().SourceSession();
  session.VerifyStillValid();
  const auto decoded = Decoded(*provider, member, rule.Variant);
  // Refers into the cached source, which `decoded` keeps alive until the function returns.
  const auto& frames = *decoded->Frames;
  RequireData(rule.ExactlyOne ? frames.size() == 1 : !frames.empty(), "{}:{}", rule.FrameCode, member);
  const VuldoIndexedVisualFrameV01& frame = frames.front();
  const Bytes rgba = ComposeRgba(frame, FirstCandidate(session, *decoded, frame), frame.Width, frame.Height,
                                 member + "#frame:0", true);
  // Everything read from the session is in memory by now, so the encoding can follow the check.
  session.VerifyStillValid();
  return VuldoRgbaPngEncoderV01::Encode(frame.Width, frame.Height, rgba);
}

}  // namespace

// Returns indices and palette separately rather than composed pixels. `index_zero_transparent` is
// only passed through to the result and changes neither of them.
VuldoOriginalSkyIndexedFrameV01 RequireActiveOriginalSkyFrame(std::string_view source_member,
                                                              std::int32_t frame_index,
                                                              bool index_zero_transparent) {
  const VuldoVisualProviderLease provider;
  const std::string member = VuldoRuntimeVisualCodecsV01::UpperLeaf(source_member);
  RequireData(IsOneOf(member, kSkyMembers), "ORIGINAL_SKY_SOURCE_MEMBER_UNOWNED:{}", member);
  const IVuldoSourceSession& session = provider->ContentService().SourceSession();
  session.VerifyStillValid();
  const auto decoded = Decoded(*provider, member, "ORIGINAL_SKY_SOURCE_V01");
  // The count is made signed so that a negative index is compared correctly. With 3 frames, 0 to 2
  // are accepted, and index 3 ends the message with ":3:3".
  const auto count = static_cast<std::int32_t>(decoded->Frames->size());
  RequireData(frame_index >= 0 && frame_index < count, "ORIGINAL_SKY_FRAME_INDEX_INVALID:{}:{}:{}", member,
              frame_index, count);
  const VuldoIndexedVisualFrameV01& frame = (*decoded->Frames)[static_cast<std::size_t>(frame_index)];
  // The frame's own palette wins when it is complete, 256 colours of 3 bytes; otherwise the first
  // candidate is used. The pointer is tested before its size because a frame may carry no palette.
  const Bytes palette = frame.PaletteRgb && frame.PaletteRgb->size() == 768
                            ? *frame.PaletteRgb
                            : *ResolvePaletteCandidates(session, *decoded, frame).front();
  session.VerifyStillValid();
  return {session.Identity(),
          member,
          frame_index,
          frame.Width,
          frame.Height,
          *frame.Indices,
          ExpandedWhenSixBit(palette),
          index_zero_transparent};
}

Bytes RequireActiveOriginalSkyPalette(std::string_view source_member) {
  return SkyPalette(source_member, true);
}
Bytes RequireActiveOriginalSkyPaletteRaw(std::string_view source_member) {
  return SkyPalette(source_member, false);
}

void RequireNormalFloorWord(std::uint16_t floor_word) {
  RequireData(VuldoTerrainMagicRuntimeV01::FloorWordPresent(floor_word),
              "TERRAIN_NORMAL_FLOOR_WORD_REQUIRED");
}

// The path runs from the floor word through the level's INF to a texture entry, and from there to
// a member and a frame. The digest ties the INF to the one the caller knows, so the word cannot be
// resolved against a different texture list.
VuldoSourceFloorVisualV01 RequireActiveOriginalFloorVisual(std::string_view info_name,
                                                           std::string_view info_sha256,
                                                           std::int32_t level_index,
                                                           std::uint16_t floor_word) {
  RequireNormalFloorWord(floor_word);
  const VuldoVisualProviderLease provider;
  const IVuldoSourceSession& session = provider->ContentService().SourceSession();
  session.VerifyStillValid();
  const VuldoSourceSlice info = session.Open(info_name);
  // Compared before parsing, and without regard to case because hex digits may be written either
  // way.
  RequireData(EqualsIgnoreCase(Sha256Hex(info.Memory), info_sha256), "TERRAIN_SOURCE_INFO_IDENTITY_MISMATCH");
  const InfMetadata parsed = InfParser::Parse(info_name, VuldoFileBlob::CopyOf(info), session.InfKey());
  const LayerReferenceMetadata reference =
      LayerReferenceResolver::ResolveValue(level_index, "FLOR", floor_word, 1, &parsed);
  // A floor needs exactly one texture with a known entry; several textures are refused rather than
  // the first one taken.
  RequireData(reference.Textures.size() == 1 && reference.Textures.front().Entry.has_value(),
              "TERRAIN_FLOOR_TEXTURE_UNRESOLVED");
  const TextureEntryMetadata& entry = *reference.Textures.front().Entry;
  const std::string member = ToUpper(entry.Filename);
  // The digest is of the member's stored bytes, not of the decoded pixels. This read and the
  // decode are separate, and the session checks around them are what hold them to the same source.
  const std::string source_sha = Sha256HexLower(session.Open(member).Memory);
  const auto decoded = Decoded(*provider, member, "TERRAIN_FLOOR_SOURCE_V02");
  // An entry without a set index means frame 0. An index of 2 needs at least 3 frames and gives an
  // identity ending in "#frame:2".
  const std::int32_t index = entry.SetIndex.value_or(0);
  RequireData(index >= 0 && index < static_cast<std::int32_t>(decoded->Frames->size()),
              "TERRAIN_FLOOR_FRAME_INVALID");
  const VuldoIndexedVisualFrameV01& frame = (*decoded->Frames)[static_cast<std::size_t>(index)];
  const std::string identity = member + "#frame:" + std::to_string(index);
  // The last argument is false because a floor has no see-through pixels: index 0 is drawn in its
  // palette colour.
  Bytes rgba = ComposeRgba(frame, FirstCandidate(session, *decoded, frame), frame.Width, frame.Height,
                           identity, false);
  session.VerifyStillValid();
  return {session.Identity(), identity, source_sha, frame.Width, frame.Height, std::move(rgba)};
}

VuldoOriginalBoatVisualProductV01 RequireActiveOriginalBoatVisual(std::string_view source_member) {
  const VuldoVisualProviderLease provider;
  const std::string member = VuldoRuntimeVisualCodecsV01::UpperLeaf(source_member);
  RequireData(IsOneOf(member, kBoatMembers), "ORIGINAL_BOAT_SOURCE_MEMBER_UNOWNED:{}", member);
  const IVuldoSourceSession& session = provider->ContentService().SourceSession();
  session.VerifyStillValid();
  // Opened before decoding so that an absent file gives the boat's own file-not-found error. The
  // slice is also needed later for the source digest.
  const auto slice = session.TryOpen(member);
  if (!slice) Throw(ErrorKind::FileNotFound, "ORIGINAL_BOAT_SOURCE_MISSING", member);
  const auto decoded = Decoded(*provider, member, "ORIGINAL_BOAT_SOURCE_V01");
  RequireData(decoded->Frames->size() == 1, "ORIGINAL_BOAT_FRAME_COUNT_INVALID:{}", member);
  const VuldoIndexedVisualFrameV01& frame = decoded->Frames->front();
  Bytes rgba = ComposeRgba(frame, FirstCandidate(session, *decoded, frame), frame.Width, frame.Height,
                           member + "#frame:0", true);
  // The values follow the order of the struct's fields, so a new or moved field must be matched
  // here. The last three start empty because both digests are computed from the finished pixels.
  VuldoOriginalBoatVisualProductV01 product{session.Identity(),
                                            member,
                                            Sha256HexLower(slice->Memory),
                                            frame.Width,
                                            frame.Height,
                                            frame.XOffset,
                                            frame.YOffset,
                                            {},
                                            {},
                                            {}};
  product.NormalizedRgbaSha256 = ComputeNormalizedRgbaHash(frame.Width, frame.Height, rgba);
  // The PNG is made only for its digest and then dropped; the caller gets the RGBA.
  product.DerivedPngSha256 = Sha256HexLower(VuldoRgbaPngEncoderV01::Encode(frame.Width, frame.Height, rgba));
  // The move must stay after both digests, since `rgba` can no longer be relied on once it has
  // been moved from.
  product.Rgba32 = std::move(rgba);
  session.VerifyStillValid();
  return product;
}

// "mpants" opens MPANTS.IMG, while "MPANTS.IMG" is refused because the set holds bare names. The
// picture is decoded directly and not through the content cache, so each call decodes it again.
Bytes RequireActivePaperDollGarmentPng(std::string_view source_name) {
  const std::string name = ToUpper(source_name);
  RequireArgument(IsOneOf(name, kGarments), "sourceName", "PAPER_DOLL_GARMENT_SOURCE_INVALID");
  const std::string member = name + ".IMG";
  const VuldoVisualProviderLease provider;
  const IVuldoSourceSession& session = provider->ContentService().SourceSession();
  session.VerifyStillValid();
  const auto picture = session.TryOpen(member);
  const auto palette_file = session.TryOpen("CHARSHT.COL");
  // Either file missing raises the same error, which names the picture even when only the palette
  // is absent.
  if (!picture || !palette_file)
    Throw(ErrorKind::FileNotFound, "PAPER_DOLL_GARMENT_SOURCE_MISSING:" + member);
  const VuldoDecodedVisualSourceV01 decoded = VuldoRuntimeVisualCodecsV01::Decode(member, picture->Memory);
  RequireData(decoded.Frames->size() == 1, "PAPER_DOLL_GARMENT_FRAME_COUNT_INVALID:{}", member);
  // The garments are drawn with the sheet's palette exactly as stored.
  const Bytes palette = VuldoRuntimeVisualCodecsV01::DecodeColPalette(palette_file->Memory);
  // The canvas is fixed whatever the garment's own size, so all garments share one coordinate
  // system and can be laid over each other. The buffer is 320 × 200 × 4 = 256000 bytes, and index
  // 0 is transparent so lower layers show through.
  const Bytes rgba =
      ComposeRgba(decoded.Frames->front(), palette, 320, 200, name + "_logical_320x200.png", true);
  session.VerifyStillValid();
  return VuldoRgbaPngEncoderV01::Encode(320, 200, rgba);
}

namespace {

// One of the two spell screens, named by the wrappers below; it checks no name itself.
Bytes RequireActiveOriginalSpellScreenPng(std::string_view member_name) {
  const std::string member(member_name);
  const VuldoVisualProviderLease provider;
  const IVuldoSourceSession& session = provider->ContentService().SourceSession();
  session.VerifyStillValid();
  const auto decoded = Decoded(*provider, member, "SOURCE_IMG");
  RequireData(decoded->Frames->size() == 1, "ORIGINAL_SPELLMAKER_FRAME_COUNT");
  const VuldoIndexedVisualFrameV01& frame = decoded->Frames->front();
  // The frame must bring its own full palette; unlike the other pictures there is no fallback to
  // candidates. The pointer is tested before its size is read.
  RequireData(
      frame.Width == 320 && frame.Height == 200 && frame.PaletteRgb && frame.PaletteRgb->size() == 768,
      "ORIGINAL_SPELLMAKER_LAYOUT_OR_PALETTE");
  // Opaque, since the screen fills the whole canvas.
  const Bytes rgba =
      ComposeRgba(frame, ExpandedWhenSixBit(*frame.PaletteRgb), 320, 200, member + "#frame:0", false);
  session.VerifyStillValid();
  return VuldoRgbaPngEncoderV01::Encode(320, 200, rgba);
}

}  // namespace

Bytes RequireActiveOriginalSpellmakerPng() { return RequireActiveOriginalSpellScreenPng("SPELLMKR.IMG"); }
// Failures of this screen carry the ORIGINAL_SPELLMAKER codes too, because both screens share one
// function.
Bytes RequireActiveOriginalSpellbookPng() { return RequireActiveOriginalSpellScreenPng("CHARSPEL.IMG"); }

std::string RequireActiveOriginalSpellDescriptionText() {
  const VuldoVisualProviderLease provider;
  const IVuldoSourceSession& session = provider->ContentService().SourceSession();
  session.VerifyStillValid();
  const VuldoSourceSlice slice = session.Open("SPELLMKR.TXT");
  std::string text;
  text.reserve(slice.Memory.size());
  // Each byte gives exactly one character, so length and offsets match the source. Byte 65 stays
  // "A" and byte 233 becomes "?"; line ends and other control bytes pass unchanged.
  for (const std::uint8_t byte : slice.Memory) text.push_back(byte > 127 ? '?' : static_cast<char>(byte));
  session.VerifyStillValid();
  return text;
}

// Decodes the whole picture but returns only its palette. The size is still checked, so a picture
// of another layout is refused even if its palette is complete.
Bytes RequireActiveOriginalAutomapPaletteRgb() {
  const VuldoVisualProviderLease provider;
  const IVuldoSourceSession& session = provider->ContentService().SourceSession();
  session.VerifyStillValid();
  const auto decoded = Decoded(*provider, "AUTOMAP.IMG", "SOURCE_IMG");
  const auto& frames = *decoded->Frames;
  RequireData(frames.size() == 1 && frames.front().Width == 320 && frames.front().Height == 200 &&
                  frames.front().PaletteRgb && frames.front().PaletteRgb->size() == 768,
              "ORIGINAL_AUTOMAP_LAYOUT_OR_PALETTE");
  // Makes a copy, leaving the cached frame's palette as decoded.
  Bytes palette = ExpandedWhenSixBit(*frames.front().PaletteRgb);
  session.VerifyStillValid();
  return palette;
}

Bytes RequireActiveOriginalWorldMapIconPng(std::string_view source_member) {
  return FramePicture(source_member, {kIcons, "SOURCE_IMG", "ORIGINAL_WORLD_MAP_ICON_SOURCE_UNOWNED",
                                      "ORIGINAL_WORLD_MAP_ICON_FRAME_COUNT", true});
}

// Several frames are allowed here, and the caller gets only the first as a still picture.
Bytes RequireActiveOriginalTavernMusicianPng(std::string_view source_member) {
  return FramePicture(source_member, {kMusicians, "SOURCE_DFA", "ORIGINAL_TAVERN_MUSICIAN_SOURCE_UNOWNED",
                                      "ORIGINAL_TAVERN_MUSICIAN_FRAMES_EMPTY", false});
}

Bytes RequireActiveOriginalQuestItemPng(std::string_view source_member) {
  return FramePicture(source_member,
                      {kQuestItems, "ORIGINAL_QUEST_ITEM_SOURCE_V01", "ORIGINAL_QUEST_ITEM_SOURCE_UNOWNED",
                       "ORIGINAL_QUEST_ITEM_FRAMES_EMPTY", false});
}

// Exactly one frame is required, so two frames raise the same code as none.
Bytes RequireActiveOriginalCaptivePng(std::string_view source_member) {
  return FramePicture(
      source_member, {kCaptives, "ORIGINAL_QUEST_CAPTIVE_SOURCE_V01", "ORIGINAL_QUEST_CAPTIVE_SOURCE_UNOWNED",
                      "ORIGINAL_QUEST_CAPTIVE_FRAMES_EMPTY", true});
}

}  // namespace vuldo::VuldoOriginalVisualsV01
