// The first steps: the copy's files, the INF key, the starting dungeon and the loot pilots' maps.
#include <algorithm>
#include <set>

#include "base/error.h"
#include "base/hash/sha256.h"
#include "base/log/log.h"
#include "base/text/strings.h"
#include "compilers/loot/loot_contracts_v2.h"
#include "maps/import/importer.h"
#include "maps/model/canonical_json.h"
#include "maps/providers/manifest.h"
#include "maps/providers/source_catalog_builder.h"
#include "maps/providers/starting_dungeon_provider.h"
#include "release/builder_steps.h"
#include "release/catalogs.h"
#include "release/measure.h"
#include "release/plan.h"
#include "release/recipe.h"
#include "source/archive/file_provider.h"

namespace vuldo::VuldoReleaseBuilderSteps {
namespace {

using Digest = std::optional<std::string>* (*)(ReleaseProfile&);
using Length = std::optional<std::int64_t>* (*)(ReleaseProfile&);

// A file of the copy that the profile measures: where its digest goes, and its length when that is no shape.
struct MeasuredFile {
  // Name of the file as the session opens it; on failure the same spelling goes into MissingFiles,
  // so it is also what the final error message shows.
  std::string_view Name;
  // Takes the profile and returns the address of the field to fill. Captureless lambdas convert to
  // this plain function pointer, which lets the table stay constexpr while the profile is chosen
  // at run time.
  Digest DigestMember;
  // Null for files whose length the profile does not record; MeasureFiles tests it before calling.
  Length LengthMember = nullptr;
};

// clang-format off
constexpr MeasuredFile kMeasuredFiles[] = {
    {"GLOBAL.QDA", [](ReleaseProfile& p) { return &p.Files.GlobalQdaSha256; }},
    {"START.MIF", [](ReleaseProfile& p) { return &p.Files.StartMifSha256; }},
    {"START.INF", [](ReleaseProfile& p) { return &p.Files.StartInfSha256; }},
    {"KVD.EXE", [](ReleaseProfile& p) { return &p.Files.KvdExeSha256; },
                [](ReleaseProfile& p) { return &p.Files.KvdExeLength; }},
    {"PAL.COL", [](ReleaseProfile& p) { return &p.Compilers.PalColSha256; }},
    {"RAND.DAT", [](ReleaseProfile& p) { return &p.Compilers.RandDatSha256; }},
    {"CITYDATA.65", [](ReleaseProfile& p) { return &p.Files.CityDataSha256; }},
    {"TERRAIN.IMG", [](ReleaseProfile& p) { return &p.Files.TerrainImgSha256; }},
    {"TEMPLATE.DAT", [](ReleaseProfile& p) { return &p.Compilers.TemplateDatSha256; }},
    {"NAMECHNK.DAT", [](ReleaseProfile& p) { return &p.Compilers.NameChnkDatSha256; }},
    {"CLASSES.DAT", [](ReleaseProfile& p) { return &p.Compilers.ClassesDatSha256; }},
    {"SPELLMKR.TXT", [](ReleaseProfile& p) { return &p.Compilers.SpellMkrTxtSha256; },
                     [](ReleaseProfile& p) { return &p.Compilers.SpellMkrTxtLength; }},
    {"SPELLS.65", [](ReleaseProfile& p) { return &p.Compilers.CustomSpellsSha256; }},
    {"SPELLS.LST", [](ReleaseProfile& p) { return &p.Compilers.SpellListSha256; }},
    {"WILD.MIF", [](ReleaseProfile& p) { return &p.Files.WildMifSha256; }},
    {"DISKS.BAK", [](ReleaseProfile& p) { return &p.Files.DisksBakSha256; }},
    {"CASPAL.MIF", [](ReleaseProfile& p) { return &p.Files.CasPalMifSha256; }},
    {"INTRO.FLC", [](ReleaseProfile& p) { return &p.Cinematics.IntroFlcSha256; },
                  [](ReleaseProfile& p) { return &p.Cinematics.IntroFlcLength; }},
    {"SCROLL.FLC", [](ReleaseProfile& p) { return &p.Cinematics.ScrollFlcSha256; },
                   [](ReleaseProfile& p) { return &p.Cinematics.ScrollFlcLength; }},
    {"VISION.FLC", [](ReleaseProfile& p) { return &p.Cinematics.VisionFlcSha256; },
                   [](ReleaseProfile& p) { return &p.Cinematics.VisionFlcLength; }},
};
// clang-format on

// Files that the profile does not measure but that the builds read: SPELLSG.65 repeats SPELLS.LST.
constexpr std::string_view kRequiredUnmeasured[] = {"SPELLSG.65"};

// RAND.DAT's level selectors and encounter rows: shape.
constexpr std::size_t kRandSelectorBytes = 1190;
// With the selectors this fixes the file at 1190 + 255 = 1445 bytes: offsets 0 to 1189 are
// selectors and 1190 to 1444 are rows.
constexpr std::size_t kRandRowBytes = 255;

// Adds two partial digests beside the whole-file digest that MeasureFiles has already stored for
// RAND.DAT, so a reader of the profile can check the selectors and the rows separately.
void MeasureRand(ReleaseProfile& profile, std::span<const std::uint8_t> bytes) {
  // The exact length must be proved before the split. first() and last() have undefined behaviour
  // on a span that is too short, and on a longer one they would leave a gap between the two parts
  // that neither digest covers.
  RequireData(bytes.size() == kRandSelectorBytes + kRandRowBytes, "RELEASE_RAND_DAT_LENGTH_INVALID:{}",
              bytes.size());
  profile.Compilers.RandSelectorSha256 = Sha256HexLower(bytes.first(kRandSelectorBytes));
  profile.Compilers.RandRowsSha256 = Sha256HexLower(bytes.last(kRandRowBytes));
}

// A map file's failure to read: bad content, or a file cut short.
bool DoesNotRead(const Error& error) {
  // Callers skip a map on these two kinds and rethrow the rest, so a failure of another kind still
  // stops the release.
  return error.Kind() == ErrorKind::InvalidData || error.Kind() == ErrorKind::IndexOutOfRange;
}

}  // namespace

// Fills the profile's digests and lengths from the copy. An absent file is noted in MissingFiles
// instead of throwing, so that one run can gather the whole list; RequireNamedFiles turns that
// list into an error. The digests left empty here are what later steps test to learn that a file
// is absent.
void MeasureFiles(VuldoReleaseDraft& draft, const VuldoReleaseStepContext&) {
  const IVuldoSourceSession& session = *draft.Session;
  ReleaseProfile& profile = draft.Profile;
  for (const MeasuredFile& file : kMeasuredFiles) {
    const std::optional<VuldoSourceSlice> slice = session.TryOpen(file.Name);
    if (!slice) {
      // The digest stays empty, and it is this emptiness that makes BuildStartingDungeon and
      // MeasureLootPilots return early when one of their files is absent.
      draft.MissingFiles.emplace_back(file.Name);
      continue;
    }
    *file.DigestMember(profile) = Sha256HexLower(slice->Memory);
    if (file.LengthMember) *file.LengthMember(profile) = static_cast<std::int64_t>(slice->Memory.size());
    // Runs while the slice is still open, and throws on a wrong length: a RAND.DAT of the wrong
    // size stops the step, unlike one that is absent.
    if (file.Name == "RAND.DAT") MeasureRand(profile, slice->Memory);
  }
  // These files are checked for existence alone; no digest of them reaches the profile.
  for (const std::string_view name : kRequiredUnmeasured)
    if (!session.Provider().TryGetFileMetadata(name).Exists) draft.MissingFiles.emplace_back(name);

  // The archive pointer can be null, so it is tested before the lookup. An absent archive and an
  // archive without SCROLL.CIF both end in the same entry, GLOBAL.QDA#SCROLL.CIF; in the first
  // case GLOBAL.QDA itself may be listed as well.
  const QdaArchive* archive = session.Provider().GlobalQda();
  const std::optional<VuldoSourceSlice> scroll = archive ? archive->TryOpen("SCROLL.CIF") : std::nullopt;
  if (scroll)
    profile.Cinematics.ScrollCifSha256 = Sha256HexLower(scroll->Memory);
  else
    draft.MissingFiles.emplace_back("GLOBAL.QDA#SCROLL.CIF");

  // The digest stands for "KVD.EXE was opened in the loop above", so this block has to follow the
  // loop. UnpackedExecutable stays empty otherwise, and ExpandRecipe then plans no population.
  if (profile.Files.KvdExeSha256) {
    draft.UnpackedExecutable = session.UnpackedExecutable();
    // This digest covers the unpacked image, whereas KvdExeSha256 covers the file as the copy
    // stores it. The two are kept in separate profile fields.
    profile.Executable.UnpackedSha256 = Sha256HexLower(*draft.UnpackedExecutable);
  }
  // Without a description both story fields keep what the profile already held, and later steps
  // test StoryDungeons before they use it.
  if (draft.Description) {
    profile.Story.StoryDungeons = draft.Description->StoryDungeons;
    profile.Story.SaveKeyStream = draft.Description->SaveKeyStream;
  }
}

void RecoverInfKey(VuldoReleaseDraft& draft, const VuldoReleaseStepContext&) {
  draft.Profile.Inf.Key = draft.Session->InfKey();
}

void BuildStartingDungeon(VuldoReleaseDraft& draft, const VuldoReleaseStepContext&) {
  const ReleaseProfileFiles& files = draft.Profile.Files;
  // A missing file is already listed; the rest of the build goes on without the dungeon.
  if (!files.StartMifSha256 || !files.StartInfSha256 || !files.GlobalQdaSha256) return;
  // The expected digests are taken from the profile, so MeasureFiles has to run first. The check
  // above guarantees that the START.MIF, START.INF and GLOBAL.QDA digests are present.
  const VuldoRuntimeMapProductV01 product = VuldoRuntimeMapProviderV01::Build(
      *draft.Session, VuldoStartingDungeonDigestsV01::FromProfile(draft.Profile));
  // The package text doubles as a flag: later steps read an empty string as "no starting dungeon".
  // Text, manifest and digest are set together here, which lets WriteCatalogs rely on the digest
  // once it has binding routes.
  draft.StartingDungeonPackageJson = product.CanonicalPackageJson;
  draft.StartingDungeonManifestJson = product.CanonicalManifestJson;
  draft.Profile.Presentation.StartingDungeonPackageSha256 = product.PackageSha256;
}

// Records size and digest of the pilots' map packages. It must run after BuildStartingDungeon,
// whose package it reuses, and before that step's text is found empty a pilot on that map is
// simply passed over.
void MeasureLootPilots(VuldoReleaseDraft& draft, const VuldoReleaseStepContext&) {
  // Without the archive (already listed as missing) there is no catalog and no template.
  if (!draft.Profile.Files.GlobalQdaSha256) return;
  const VuldoSourceSession& session = *draft.Session;
  // The digests are only quoted: a map file of the copy that does not read leaves them unmeasured (written
  // as zeros) rather than stopping the release.
  VuldoWorldMapSourceCatalogV01 catalog;
  // Only the catalog build is inside this try. If it fails on unreadable content, neither the
  // catalog digest nor a pilot entry is written, since both depend on the catalog.
  try {
    catalog = VuldoWorldMapSourceCatalogBuilderV01::Build(session);
  } catch (const Error& error) {
    if (!DoesNotRead(error)) throw;
    LogInformation("RELEASE_LOOT_PILOTS_SKIPPED: " + error.Message());
    return;
  }
  ReleaseProfileCompilers& compilers = draft.Profile.Compilers;
  // Stored before the pilots are visited, so a pilot that is skipped later does not affect it.
  compilers.Stage8CatalogSha256 = Sha256HexLower(VuldoWorldMapSourceCatalogBuilderV01::Serialize(catalog));
  // Size and digest come from the same canonical text, so an entry cannot mix two versions of a
  // package.
  const auto measure = [&](std::string_view map_id, const std::string& package_json) {
    compilers.PilotPackages.push_back(
        {std::string(map_id), static_cast<std::int64_t>(package_json.size()), Sha256HexLower(package_json)});
  };
  for (const VuldoLootContractsV2::VuldoLootPilotV2& pilot : VuldoLootContractsV2::Pilots) {
    // The starting dungeon's package is the one that the game plays, built above.
    if (pilot.MapId == VuldoRuntimeMapProviderV01::StartingDungeonMapId) {
      if (!draft.StartingDungeonPackageJson.empty()) measure(pilot.MapId, draft.StartingDungeonPackageJson);
      continue;
    }
    // A pilot map that the copy lacks stays unmeasured.
    const auto record = std::ranges::find(catalog.Records, pilot.MapId, &VuldoWorldMapSourceRecordV01::MapId);
    if (record == catalog.Records.end()) continue;
    // The request names the copy's root folder, while the import below also receives the open
    // session.
    const VuldoNormalizedMapImportRequestV02 request =
        VuldoWorldMapSourceCatalogBuilderV01::ToImportRequest(catalog, *record, session.RootPath());
    try {
      // The import and its serialization are arguments, so they finish before measure runs. If
      // they throw, PilotPackages gets no half-filled entry and the loop goes on to the next
      // pilot.
      measure(pilot.MapId, VuldoNormalizedMapImporterV02::SerializeCanonical(
                               VuldoNormalizedMapImporterV02::ImportFromSession(request, &session)));
    } catch (const Error& error) {
      if (!DoesNotRead(error)) throw;
      LogInformation("RELEASE_LOOT_PILOT_SKIPPED: " + std::string(pilot.MapId) + ": " + error.Message());
    }
  }
}

// Turns the recipe into the full work list of the release. The planning passes below share one
// expansion object and extend it in turn, so their order matters: PlanBindingRoutes,
// PlanMaterialCatalog and PlanPopulation receive what the earlier passes left in it.
void ExpandRecipe(VuldoReleaseDraft& draft, const VuldoReleaseStepContext&) {
  auto expansion =
      std::make_shared<VuldoReleaseRecipeExpansion>(ExpandReleaseRecipe(*draft.Session, ReleaseRecipe()));
  PlanSupplementalRoutes(*draft.Session, *expansion);
  // Remembered because WriteCatalogs uses this flag to decide whether to write the wilderness
  // requirements.
  expansion->HasWilderness = RequireWildernessInfs(*draft.Session, *expansion);
  // Without the starting dungeon (its files are already listed as missing) there is no plan.
  if (!draft.StartingDungeonPackageJson.empty())
    expansion->PlanRoutes = PlanBindingRoutes(
        *draft.Session, VuldoNormalizedMapImporterV02::ReadPackage(draft.StartingDungeonPackageJson),
        *expansion);
  expansion->Materials = PlanMaterialCatalog(*draft.Session, *expansion);
  // Without the executable (already listed as missing) there are no creatures to route.
  if (draft.UnpackedExecutable) PlanPopulation(*draft.Session, *draft.UnpackedExecutable, *expansion);
  // Merged after the planning passes, so that files they found missing are included. Names already
  // listed by MeasureFiles may repeat here; RequireNamedFiles removes the duplicates.
  draft.MissingFiles.insert(draft.MissingFiles.end(), expansion->MissingFiles.begin(),
                            expansion->MissingFiles.end());
  for (const std::string& line : expansion->Skipped) LogInformation("RELEASE_RECIPE_SKIPPED: " + line);
  // Handed over last, so an exception in a pass above leaves the draft without a partly planned
  // expansion.
  draft.Expansion = std::move(expansion);
}

// Needs the expansion from ExpandRecipe, which it dereferences without a test. The work runs with
// the context's worker setting and cancellation, and its counts are passed on under the "pictures"
// label.
void MeasurePictures(VuldoReleaseDraft& draft, const VuldoReleaseStepContext& context) {
  const auto progress = [&context](std::int64_t done, std::int64_t total) {
    context.Report("pictures", done, total);
  };
  auto measurements = std::make_shared<VuldoReleaseMeasurements>(vuldo::MeasurePictures(
      *draft.Session, *draft.Expansion, context.Workers, context.Cancellation, progress));
  for (const std::string& line : measurements->Skipped) LogInformation("RELEASE_PICTURE_SKIPPED: " + line);
  draft.Measurements = std::move(measurements);
}

// Writes the catalogs that depend on measured pictures, and records their digests in the profile.
// Both Expansion and Measurements are dereferenced, so ExpandRecipe and MeasurePictures must have
// run before it.
void WriteCatalogs(VuldoReleaseDraft& draft, const VuldoReleaseStepContext&) {
  // One digest object serves the material catalog, the supplemental routes and the binding plan
  // below.
  VuldoReleaseFileDigests digests(*draft.Session);
  const VuldoReleaseMaterialCatalog materials =
      WriteMaterialCatalog(draft.Expansion->Materials, *draft.Measurements, digests);
  draft.AddFile(std::string(VuldoPresentationMaterialCatalogV01::RelativePath),
                VuldoBytes(materials.Text.begin(), materials.Text.end()));
  const std::string frames = VuldoPopulationFrameCatalogV01::Write(
      WriteFrameCatalog(draft.Expansion->Population, *draft.Measurements));
  draft.AddFile(std::string(VuldoPopulationFrameCatalogV01::RelativePath),
                VuldoBytes(frames.begin(), frames.end()));
  ReleaseProfilePresentation& presentation = draft.Profile.Presentation;
  presentation.SupplementalRoutes = SupplementalRouteDigests(*draft.Measurements, digests);
  // Routes are planned in ExpandRecipe only when the starting dungeon was built. A non-empty list
  // therefore implies that the package digest and the manifest text used below are present.
  if (!draft.Expansion->PlanRoutes.empty()) {
    const VuldoExactRuntimeMapBindingPlanV01 plan =
        FinishBindingPlan(draft.Expansion->PlanRoutes, *presentation.StartingDungeonPackageSha256,
                          VuldoMapPackageCompilerV02::ReadManifest(draft.StartingDungeonManifestJson),
                          *draft.Measurements, digests);
    // The text is kept in one variable so that the digest, the length and the file added to the
    // draft describe the same bytes.
    const std::string text = WriteBindingPlan(plan);
    presentation.BindingPlanSha256 = Sha256HexLower(text);
    presentation.BindingPlanLength = static_cast<std::int64_t>(text.size());
    presentation.StartingDungeonBindingCount = static_cast<std::int32_t>(plan.Routes.size());
    // Routes may share a texture, so the set counts distinct identities. Three routes with
    // textures A, A and B give a binding count of 3 and a texture count of 2.
    std::set<std::string> textures;
    for (const VuldoExactRuntimeMapBindingRouteV01& route : plan.Routes)
      textures.insert(route.TextureIdentity);
    presentation.StartingDungeonTextureCount = static_cast<std::int32_t>(textures.size());
    draft.AddFile(std::string(VuldoExactRuntimeMapBindingPlanV01::PackPath),
                  VuldoBytes(text.begin(), text.end()));
  }
  // This return leaves the wilderness fields untouched. Output that does not depend on the
  // wilderness has to be written above it, or a copy without those infos would lose it.
  if (!draft.Expansion->HasWilderness) {
    LogInformation("RELEASE_WILDERNESS_ABSENT: the copy has no wilderness map infos");
    return;
  }
  // Built from the rows of the material catalog written above, so the requirements refer to the
  // same materials that the release contains.
  const VuldoWildernessPresentationRequirementsV02 wilderness =
      MakeWildernessRequirements(*draft.Session, materials.Rows);
  const std::string requirements = WriteWildernessRequirements(wilderness);
  presentation.WildernessRequirementsSha256 = Sha256HexLower(requirements);
  presentation.WildernessRequirementsLength = static_cast<std::int64_t>(requirements.size());
  presentation.WildernessRequirementCount = wilderness.RequirementCount;
  presentation.WildernessFixtureCount = wilderness.FixtureCount;
  draft.AddFile(std::string(VuldoWildernessPresentationRequirementsV02::PackPath),
                VuldoBytes(requirements.begin(), requirements.end()));
}

// Ends the collecting of missing names: it throws one error that lists them together, or lets the
// release continue. It has to run after the steps that add to MissingFiles.
void RequireNamedFiles(VuldoReleaseDraft& draft, const VuldoReleaseStepContext&) {
  std::vector<std::string>& missing = draft.MissingFiles;
  // unique() drops only neighbouring duplicates, so the sort must come first. For example B, A, B
  // becomes A, B, B and then A, B. Sorting also gives the message a stable order.
  std::ranges::sort(missing);
  missing.erase(std::unique(missing.begin(), missing.end()), missing.end());
  RequireData(missing.empty(), "RELEASE_FILES_MISSING:{}", Join(missing, ", "));
}

}  // namespace vuldo::VuldoReleaseBuilderSteps
