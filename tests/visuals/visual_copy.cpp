/*
 * Builds a small classic data folder on disk, activates it as the running content and puts the
 * earlier content back at the end. The constructor draws pictures as palette indices, and the same
 * indices give both the encoded archive member and the RGBA pixels behind the route's hash.
 * Activate takes its pins from the files on disk, so the archive must be written before it, as
 * ReplaceMember also does. One counting materializer is kept over the activations, so its count
 * and its hook carry on.
 */
#include "visual_copy.h"

#include <algorithm>
#include <atomic>

#include "base/files/files.h"
#include "base/hash/sha256.h"
#include "content/runtime/activation.h"
#include "encoders/animation_writers.h"
#include "encoders/archive/qda_writer.h"
#include "encoders/flic_writer.h"
#include "visuals/active_provider.h"
#include "visuals/frame_composition.h"

namespace vuldo::testing {
namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes Text(std::string_view text) { return Bytes(text.begin(), text.end()); }

// Numbers the pixels row by row from `first`: a 4 x 3 picture from 10 holds 10 to 21. The cast
// wraps after 255, so the 64 x 64 tile from 1 passes through index 0 too.
IndexedPictureToWrite Drawn(std::int32_t width, std::int32_t height, std::uint8_t first) {
  IndexedPictureToWrite picture{width, height, 0, 0, {}};
  for (std::int32_t i = 0; i < width * height; ++i)
    picture.Indices.push_back(static_cast<std::uint8_t>(first + i));
  return picture;
}

// Index 0 is opaque here like the others. With the expanded palette, index 10 reads bytes 30 to 32
// and gives 72, 100, 128, 255.
Bytes Opaque(const IndexedPictureToWrite& picture, const Bytes& palette) {
  Bytes rgba;
  for (const std::uint8_t index : picture.Indices) {
    rgba.insert(rgba.end(), {palette[index * 3], palette[index * 3 + 1], palette[index * 3 + 2], 255});
  }
  return rgba;
}

// The aliasing constructor gives a pointer that is not null but owns nothing, so nothing is
// deleted when it goes. It points at an int, not at a provider, so no method may be called through
// it.
VuldoRuntimeMapProviders NoMapProviders(const std::shared_ptr<VuldoRuntimeContentService>&) {
  static int never_used = 0;
  return {std::shared_ptr<IVuldoRuntimeMapProviderV01>(
              std::shared_ptr<int>(), reinterpret_cast<IVuldoRuntimeMapProviderV01*>(&never_used)),
          nullptr};
}

// The game's materializer, counting the groups it is asked for.
class CountingMaterializer final : public IVuldoVisualMaterializer {
 public:
  void RequireActiveAsset(std::string_view asset_key) override { inner_.RequireActiveAsset(asset_key); }
  // Counts first and runs the hook before the real work, so a request that throws is still counted
  // and a step can change things while the request is under way.
  VuldoRuntimeVisualGroupResultV01 RequireActiveGroup(std::string_view group_id) override {
    ++groups;
    if (during) during();
    return inner_.RequireActiveGroup(group_id);
  }
  void ResetForTests() override { inner_.ResetForTests(); }
  // Atomic, so requests from several threads are counted right; `during` has no such guard and
  // must be set while no request runs.
  std::atomic<int> groups{0};
  std::function<void()> during;

 private:
  VuldoVisualMaterializerV01 inner_;
};

}  // namespace

int VisualCopy::GroupRequests() const { return static_cast<CountingMaterializer&>(*materializer_).groups; }

void VisualCopy::DuringGroupRequests(std::function<void()> step) {
  static_cast<CountingMaterializer&>(*materializer_).during = std::move(step);
}

Bytes VisualCopy::SixBitPalette() {
  Bytes palette(768);
  // Keeps values in 0 to 63, as byte 10 gives 70 % 64 = 6. Colours repeat every 64 entries, so
  // indices 64 apart have the same colour.
  for (int i = 0; i < 768; ++i) palette[i] = static_cast<std::uint8_t>((i * 7) % 64);
  return palette;
}

Bytes VisualCopy::Expanded() {
  Bytes palette = SixBitPalette();
  for (auto& value : palette) value = static_cast<std::uint8_t>(value * 4);
  return palette;
}

VisualCopy::VisualCopy(VisualCopyExtras extras)
    : source_(folder_ / "classic"), user_(folder_ / "user"), extras_(std::move(extras)) {
  const RoutingFixture& extra = extras_.Routes;
  CreateFolders(source_);
  CreateFolders(user_);
  const Bytes palette = Expanded();
  const auto add = [&](std::string key, std::string member, const IndexedPictureToWrite& drawn, Bytes file) {
    pictures_.push_back({std::move(key), member, drawn.Width, drawn.Height, Opaque(drawn, palette)});
    members_.emplace_back(std::move(member), std::move(file));
  };
  const IndexedPictureToWrite menu = Drawn(4, 3, 10);
  add("GameStart/Ui/MENU__OPAQUE.png", "MENU.IMG", menu, WriteImg(menu, 0));
  // Frame keys of this format count from 0, so frame_1 is the second picture, drawn from 60.
  const std::vector<IndexedPictureToWrite> faces = {Drawn(3, 2, 40), Drawn(3, 2, 60)};
  add("GameStart/Ui/FACES_frame_1__OPAQUE.png", "FACES.CIF", faces[1], WriteCif(faces, 0));
  const std::vector<IndexedPictureToWrite> walk = {Drawn(2, 2, 80), Drawn(2, 2, 90), Drawn(2, 2, 100)};
  add("GameStart/Ui/WALK_frame_2__OPAQUE.png", "WALK.DFA", walk[2], WriteDfa(walk));
  const std::vector<IndexedPictureToWrite> fire = {Drawn(2, 1, 120), Drawn(2, 1, 130)};
  add("GameStart/Ui/FIRE_frame_1__OPAQUE.png", "FIRE.CFA", fire[1], WriteCfa(fire, 8));
  const std::vector<IndexedPictureToWrite> tiles = {Drawn(64, 64, 1)};
  add("GameStart/Ui/WALLS__OPAQUE.png", "WALLS.SET", tiles[0], WriteSet(tiles));
  FlicFilmToWrite film{4, 2, 0xAF12, false, false, {}};
  for (const std::uint8_t first : {std::uint8_t{140}, std::uint8_t{150}}) {
    film.Frames.push_back({Drawn(4, 2, first).Indices, std::nullopt, FlicPixelChunk::ByteRun,
                           FlicPaletteChunk::Color256, false});
  }
  // A film carries its own palette, here the same colours as PAL.COL. Its keys count frames from 1.
  film.Frames.front().Palette = palette;
  add("GameStart/Ui/SPIN_frame_2__OPAQUE.png", "SPIN.FLC", Drawn(4, 2, 150), WriteFlic(film));
  // A CEL, here with the older signature 0xAF11, reads as a film and also counts its key's frames from 1.
  FlicFilmToWrite cel = film;
  cel.Magic = 0xAF11;
  cel.Frames[1].Indices = Drawn(4, 2, 170).Indices;
  add("GameStart/Ui/TURN_frame_2__OPAQUE.png", "TURN.CEL", Drawn(4, 2, 170), WriteFlic(cel));
  const IndexedPictureToWrite scroll = Drawn(4, 2, 180);
  add("GameStart/Ui/SCROLL__OPAQUE.png", "SCROLL.MNU", scroll, WriteImg(scroll, 4));
  const std::vector<IndexedPictureToWrite> screens = {Drawn(320, 100, 3), Drawn(320, 100, 7)};
  add("GameStart/Ui/SCREENS_frame_1__OPAQUE.png", "SCREENS.RCI", screens[1], WriteRci(screens));
  // A still whose hash takes PAL.COL's 6-bit values as stored, not expanded.
  const IndexedPictureToWrite dark = Drawn(3, 3, 200);
  pictures_.push_back({"GameStart/Ui/DARK__OPAQUE.png", "DARK.IMG", 3, 3, Opaque(dark, SixBitPalette())});
  members_.emplace_back("DARK.IMG", WriteImg(dark, 0));
  // A cut-out on a logical canvas: the 2 × 1 frame sits at (1, 1) of a 4 × 3 canvas, its index 0 and the
  // rest of the canvas all zero.
  IndexedPictureToWrite hand = Drawn(2, 1, 0);
  hand.XOffset = 1;
  hand.YOffset = 1;
  pictures_.push_back({"GameStart/Ui/HAND_logical_4x3.png", "HAND.IMG", 4, 3, Bytes(4 * 3 * 4, 0)});
  // Pixel (2, 1) is number 1 * 4 + 2 = 6, at byte 24. It takes colour 1, which starts at palette
  // byte 3; the index 0 at (1, 1) stays transparent.
  std::copy_n(palette.begin() + 3, 3, pictures_.back().Rgba.begin() + (4 + 2) * 4);
  pictures_.back().Rgba[(4 + 2) * 4 + 3] = 255;
  members_.emplace_back("HAND.IMG", WriteImg(hand, 0));

  members_.emplace_back("START.MIF", Text("mif"));
  members_.insert(members_.end(), extras_.ArchiveMembers.begin(), extras_.ArchiveMembers.end());
  members_.emplace_back("PAL.COL", WriteCol(SixBitPalette()));
  for (const DrawnPicture& picture : pictures_) {
    routes_.Assets.push_back(
        {.Key = picture.Key,
         .SourceMembers = {"GLOBAL.QDA#" + picture.Member, "GLOBAL.QDA#PAL.COL"},
         .Decoders = {"VISUAL"},
         .NormalizedHashes = {ComputeNormalizedRgbaHash(picture.Width, picture.Height, picture.Rgba)},
         .NormalizationRules = {"RGBA8_PIXELS_" + std::to_string(picture.Width) + "x" +
                                std::to_string(picture.Height)}});
  }
  // Refers to pictures by position, so the order of the `add` calls above matters: 0 is the menu,
  // 1 the faces, 2 the walk.
  routes_.Groups.push_back({.GroupId = "UI_SOURCE/TEST", .AssetKeys = {pictures_[1].Key, pictures_[0].Key}});
  routes_.Groups.push_back({.GroupId = "PRESENTATION/WATER_RUNTIME", .AssetKeys = {pictures_[2].Key}});
  routes_.Assets.insert(routes_.Assets.end(), extra.Assets.begin(), extra.Assets.end());
  routes_.Artifacts = extra.Artifacts;
  routes_.Groups.insert(routes_.Groups.end(), extra.Groups.begin(), extra.Groups.end());
  WriteFile(source_ / "KVD.EXE", "MZ packed");
  for (const auto& [name, bytes] : extras_.LooseFiles) WriteFile(source_ / name, bytes);
  WriteArchive();
  Activate();
}

// Runs while folder_ still exists, since members go after the body. A throw is swallowed, because
// one leaving a destructor would end the program, and the earlier context must be put back either
// way.
VisualCopy::~VisualCopy() {
  try {
    VuldoActiveVisualProviderV01::Reset();
  } catch (...) {
  }
  VuldoContentContext::Install(previous_);
}

// `member` must be one of the drawn pictures, spelled the same; members added through the extras
// are not found here.
const DrawnPicture& VisualCopy::Picture(std::string_view member) const {
  return *std::find_if(pictures_.begin(), pictures_.end(), [&](const auto& p) { return p.Member == member; });
}

void VisualCopy::WriteArchive() {
  std::vector<QdaMemberToWrite> members;
  for (const auto& [name, bytes] : members_) members.push_back({name, bytes});
  WriteFile(source_ / "GLOBAL.QDA", WriteQdaArchive(members, VuldoInfKey{}));
}

// The drawn pixels and the routes stay as they were, so a replacement with other pixels no longer
// fits its route's hash. An unknown name changes no member, but still rewrites and activates.
void VisualCopy::ReplaceMember(const std::string& name, Bytes bytes) {
  for (auto& member : members_) {
    if (member.first == name) member.second = std::move(bytes);
  }
  WriteArchive();
  Activate();
}

void VisualCopy::Activate() {
  const WrittenRoutingIndexes written = WriteRoutingIndexes(user_, routes_);
  ReleaseProfile profile;
  profile.Files.GlobalQdaSha256 = Sha256FileHexLower(source_ / "GLOBAL.QDA");
  // Must be the digest of the same text that the constructor stores as START.MIF.
  profile.Files.StartMifSha256 = Sha256HexLower(std::string_view("mif"));
  profile.Files.KvdExeSha256 = Sha256FileHexLower(source_ / "KVD.EXE");
  profile.Content.SourceValidationManifestSha256 = Sha256HexLower(std::string_view("validation manifest"));
  profile.Content.RoutingIndexSha256 = written.MainSha256;
  profile.Content.VisualRoutingIndexSha256 = written.VisualSha256;
  // Runs after the measured values are set, so it can override them. The manifest is then made
  // from the result, and its digest replaces the one set before.
  if (extras_.Profile) extras_.Profile(profile);
  if (extras_.Manifest) {
    const std::string manifest = extras_.Manifest(profile);
    WriteFile(written.MainPath.parent_path() / "PUBLIC_SOURCE_VALIDATION_MANIFEST.json", manifest);
    profile.Content.SourceValidationManifestSha256 = Sha256HexLower(manifest);
  }
  VuldoContentActivationRequest activation;
  activation.Profile = profile;
  activation.SourceRoot = source_.string();
  activation.UserDataRoot = user_.string();
  activation.InstallRoot = user_.string();
  activation.MapProviders = NoMapProviders;
  if (!materializer_) materializer_ = std::make_shared<CountingMaterializer>();
  activation.VisualMaterializer = materializer_;
  // Taken before the activation. Once held, it is not replaced, as the current context may by then
  // be this copy's own.
  if (!previous_) previous_ = VuldoContentContext::CurrentShared();
  context_ = VuldoContentActivationV01::Activate(activation);
}

}  // namespace vuldo::testing
