// The loot documents rebuilt from the sample's executable and RAND.DAT show the sample's own tables, and the
// content router serves them only for the copy that the release profile measured.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "base/files/files.h"
#include "base/hash/sha256.h"
#include "base/json/reader.h"
#include "base/text/case.h"
#include "compilers/loot/loot_graph_compiler.h"
#include "compilers/router/content_router.h"
#include "content/context.h"
#include "rules/items/item_registry_loader.h"
#include "sample/generator.h"
#include "sample/sample_folder.h"
#include "source/archive/source_session.h"
#include "source/executable/kvd_module.h"
#include "support/error_matchers.h"
#include "support/temp_dir.h"

namespace vuldo {
namespace {

namespace Loot = VuldoInProcessLootGraphCompilerV01;
using Router = VuldoInProcessRegistryContentProviderV01;

// Gives the full key of a loot document from its file name. Loot::CreatureAlias is used without
// this prefix, because it is a second key for one of the documents.
std::string Key(std::string_view name) { return std::string(Loot::Prefix) + std::string(name); }

// The reader takes text, so the bytes are copied into a string unchanged first.
json::Value Parse(const VuldoBytes& bytes) { return json::Parse(std::string(bytes.begin(), bytes.end())); }

// A sample copy on disk, with a release profile that measures it and the loot documents it gives.
struct LootCopy {
  // Declared first: Folder is built from it in the initializer list, and members are destroyed in
  // reverse order, so Session is released before the directory object goes.
  testing::TempDirectory Temp;
  std::filesystem::path Folder;
  std::shared_ptr<const VuldoSourceSession> Session;
  ReleaseProfile Profile;
  VuldoCompilerOutput Built;

  // `rand_dat` edits the copy's RAND.DAT before it is measured.
  explicit LootCopy(const std::function<void(VuldoBytes&)>& rand_dat = {}) : Folder(Temp / "world") {
    // Each copy is generated with the same argument, so two copies differ only by what `rand_dat`
    // does to one of them.
    WriteSampleFolder(Folder, GenerateSampleWorld(1));
    if (rand_dat) {
      VuldoBytes bytes = ReadFileBytes(Folder / "RAND.DAT", 1 << 20);
      rand_dat(bytes);
      WriteFile(Folder / "RAND.DAT", bytes);
    }
    // Opened only after the edit, so that the provider, the digests and the build all read the
    // RAND.DAT that is finally on disk.
    Session = VuldoSourceSession::OpenValidated(Folder);
    const VuldoFileBlob packed = Session->Provider().ReadAllBytes("KVD.EXE");
    // The executable is measured twice: the packed file as it lies in the folder here, and the
    // unpacked module that the session gives below.
    Profile.Files.KvdExeLength = static_cast<std::int64_t>(packed.Bytes->size());
    Profile.Files.KvdExeSha256 = Sha256HexLower(*packed.Bytes);
    Profile.Files.GlobalQdaSha256 = ToLower(Session->GlobalQdaSha256());
    Profile.Executable.UnpackedSha256 = Sha256HexLower(*Session->UnpackedExecutable());
    // The map digests of a release; the documents only quote them.
    Profile.Compilers.Stage8CatalogSha256 = std::string(64, 'c');
    Profile.Compilers.PilotPackages = {{"VULDO-MAP-TEMPLATE-WCRYPT1", 1, std::string(64, 'd')}};
    // Inputs() reads the catalog digest and the pilot packages from Profile, so both must be set
    // before this call. The RAND.DAT digests are not among what it reads and can be taken from its
    // result.
    const VuldoCompilerInputs inputs = Inputs();
    const VuldoBytes& rand = inputs.File("RAND.DAT");
    Profile.Compilers.RandDatSha256 = Sha256HexLower(rand);
    // RAND.DAT is split at byte 1190: the selector region is bytes 0 to 1189 and the rows run from
    // 1190 to the end. Both span calls need a file of at least 1190 bytes.
    Profile.Compilers.RandSelectorSha256 = Sha256HexLower(std::span(rand).first(1190));
    Profile.Compilers.RandRowsSha256 = Sha256HexLower(std::span(rand).subspan(1190));
    Built = Loot::Build(inputs);
    // The document pins can only come last, since they are the lengths and digests of what was
    // just built. The build does not need them: the inputs carry none.
    Profile.Compilers.Documents = Built.Measured;
  }

  // The inputs as the copy's own profile gives them.
  VuldoCompilerInputs Inputs() const { return Inputs(Profile); }
  // Only the catalog digest and the pilot packages come from the given profile; the module, the
  // GLOBAL.QDA digest and RAND.DAT come from the session. An edit to any other field of the
  // profile therefore leaves the built bytes as they were.
  VuldoCompilerInputs Inputs(const ReleaseProfile& profile) const {
    VuldoCompilerInputs inputs;
    inputs.Stage8CatalogSha256 = profile.Compilers.Stage8CatalogSha256;
    inputs.PilotPackages = profile.Compilers.PilotPackages;
    inputs.Module = Session->UnpackedExecutable();
    inputs.FileSha256["GLOBAL.QDA"] = ToLower(Session->GlobalQdaSha256());
    inputs.Files["RAND.DAT"] = Session->Provider().ReadAllBytes("RAND.DAT").Bytes;
    return inputs;
  }

  // Sets up a new context over this copy's open session. The profile and the identity are free, so
  // a test can pair the copy with a profile that does not match it.
  std::shared_ptr<VuldoContentContext> Activate(const ReleaseProfile& profile,
                                                std::string_view identity) const {
    auto context = std::make_shared<VuldoContentContext>(profile);
    const std::string root = Folder.string();
    context->SourceRuntime().Activate({root, root, root, std::string(identity), nullptr, Session});
    return context;
  }
  // The matching case: the copy's own profile, with an identity drawn from the folder's path, so
  // copies in different folders get different identities.
  std::shared_ptr<VuldoContentContext> Activate() const {
    return Activate(Profile, Sha256HexLower(Folder.string()));
  }

  // The found document is dereferenced at once, so the name must be one that the build gives.
  json::Value Document(std::string_view name) const { return Parse(Built.Find(Key(name))->Bytes); }
};

// All tests of this fixture share one copy, built once before the first of them. They must leave
// it unchanged: a test that edits a profile or the inputs works on its own copy of them.
class SampleLootDocuments : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { copy_ = new LootCopy(); }
  static void TearDownTestSuite() {
    delete copy_;
    copy_ = nullptr;
  }
  static LootCopy* copy_;
};
LootCopy* SampleLootDocuments::copy_ = nullptr;

TEST_F(SampleLootDocuments, BuildGivesEveryDocumentAndTheSameBytesTwice) {
  // The constructor made the first build; this one starts from inputs gathered anew, so equal
  // documents show that the result depends on nothing left over from a run.
  const VuldoCompilerOutput again = Loot::Build(copy_->Inputs());
  EXPECT_EQ(again.Documents, copy_->Built.Documents);
  std::vector<std::string> keys;
  for (const VuldoCompiledDocument& document : copy_->Built.Documents) keys.push_back(document.Key);
  std::vector<std::string> listed;
  for (const VuldoCompilerKey& row : Loot::Keys()) listed.push_back(row.Key);
  // The vectors are compared in order, so the build must give its documents in the order of
  // Loot::Keys(), with none missing or doubled.
  EXPECT_EQ(keys, listed);
  // The build reports the digests of RAND.DAT and of its two regions for the profile.
  EXPECT_EQ(copy_->Built.Figures.RandDatSha256, copy_->Profile.Compilers.RandDatSha256);
  EXPECT_EQ(copy_->Built.Figures.RandSelectorSha256, copy_->Profile.Compilers.RandSelectorSha256);
  EXPECT_EQ(copy_->Built.Figures.RandRowsSha256, copy_->Profile.Compilers.RandRowsSha256);
  ASSERT_EQ(keys.size(), 16u);
  // The alias and the registry's full key are two entries with the same bytes.
  EXPECT_EQ(copy_->Built.Find(std::string(Loot::CreatureAlias))->Bytes,
            copy_->Built.Find(Key("VULDO_CREATURE_LOOT_PROFILE_REGISTRY_V01.json"))->Bytes);
  // Sorted members, two-space indent, one line feed at the end.
  const VuldoBytes& rand = copy_->Built.Find(Key("VULDO_RAND_DAT_AUTHORITY_V01.json"))->Bytes;
  const std::string text(rand.begin(), rand.end());
  // rfind with position 0 can match only at the very start, so this tests a prefix.
  EXPECT_EQ(text.rfind("{\n  \"accepted_registry_rows\": 85,\n", 0), 0u);
  EXPECT_EQ(text.substr(text.size() - 2), "}\n");
}

TEST_F(SampleLootDocuments, CreatureProfilesAreTheSamplesLootTableAndTheItemRuntimeAcceptsThem) {
  const VuldoBytes& bytes = copy_->Built.Find(std::string(Loot::CreatureAlias))->Bytes;
  // The callback ignores the name it is asked for and always hands over the built registry, so the
  // item runtime's own loader reads exactly these bytes.
  const VuldoCreatureLootProfileRegistryV01 registry = VuldoItemPrismAdapterV01::LoadCreatureLootProfiles(
      [&](std::string_view) { return std::optional<std::string>(std::string(bytes.begin(), bytes.end())); });
  ASSERT_EQ(registry.Profiles.size(), 24u);
  // Creature i takes storage entry i + 1: the rat entry 1 (100 0 0 0), the goblin entry 2 (50 0 20 0), the
  // lich entry 23 (50 30 25 30); the villain none. Levels are the sample's 1, 2, 20 and 20.
  const struct {
    std::size_t Index;
    std::string_view Template;
    // The four percentages follow the order of a storage entry: the goblin's 50 0 20 0 means gold
    // 50, magic items 0, equipment without magic 20 and magic equipment 0.
    std::int32_t Level, Gold, Magic, Mundane, MagicEquipment;
    bool Standard;
  } cases[] = {
      {0, "VULDO-ACTOR-RAT-V01", 1, 100, 0, 0, 0, true},
      {1, "VULDO-ACTOR-GOBLIN-V01", 2, 50, 0, 20, 0, true},
      {22, "VULDO-ACTOR-LICH-V01", 20, 50, 30, 25, 30, true},
      {23, "VULDO-ACTOR-KESSOK_MORVEK-V01", 20, 0, 0, 0, 0, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Template);
    const VuldoCreatureLootProfileV01* profile = registry.FindByTemplateId(c.Template);
    ASSERT_NE(profile, nullptr);
    EXPECT_EQ(profile->OriginalCreatureIndex, static_cast<std::int32_t>(c.Index));
    EXPECT_EQ(profile->RuntimeLevel, c.Level);
    EXPECT_EQ(profile->GoldPercent, c.Gold);
    EXPECT_EQ(profile->MagicItemPercent, c.Magic);
    EXPECT_EQ(profile->NonMagicEquipmentPercent, c.Mundane);
    EXPECT_EQ(profile->MagicEquipmentPercent, c.MagicEquipment);
    EXPECT_EQ(profile->StandardPathApplicable, c.Standard);
  }
  const json::Value document = Parse(bytes);
  // A reference into `document`, which must stay alive while it is used.
  const json::Value& lich = document.Find("profiles")->Items()[22];
  EXPECT_EQ(lich.Find("creature_id")->AsString(), "VULDO-CREATURE-22-LICH-V01");
  // Creature 22 takes entry 22 + 1 = 23.
  EXPECT_EQ(lich.Find("storage_entry_index")->AsInt64(), 23);
  // The villain, creature 23, has no entry, so the field is null and not the 24 that the same sum
  // would give.
  EXPECT_TRUE(document.Find("profiles")->Items()[23].Find("storage_entry_index")->IsNull());
}

TEST_F(SampleLootDocuments, MaterialsAndItemsAreTheSamplesOwn) {
  const json::Value condition = copy_->Document("VULDO_LOOT_CONDITION_QUALITY_CONTRACT_V01.json");
  const std::vector<json::Value>& materials = condition.Find("materials")->Items();
  ASSERT_EQ(materials.size(), 8u);
  // The sample's thresholds 11, 60, 76, 86, 92, 96, 98 split 99 rolls into 10, 49, 16, 10, 6, 4, 2, 2.
  const struct {
    std::string_view Name;
    // Count is the distance between neighbouring thresholds: 60 - 11 = 49 for Steel, 98 - 96 = 2
    // for Adamantium. The first seven add up to 97, which leaves 99 - 97 = 2 for Ebony.
    std::int64_t Modifier, Count, Multiplier;
  } expected[] = {{"Iron", 0, 10, 4},        {"Steel", 0, 49, 6},    {"Silver", 5, 16, 8},
                  {"Elven", 5, 10, 12},      {"Dwarven", 10, 6, 16}, {"Mithril", 15, 4, 24},
                  {"Adamantium", 20, 2, 32}, {"Ebony", 25, 2, 48}};
  for (std::size_t i = 0; i < 8; ++i) {
    SCOPED_TRACE(expected[i].Name);
    EXPECT_EQ(materials[i].Find("original_name")->AsString(), expected[i].Name);
    EXPECT_EQ(materials[i].Find("combat_modifier")->AsInt64(), expected[i].Modifier);
    EXPECT_EQ(materials[i].Find("roll_count_out_of_99")->AsInt64(), expected[i].Count);
    EXPECT_EQ(materials[i].Find("value_multiplier_before_shift2")->AsInt64(), expected[i].Multiplier);
  }
  // The weapon effect rows begin with the sample's spell 255 at level 11 for 200.
  const json::Value& row = condition.Find("weapon_effect_rows")->Items()[0];
  EXPECT_EQ(row.Find("effect_or_secondary_id")->AsInt64(), 255);
  EXPECT_EQ(row.Find("minimum_level")->AsInt64(), 11);
  EXPECT_EQ(row.Find("value_addition")->AsInt64(), 200);
  const json::Value v2 = copy_->Document("VULDO_LOOT_CONDITION_MATERIAL_QUALITY_CONTRACT_V02.json");
  // In this document the materials are plain strings, not objects as above; index 7 is the last of
  // the eight.
  EXPECT_EQ(v2.Find("materials")->Items()[7].AsString(), "Ebony");

  const json::Value crosswalk = copy_->Document("VULDO_ITEM_SOURCE_CROSSWALK_V01.json");
  const std::vector<json::Value>& items = crosswalk.Find("records")->Items();
  ASSERT_EQ(items.size(), 92u);
  // Weapon 00 is record 35, so the position in the crosswalk is not the weapon's number; the next
  // weapon follows at 36.
  EXPECT_EQ(items[35].Find("item_definition_id")->AsString(), "VULDO-ITEM-WEAPON-00-STAFF");
  EXPECT_EQ(items[36].Find("source_name")->AsString(), "Dagger");
}

TEST_F(SampleLootDocuments, TheRouterServesEveryKeyWithTheBuiltBytes) {
  const auto context = copy_->Activate();
  const Router router;
  for (const VuldoCompiledDocument& document : copy_->Built.Documents) {
    SCOPED_TRACE(document.Key);
    EXPECT_TRUE(router.Supports("global_rpg_authority_graph_v01", document.Key));
    std::string slashed = document.Key;
    std::replace(slashed.begin(), slashed.end(), '/', '\\');
    // The key is asked for with backslashes here and as it was built in Supports above, so both
    // spellings must be understood.
    EXPECT_EQ(Router::BuildCanonicalAsset(*context, GlobalRpgProducer, slashed), document.Bytes);
  }
  // The rows show the sample's encounter table by its digests.
  const json::Value rand = copy_->Document("VULDO_RAND_DAT_AUTHORITY_V01.json");
  EXPECT_EQ(rand.Find("source_sha256")->AsString(), *copy_->Profile.Compilers.RandDatSha256);
  // Region 1 is the rows, the bytes from 1190 on.
  EXPECT_EQ(rand.Find("regions")->Items()[1].Find("sha256")->AsString(),
            *copy_->Profile.Compilers.RandRowsSha256);
}

TEST_F(SampleLootDocuments, AnyProfileMismatchIsRefusedWithItsOwnCode) {
  const std::string zeros(64, '0');
  const ReleaseProfile& measured = copy_->Profile;
  // Each code ends with the value measured from the copy, not with the one the profile claims. A
  // pin that is absent is refused like a wrong one: a digest that was reset gives the digest's
  // mismatch, and a document erased from the list gives a length mismatch.
  const struct {
    std::function<void(ReleaseProfile&)> Edit;
    std::string Code;
  } cases[] = {
      {[&](ReleaseProfile& p) { p.Files.GlobalQdaSha256 = zeros; },
       "LOOT_GRAPH_GLOBAL_QDA_SHA256_MISMATCH:" + *measured.Files.GlobalQdaSha256},
      {[&](ReleaseProfile& p) { p.Compilers.RandDatSha256 = zeros; },
       "LOOT_GRAPH_RAND_DAT_SHA256_MISMATCH:" + *measured.Compilers.RandDatSha256},
      {[&](ReleaseProfile& p) { p.Compilers.RandSelectorSha256 = zeros; },
       "LOOT_GRAPH_RAND_SELECTOR_SHA256_MISMATCH:" + *measured.Compilers.RandSelectorSha256},
      {[&](ReleaseProfile& p) { p.Compilers.RandRowsSha256.reset(); },
       "LOOT_GRAPH_RAND_ROWS_SHA256_MISMATCH:" + *measured.Compilers.RandRowsSha256},
      {[&](ReleaseProfile& p) { p.Compilers.Documents[3].Length += 1; },
       "LOOT_GRAPH_OUTPUT_VULDO_CREATURE_LOOT_PROFILE_REGISTRY_V01.json_LENGTH_MISMATCH:" +
           std::to_string(copy_->Built.Measured[3].Length)},
      {[&](ReleaseProfile& p) { p.Compilers.Documents[14].Sha256 = zeros; },
       "LOOT_GRAPH_OUTPUT_VULDO_RAND_DAT_AUTHORITY_V01.json_SHA256_MISMATCH:" +
           copy_->Built.Measured[14].Sha256},
      {[&](ReleaseProfile& p) { p.Compilers.Documents.erase(p.Compilers.Documents.begin()); },
       "LOOT_GRAPH_OUTPUT_VULDO_ITEM_PRESENTATION_REGISTRY_V01.json_LENGTH_MISMATCH:" +
           std::to_string(copy_->Built.Measured[0].Length)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Code);
    // Edited as a copy, so the shared profile stays correct for the next case.
    ReleaseProfile profile = measured;
    c.Edit(profile);
    // Each case has a context of its own, though the identity is the same, so none starts from
    // what an earlier case left in its context.
    const auto context = copy_->Activate(profile, Sha256HexLower(copy_->Folder.string()));
    // Any key builds the whole set, so every key is refused alike.
    EXPECT_VULDO_ERROR(Router::BuildCanonicalAsset(*context, GlobalRpgProducer, Loot::CreatureAlias),
                       ErrorKind::InvalidData, c.Code);
  }

  // A map digest that differs from the pack's changes the document that quotes it, which then misses its pin.
  const struct {
    std::function<void(ReleaseProfile&)> Edit;
    std::string_view Document;
  } quoted[] = {
      {[](ReleaseProfile& p) { p.Compilers.PilotPackages[0].Sha256 = std::string(64, 'e'); },
       "VULDO_LOOT_DIFFERENTIAL_V02.json"},
      {[](ReleaseProfile& p) { p.Compilers.Stage8CatalogSha256.reset(); },
       "VULDO_LOOT_SOURCE_MAPPING_V02.json"},
  };
  for (const auto& q : quoted) {
    SCOPED_TRACE(q.Document);
    ReleaseProfile profile = measured;
    q.Edit(profile);
    // Built directly from the edited profile, to learn the digest that the refusal must name.
    const VuldoCompilerOutput rebuilt = Loot::Build(copy_->Inputs(profile));
    // Searches the measured rows by their Key member; the check below keeps `row` from being read
    // when nothing was found.
    const auto row = std::ranges::find(rebuilt.Measured, Key(q.Document), &ReleaseProfileDocument::Key);
    ASSERT_NE(row, rebuilt.Measured.end());
    const auto context = copy_->Activate(profile, Sha256HexLower(copy_->Folder.string()));
    EXPECT_VULDO_ERROR(Router::BuildCanonicalAsset(*context, GlobalRpgProducer, Loot::CreatureAlias),
                       ErrorKind::InvalidData,
                       "LOOT_GRAPH_OUTPUT_" + std::string(q.Document) + "_SHA256_MISMATCH:" + row->Sha256);
  }

  // The module cache of the content side refuses a changed module before the loot compiler sees it; the
  // compiler's own check names its owner.
  VuldoCompilerInputs inputs = copy_->Inputs();
  VuldoBytes module = *inputs.Module;
  // One flipped bit keeps the length, so only the digest can give the module away.
  module[1000] ^= 1;
  inputs.Module = std::make_shared<const VuldoBytes>(module);
  EXPECT_VULDO_ERROR(Loot::CheckSources(inputs, measured), ErrorKind::InvalidData,
                     "LOOT_GRAPH_KVD_MODULE_SHA256_MISMATCH:" + Sha256HexLower(module));
  // One byte less than the module's 305520. Build is given no profile, so this length is a rule of
  // the compiler itself. The bit flipped above is still there, but the length is what gets
  // reported.
  module.pop_back();
  inputs.Module = std::make_shared<const VuldoBytes>(module);
  EXPECT_VULDO_ERROR(Loot::Build(inputs), ErrorKind::InvalidData,
                     "LOOT_GRAPH_KVD_MODULE_LENGTH_MISMATCH:305519");
}

TEST(SampleLootCompiler, KeepsOneCompleteSetPerIdentityAndNothingFromAFailedBuild) {
  const LootCopy good;
  // The same world with one encounter row's level changed, which no rule checks but the digest sees.
  const LootCopy changed([](VuldoBytes& rand) { rand[1190 + 2] ^= 1; });
  const std::string alias(Loot::CreatureAlias);
  const std::string rand_key = Key("VULDO_RAND_DAT_AUTHORITY_V01.json");
  const std::string refused =
      "LOOT_GRAPH_RAND_DAT_SHA256_MISMATCH:" + *changed.Profile.Compilers.RandDatSha256;
  // The context keeps the good copy's profile throughout, so a build from the changed copy is
  // always refused.
  VuldoContentContext context(good.Profile);
  // Puts another copy behind the same context. The identity is one letter repeated 64 times and
  // has nothing to do with the folder, so two different copies can be shown under one identity.
  const auto activate = [&](const LootCopy& copy, char identity) {
    context.SourceRuntime().Reset();
    const std::string root = copy.Folder.string();
    context.SourceRuntime().Activate({root, root, root, std::string(64, identity), nullptr, copy.Session});
  };

  // A refused build keeps nothing: the next request under the same identity builds again.
  activate(changed, 'a');
  EXPECT_VULDO_ERROR(Loot::RequireCanonicalAsset(context, alias), ErrorKind::InvalidData, refused);
  activate(good, 'a');
  VuldoBytes served = Loot::RequireCanonicalAsset(context, alias);
  EXPECT_EQ(served, good.Built.Find(alias)->Bytes);
  // A returned array is the caller's own.
  served[0] = 'X';
  EXPECT_EQ(Loot::RequireCanonicalAsset(context, alias), good.Built.Find(alias)->Bytes);

  // The set is kept by identity: under the same one nothing is read again.
  activate(changed, 'a');
  // A build from the changed copy would be refused as above, so success can only come from the
  // kept set. This key was not asked for before, which shows that the first request kept every
  // document and not just the alias.
  EXPECT_EQ(Loot::RequireCanonicalAsset(context, rand_key), good.Built.Find(rand_key)->Bytes);
  // A new identity builds anew and never serves the old set.
  activate(changed, 'b');
  EXPECT_VULDO_ERROR(Loot::RequireCanonicalAsset(context, rand_key), ErrorKind::InvalidData, refused);
  EXPECT_VULDO_ERROR(Loot::RequireCanonicalAsset(context, alias), ErrorKind::InvalidData, refused);
}

TEST(SampleLootCompiler, ASecondContextOnAnotherCopyGetsThatCopysDocuments) {
  const LootCopy first;
  // Another copy whose encounter rows differ in one level.
  const LootCopy second([](VuldoBytes& rand) { rand[1190 + 2] ^= 1; });
  // Both contexts live at once, and both are ready before either is asked for a document.
  const auto a = first.Activate();
  const auto b = second.Activate();
  const std::string key = Key("VULDO_RAND_DAT_AUTHORITY_V01.json");
  const VuldoBytes from_a = Router::BuildCanonicalAsset(*a, GlobalRpgProducer, key);
  const VuldoBytes from_b = Router::BuildCanonicalAsset(*b, GlobalRpgProducer, key);
  EXPECT_EQ(from_a, first.Built.Find(key)->Bytes);
  EXPECT_EQ(from_b, second.Built.Find(key)->Bytes);
  EXPECT_EQ(Parse(from_b).Find("source_sha256")->AsString(), *second.Profile.Compilers.RandDatSha256);
  EXPECT_NE(from_a, from_b);
  // Each copy's profile refuses the other copy's file.
  const auto crossed = second.Activate(first.Profile, Sha256HexLower(second.Folder.string()));
  EXPECT_VULDO_ERROR(Router::BuildCanonicalAsset(*crossed, GlobalRpgProducer, key), ErrorKind::InvalidData,
                     "LOOT_GRAPH_RAND_DAT_SHA256_MISMATCH:" + *second.Profile.Compilers.RandDatSha256);
}

}  // namespace
}  // namespace vuldo
