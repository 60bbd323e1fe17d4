/*
 * Supplies the frames and the sprite material that the first-person view and the spell runtime ask
 * for, one family at a time. The Bind methods hand those runtimes callbacks that share ownership
 * of this object, so loading happens when a callback runs and not at binding. Weapon and spell
 * frames go from a key builder through LoadRoutes to the shared texture cache. Hands, arrows and
 * blood are decoded from the session's files, coloured with the help of ClassicPalette and wrapped
 * by MakeTexture. Each loader checks its frames before it returns or stores them, so a request
 * that throws stores no frames.
 */
#include "scene/actors/player/player_presentation_assets.h"

#include <algorithm>
#include <numeric>

#include <fmt/format.h>

#include "base/error.h"
#include "base/text/case.h"
#include "rules/rpg/magic/presentation.h"
#include "scene/actors/player/player_pictures.h"
#include "scene/actors/player/spell_effects.h"
#include "scene/actors/player/viewmodel.h"
#include "scene/presentation/presentation_assets.h"
#include "source/archive/source_session.h"
#include "source/codecs/still_images.h"
#include "source/codecs/visual_codecs.h"

namespace vuldo {
namespace {

using Assets = VuldoHydratedPlayerPresentationAssetsV01;
namespace Pictures = VuldoPlayerPicturesV01;
namespace Magic = VuldoSpellPresentationAuthorityV01;

// The folder name is kept beside the element because it cannot be derived from it: Cold lies in
// "ICE" and Poison in "ACID". The five counts add up to 45, which with the 217 family frames makes
// the 262 of SpellFrameCount.
struct OverlayFolder {
  VuldoSpellElementV01 Element;
  std::string_view Name;
  std::int32_t Frames;
};
constexpr OverlayFolder OverlayFolders[] = {{VuldoSpellElementV01::Fire, "FIRE", 8},
                                            {VuldoSpellElementV01::Cold, "ICE", 9},
                                            {VuldoSpellElementV01::Poison, "ACID", 9},
                                            {VuldoSpellElementV01::Shock, "SHOCK", 5},
                                            {VuldoSpellElementV01::Magic, "MAGIC", 14}};

// The match is exact, case included. Null also comes back for "BOW", which the table lacks, so
// callers deal with the bow before they ask. The pointer leads into a constant table and stays
// valid.
const Assets::ViewmodelFamily* FindFamily(std::string_view identity) {
  for (const Assets::ViewmodelFamily& family : Assets::ViewmodelFamilies)
    if (family.Identity == identity) return &family;
  return nullptr;
}

// An empty list passes, so a caller must check the count as well. A null frame fails before its
// size is read.
bool Sized(const VuldoSpriteFrames& frames, std::int32_t width, std::int32_t height) {
  return std::ranges::all_of(frames, [&](const auto& frame) {
    return frame != nullptr && frame->Width() == width && frame->Height() == height;
  });
}

// The bytes must be width × height × 4, as the picture functions make them. Point filtering keeps
// the pixels hard-edged, and clamping keeps the opposite edge from showing at the border.
std::shared_ptr<engine::Texture> MakeTexture(std::int32_t width, std::int32_t height,
                                             std::vector<std::uint8_t> rgba, std::string name) {
  auto texture = std::make_shared<engine::Texture>(width, height, std::move(rgba));
  texture->SetName(std::move(name));
  texture->SetFilter(engine::TextureFilter::Point);
  texture->SetWrap(engine::TextureWrap::Clamp);
  return texture;
}

}  // namespace

Assets::VuldoHydratedPlayerPresentationAssetsV01(std::shared_ptr<const IVuldoSourceSession> session,
                                                 VuldoHydratedMapAssetSessionV01& map_assets)
    : session_(std::move(session)), map_assets_(map_assets) {
  // The member is tested and not the parameter, which the initialiser list has already moved from
  // and left null.
  RequireArgument(session_ != nullptr, "session", "ARGUMENT_NULL");
}

void Assets::Bind(VuldoFirstPersonViewmodelRuntime& runtime) {
  for (VuldoSpriteFrames* frames :
       {&runtime.UnarmedFrames, &runtime.StaffFrames, &runtime.SwordFrames, &runtime.AxeFrames,
        &runtime.MaceFrames, &runtime.HammerFrames, &runtime.ArrowFrames, &runtime.BowFrames})
    frames->clear();
  // The captured pointer keeps this object alive for as long as the runtime keeps the callback.
  // shared_from_this throws unless a shared_ptr already owns the object, so Bind cannot be called
  // on one that lives on the stack.
  runtime.BindLazyHydratedFamilyProvider(
      [self = shared_from_this()](std::string_view family) -> std::optional<VuldoSpriteFrames> {
        return self->LoadViewmodelFamily(family);
      });
}

void Assets::Bind(VuldoSpellVfxRuntime& runtime) {
  // The projectile counts add up to 68 and the explosion counts to 149, together 217. A changed
  // frame count in either table must change this total too.
  const std::int32_t total =
      std::accumulate(SpellProjectileFrameCounts.begin(), SpellProjectileFrameCounts.end(), 0) +
      std::accumulate(SpellExplosionFrameCounts.begin(), SpellExplosionFrameCounts.end(), 0);
  // LoadSpellFamily checks its index against FamilyCodes alone and then reads both count tables
  // with it. The equal sizes required here are what keep those reads in range.
  RequireData(SpellProjectileFrameCounts.size() == Magic::FamilyCodes.size() &&
                  SpellExplosionFrameCounts.size() == Magic::FamilyCodes.size() && total == 217,
              "HYDRATED_SPELL_FRAME_DENOMINATOR_MISMATCH");
  const auto self = shared_from_this();
  runtime.BindLazyHydratedAssetProviders(
      [self](std::int32_t index) -> std::optional<VuldoSpellVfxFamilyBindingV01> {
        return self->LoadSpellFamily(index);
      },
      [self](VuldoSpellElementV01 element) -> std::optional<VuldoSpellOverlayBindingV01> {
        return self->LoadSpellOverlay(element);
      },
      [self](const std::shared_ptr<engine::Texture>& seed) { return self->BuildSpellWorldMaterial(seed); });
}

std::string Assets::ViewmodelFrameKey(std::string_view folder, std::int32_t index) {
  return fmt::format("{0}/{1}/{1}_{2:02}_logical_320x200.png", ViewmodelRoot, folder, index);
}

std::string Assets::SpellFrameKey(std::string_view folder, std::string_view prefix, std::int32_t index) {
  return fmt::format("{}/{}frame{:03}.png", folder, prefix, index);
}

VuldoSpriteFrames Assets::LoadRoutes(const std::vector<std::string>& keys) {
  return map_assets_.Textures().SourceTextures().Load(keys, engine::TextureWrap::Clamp);
}

VuldoSpriteFrames Assets::LoadViewmodelFamily(std::string_view identity) {
  // The bow has no route in the pack. Its list is returned as a copy of the kept one, while the
  // textures in it stay shared.
  if (identity == "BOW") return LoadOriginalArrowFrames(true);
  const ViewmodelFamily* family = FindFamily(identity);
  RequireData(family != nullptr, "HYDRATED_VIEWMODEL_FAMILY_UNOWNED:{}", identity);
  std::vector<std::string> keys;
  for (std::int32_t i = 0; i < family->Frames; ++i) keys.push_back(ViewmodelFrameKey(family->Folder, i));
  VuldoSpriteFrames frames = LoadRoutes(keys);
  // The count is needed beside Sized, which would accept an empty list.
  RequireData(std::ssize(frames) == family->Frames && Sized(frames, 320, 200),
              "HYDRATED_VIEWMODEL_DIMENSIONS_MISMATCH:{}", family->Folder);
  return frames;
}

// An empty vector means not decoded yet. Once filled it is not assigned again, so the returned
// reference holds for the life of this object.
const std::vector<std::uint8_t>& Assets::ClassicPalette() {
  if (palette_.empty())
    palette_ = Pictures::PrepareClassicPalette(
        VuldoRuntimeVisualCodecsV01::DecodeColPalette(session_->Open("PAL.COL").Memory));
  return palette_;
}

// The result is either the caller's own `current`, valid only as long as that list is, or an entry
// of hands_. Map entries do not move when others are added, so the second kind lasts as long as
// this object.
const VuldoSpriteFrames& Assets::RacialViewmodelFrames(std::string_view identity, bool female,
                                                       std::int32_t race_id,
                                                       const VuldoSpriteFrames& current) {
  if (race_id != 1 || identity == "ARROWS" || identity == "BOW") return current;
  // Sex is part of the key because each of the two backgrounds brings its own skin colours.
  const auto kept = hands_.find(std::pair{female, std::string(identity)});
  if (kept != hands_.end()) return kept->second;

  const ViewmodelFamily* family = FindFamily(identity);
  RequireData(family != nullptr && !family->HandFile.empty(), "RACIAL_VIEWMODEL_FAMILY_UNOWNED:{}", identity);
  const VuldoDecodedVisualSourceV01 hands =
      VuldoRuntimeVisualCodecsV01::Decode(family->HandFile, session_->Open(family->HandFile).Memory);
  const std::string_view background_file = female ? "CHRBKF01.IMG" : "CHARBK01.IMG";
  const VuldoDecodedVisualSourceV01 background =
      VuldoRuntimeVisualCodecsV01::Decode(background_file, session_->Open(background_file).Memory);
  // This refers into `background`, which must therefore stay alive until the last picture is made.
  const VuldoSharedBytes& skin = background.Frames->front().PaletteRgb;
  const std::vector<std::uint8_t>& palette = ClassicPalette();
  // The recoloured frames stand in for `current` index by index, so both lists must be equally
  // long: 33 for a sword, 13 for bare hands.
  RequireData(skin != nullptr && skin->size() == 768 && hands.Frames->size() == current.size(),
              "RACIAL_VIEWMODEL_SOURCE_INVALID");

  VuldoSpriteFrames frames;
  for (std::size_t i = 0; i < hands.Frames->size(); ++i)
    frames.push_back(MakeTexture(320, 200, Pictures::HandPicture((*hands.Frames)[i], *skin, palette),
                                 fmt::format("VULDO_SOURCE_SARRAK_{}_{:02}", identity, i)));
  // The entry is made only when all frames are done; a throw in the loop leaves nothing
  // half-filled to be found by the next call.
  return hands_[std::pair{female, std::string(identity)}] = std::move(frames);
}

// The two forms are cached apart, and `kept` names the one in use, so the final assignment fills
// the right member.
const VuldoSpriteFrames& Assets::LoadOriginalArrowFrames(bool first_person) {
  VuldoSpriteFrames& kept = first_person ? bow_frames_ : arrow_frames_;
  if (!kept.empty()) return kept;
  const std::string_view file = first_person ? "ARROWHLF.CFA" : "ARROW02.CFA";
  const VuldoDecodedVisualSourceV01 decoded =
      VuldoRuntimeVisualCodecsV01::Decode(file, session_->Open(file).Memory);
  RequireData(decoded.Frames->size() == (first_person ? 2u : 6u), "ARROW_SOURCE_FRAME_COUNT_INVALID");
  const std::vector<std::uint8_t>& palette = ClassicPalette();
  VuldoSpriteFrames frames;
  for (std::size_t i = 0; i < decoded.Frames->size(); ++i) {
    const VuldoIndexedVisualFrameV01& frame = (*decoded.Frames)[i];
    // The texture size has to agree with the flag given to PalettePicture: that function fills a
    // whole 320×200 screen when it is true and only the frame's own rectangle when it is false.
    const std::int32_t width = first_person ? 320 : frame.Width;
    const std::int32_t height = first_person ? 200 : frame.Height;
    frames.push_back(MakeTexture(width, height, Pictures::PalettePicture(frame, palette, first_person),
                                 fmt::format("{}:{}", file, i)));
  }
  return kept = std::move(frames);
}

// Count and null frames are checked here, but not sizes. LoadSpellOverlay adds that check for the
// hands, which have a fixed geometry.
VuldoSpriteFrames Assets::LoadSpellFrames(std::string_view folder, std::string_view prefix,
                                          std::int32_t count) {
  RequireData(count >= 1, "HYDRATED_SPELL_FRAME_COUNT_INVALID:{}", folder);
  std::vector<std::string> keys;
  for (std::int32_t i = 0; i < count; ++i) keys.push_back(SpellFrameKey(folder, prefix, i));
  VuldoSpriteFrames frames = LoadRoutes(keys);
  RequireData(
      std::ssize(frames) == count && std::ranges::none_of(frames, [](auto& f) { return f == nullptr; }),
      "HYDRATED_SPELL_FRAME_FAMILY_INVALID:{}", folder);
  return frames;
}

VuldoSpellVfxFamilyBindingV01 Assets::LoadSpellFamily(std::int32_t family_index) {
  RequireData(family_index >= 0 && family_index < std::ssize(Magic::FamilyCodes),
              "HYDRATED_SPELL_FAMILY_INDEX_INVALID:{}", family_index);
  const auto at = static_cast<std::size_t>(family_index);
  const std::string code(Magic::FamilyCodes[at]);
  VuldoSpellVfxFamilyBindingV01 binding;
  binding.FamilyCode = code;
  // A family's frames are named after its classic file, "FX_MD.CFA" giving "FX_MD_frame000.png".
  const auto frame_prefix = [](std::string file) { return file.substr(0, file.size() - 4) + "_"; };
  // The folder is named by the family code but the frames in it by the classic file, so both are
  // needed to form a key.
  binding.ProjectileFrames =
      LoadSpellFrames(fmt::format("{}/Projectiles/{}", SpellTextureRoot, code),
                      frame_prefix(Magic::ProjectileFilename(family_index)), SpellProjectileFrameCounts[at]);
  binding.ExplosionFrames =
      LoadSpellFrames(fmt::format("{}/Explosions/{}", SpellTextureRoot, code),
                      frame_prefix(Magic::ExplosionFilename(family_index)), SpellExplosionFrameCounts[at]);
  return binding;
}

VuldoSpellOverlayBindingV01 Assets::LoadSpellOverlay(VuldoSpellElementV01 element) {
  const auto folder = std::ranges::find(OverlayFolders, element, &OverlayFolder::Element);
  RequireData(folder != std::end(OverlayFolders), "HYDRATED_SPELL_OVERLAY_UNOWNED:{}", EnumName(element));
  const VuldoSpellOverlayGeometryV01& geometry = Magic::OverlayGeometry(element);
  VuldoSpellOverlayBindingV01 binding;
  binding.Element = element;
  binding.Frames = LoadSpellFrames(fmt::format("{}/PlayerOverlays/{}", SpellTextureRoot, folder->Name),
                                   std::string(folder->Name) + "_", folder->Frames);
  // LoadSpellFrames has already refused an empty list, so Sized cannot pass for lack of frames.
  RequireData(Sized(binding.Frames, geometry.Width, geometry.Height),
              "HYDRATED_SPELL_OVERLAY_DIMENSIONS_MISMATCH:{}", EnumName(element));
  return binding;
}

std::shared_ptr<engine::Material> Assets::BuildSpellWorldMaterial(
    const std::shared_ptr<engine::Texture>& seed) {
  RequireData(seed != nullptr, "HYDRATED_SPELL_WORLD_MATERIAL_SEED_REQUIRED");
  const auto profile = map_assets_.LoadPresentationProfileOrResource();
  // This must come before the material is made, since the profile is dereferenced there.
  RequireOperation(profile != nullptr, "HYDRATED_SPELL_PRESENTATION_PROFILE_REQUIRED");
  auto material = map_assets_.Materials().CreateClassicMaterial(
      VuldoClassicShaderNamesV01::Cutout, seed, *profile, "VuldoSpellVfxSourceCutout_Hydrated", true);
  material->SetQueue(2451);
  return material;
}

const VuldoSpriteFrames& Assets::LoadCombatBloodFrames() {
  // Only a full set of five counts as loaded.
  if (std::ssize(blood_frames_) == CombatBloodFrameCount) return blood_frames_;
  const VuldoDecodedVisualSourceV01 decoded =
      VuldoRuntimeVisualCodecsV01::Decode(CombatBloodSource, session_->Open(CombatBloodSource).Memory);
  // The textures below take their size from the constants and not from the frame, so each frame
  // must really be 51×44 with 51 × 44 = 2244 indices. The null test stands before the size test,
  // which reads through the pointer.
  const bool geometry = std::ssize(*decoded.Frames) == CombatBloodFrameCount &&
                        std::ranges::all_of(*decoded.Frames, [](const VuldoIndexedVisualFrameV01& frame) {
                          return frame.Width == CombatBloodWidth && frame.Height == CombatBloodHeight &&
                                 frame.DefaultIndexZeroTransparent && frame.Indices != nullptr &&
                                 frame.Indices->size() == std::size_t(CombatBloodWidth * CombatBloodHeight);
                        });
  RequireData(geometry, "COMBAT_BLOOD_SOURCE_GEOMETRY_MISMATCH");
  const std::vector<std::uint8_t>& palette = ClassicPalette();
  VuldoSpriteFrames frames;
  for (std::size_t i = 0; i < decoded.Frames->size(); ++i)
    frames.push_back(MakeTexture(CombatBloodWidth, CombatBloodHeight,
                                 Pictures::PalettePicture((*decoded.Frames)[i], palette, false),
                                 fmt::format("VULDO_COMBAT_BLOOD_SOURCE_FRAME_{:02}", i)));
  return blood_frames_ = std::move(frames);
}

}  // namespace vuldo
