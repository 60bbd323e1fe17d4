/*
 * Exercises the mod host from finding packages on disk to comparing saves. Packages are read,
 * judged and ordered; the enabled ones then supply record patches, texts, assets and event
 * handlers, and the selection is written to a config file. Tests either lay out a mods folder in a
 * temporary directory and initialise from it, or hand parsed packages straight to the host.
 * Loading again on the same host replaces what the earlier load set up. Some tests drive the event
 * bus, the save data store, the save comparison or the rule table without a host.
 */
#include "mods/host/host.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <set>

#include "base/files/files.h"
#include "mods/package_reader.h"
#include "support/error_matchers.h"
#include "support/temp_dir.h"
#include "support/zip_builder.h"

namespace vuldo {
namespace {

namespace fs = std::filesystem;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Pair;
using Bytes = std::vector<std::uint8_t>;

Bytes Of(std::string_view text) { return Bytes(text.begin(), text.end()); }

// The spaces in this text matter: unpatched records come back exactly as given, while a patched
// result is written anew without them, which lets a test tell the two apart. The id is upper case
// and HpPatch aims at knight, so matching has to ignore case.
constexpr std::string_view kClasses = R"({"records": [{"stable_id": "KNIGHT", "hp": 10}]})";

// Text in extra is placed straight after the capabilities list, so it must start with a comma.
// Doubled braces are how fmt writes a single literal brace.
std::string ManifestOf(std::string_view id, std::string_view extra = "") {
  return fmt::format(
      R"({{"id": "{}", "name": "{}", "capabilities": ["DataPatch", "AssetOverride", "UiOverride",
    "GameplayEvents", "SaveNamespace"] {}}})",
      id, id, extra);
}

std::string HpPatch(int hp) {
  return fmt::format(
      R"({{"domain": "Classes", "patches": [{{"targetId": "knight", "payload": {{"hp": {}}}}}]}})", hp);
}

void WriteTree(const fs::path& root, const std::vector<std::pair<std::string, std::string>>& files) {
  for (const auto& [path, content] : files) {
    CreateFolders((root / path).parent_path());
    WriteFile(root / path, std::string_view(content));
  }
}

// Folders are listed as well as files. The iterator does not follow symbolic links by default, so
// a link to a folder is one entry and its target is not walked.
std::set<std::string> FilesBelow(const fs::path& root) {
  std::set<std::string> files;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    files.insert(entry.path().lexically_relative(root).generic_string());
  }
  return files;
}

// Parses a package from memory, so no files are needed. Its manifest declares the five
// capabilities of ManifestOf; a file named mod.json in the list would replace that manifest.
VuldoLoadedModPackageV01 InMemory(std::string_view id,
                                  std::vector<std::pair<std::string, std::string>> files) {
  VuldoModFileMapV01 map{{"mod.json", Of(ManifestOf(id))}};
  for (const auto& [path, content] : files) map[path] = Of(content);
  return VuldoVulpakPackageReaderV01::ParseNormalizedEntries(map, "mods/" + std::string(id), false);
}

TEST(ModHost, ListsHostilePackagesWithTheirCodesAndLoadsTheGoodOne) {
  const testing::TempDirectory temp;
  const fs::path mods = temp / "mods";
  WriteTree(mods / "better-swords", {{"mod.json", ManifestOf("better.swords")},
                                     {"data/classes.json", HpPatch(14)},
                                     {"ui/strings.json", R"({"hud.banner": "Sharper blades"})"},
                                     {"assets/textures/portrait.png", "PNG"}});
  WriteFile(mods / "slip.vulpak",
            testing::ZipBuilder().Add({"mod.json", Of("{}")}).Add({"../evil", Of("x")}).Build());
  WriteFile(mods / "bomb.vulpak", testing::ZipBuilder()
                                      .Add({"mod.json", Of("{}")})
                                      .Add({"bomb", Bytes(1 << 20, 0), true, 0x7FFFFFFFu})
                                      .Build());
  WriteTree(mods / "linked", {{"mod.json", ManifestOf("linked")}});
  fs::create_symlink("/etc", mods / "linked" / "etc");
  WriteTree(mods / "piped", {{"mod.json", ManifestOf("piped")}});
  // Opening a named pipe for reading normally waits for a writer, and none ever comes here. The
  // host has to turn both pipes down without such a wait, or the test would hang.
  ASSERT_EQ(mkfifo((mods / "piped" / "fifo").c_str(), 0600), 0);
  ASSERT_EQ(mkfifo((mods / "pipe.vulpak").c_str(), 0600), 0);
  WriteTree(mods / "deep", {{"mod.json", std::string(100, '[') + std::string(100, ']')}});
  WriteTree(mods / "no-manifest", {{"readme.txt", "x"}});
  WriteFile(mods / "mod.zip", std::string_view("ignored"));
  const std::set<std::string> before = FilesBelow(temp.Path());
  const std::string config = (temp / "config" / "mods-config.json").string();

  VuldoModRuntimeHostV01 host;
  // With false, mods the config does not name start switched off; the better-swords package is
  // valid but does nothing until it is toggled.
  host.InitializeFromDirectories(mods.string(), config, false);
  std::vector<std::pair<std::string, std::string>> listed;
  for (const auto& package : host.DiscoveredMods()) {
    listed.emplace_back(fs::path(package.SourcePath).filename().string(),
                        package.IsValid() ? "" : package.Diagnostics.at(0).Code);
  }
  EXPECT_THAT(listed,
              ElementsAre(Pair("better-swords", ""), Pair("bomb.vulpak", "ARCHIVE_UNCOMPRESSED_LIMIT"),
                          Pair("deep", "INVALID_MANIFEST_JSON"), Pair("linked", "SECURITY_PATH_TRAVERSAL"),
                          Pair("pipe.vulpak", "ARCHIVE_SIZE_LIMIT"), Pair("piped", "SECURITY_PATH_TRAVERSAL"),
                          Pair("slip.vulpak", "SECURITY_ZIP_SLIP")));
  EXPECT_FALSE(host.HasActiveMods());
  EXPECT_EQ(host.ApplyRegistryRecordsPatches(VuldoModDomainV01::Classes, kClasses, "stable_id", std::nullopt),
            kClasses);

  const std::uint64_t generation = host.SelectionGeneration();
  // Toggling returns the new state and ignores case in the id. The growing generation lets a
  // holder of results from the old selection see that they are out of date.
  EXPECT_TRUE(host.ToggleModEnabled("Better.Swords"));
  EXPECT_GT(host.SelectionGeneration(), generation);
  EXPECT_THAT(host.ActiveMods(), ::testing::SizeIs(1));
  EXPECT_EQ(host.ApplyRegistryRecordsPatches(VuldoModDomainV01::Classes, kClasses, "stable_id", std::nullopt),
            R"({"records":[{"stable_id":"KNIGHT","hp":14}]})");
  EXPECT_EQ(host.GetUiString("HUD.BANNER", ""), "Sharper blades");
  // Assets are found by name without folder or extension, and only in the domain of their folder:
  // the same name under Items gives nothing.
  const auto portrait = host.TryGetAssetOverrideBytes(VuldoModDomainV01::Textures, "portrait");
  ASSERT_TRUE(portrait.has_value());
  EXPECT_EQ(portrait->Bytes, Of("PNG"));
  EXPECT_EQ(portrait->ModId, "better.swords");
  EXPECT_FALSE(host.TryGetAssetOverrideBytes(VuldoModDomainV01::Items, "portrait").has_value());

  // The toggle may add the config folder and its file, and nothing else. An unpacked ../evil or a
  // leftover temporary file would break the equality.
  std::set<std::string> expected = before;
  expected.insert({"config", "config/mods-config.json"});
  EXPECT_EQ(FilesBelow(temp.Path()), expected);
  EXPECT_THAT(ReadFileText(config, 1 << 20), ::testing::StartsWith("\xEF\xBB\xBF{\n  \"schemaVersion\": 1,"));

  VuldoModRuntimeHostV01 next;
  next.InitializeFromDirectories(mods.string(), config, false);
  EXPECT_TRUE(next.IsModEnabled("better.swords"));
  ASSERT_THAT(next.ActiveMods(), ::testing::SizeIs(1));

  EXPECT_FALSE(next.ToggleModEnabled("BETTER.SWORDS"));
  EXPECT_FALSE(next.HasActiveMods());
  EXPECT_TRUE(next.UserConfig().EnabledModIds.empty());
}

TEST(ModHost, TheLaterModWinsAndMovingOneSwapsTheResult) {
  const testing::TempDirectory temp;
  const fs::path mods = temp / "mods";
  // Both mods patch the same record and supply a texture called wall, one as WALL.bmp. Case and
  // extension do not separate the two, so they compete for one name.
  WriteTree(
      mods / "a",
      {{"mod.json", ManifestOf("aaa")}, {"data/c.json", HpPatch(11)}, {"assets/textures/wall.png", "A"}});
  WriteTree(
      mods / "b",
      {{"mod.json", ManifestOf("bbb")}, {"data/c.json", HpPatch(22)}, {"assets/textures/WALL.bmp", "B"}});
  // The key is read in upper case too; aaa loads before bbb, so bbb's 22 is written over aaa's 11.
  WriteFile(temp / "mods-config.json", std::string_view(R"({"ENABLEDMODIDS": ["aaa", "bbb"]})"));
  VuldoModRuntimeHostV01 host;
  host.InitializeFromDirectories(mods.string(), (temp / "mods-config.json").string(), false);
  const auto hp = [&] {
    return host.ApplyRegistryRecordsPatches(VuldoModDomainV01::Classes, kClasses, "stable_id", std::nullopt);
  };
  EXPECT_EQ(hp(), R"({"records":[{"stable_id":"KNIGHT","hp":22}]})");
  EXPECT_EQ(host.TryGetAssetOverrideBytes(VuldoModDomainV01::Textures, "Wall")->ModId, "bbb");

  EXPECT_FALSE(host.MoveModInLoadOrder("aaa", -1));
  EXPECT_FALSE(host.MoveModInLoadOrder("zzz", 1));
  // A step past the end is cut to the end: from index 1, -5 gives 0. With bbb first, aaa now
  // applies last, and its hp of 11 and its texture win.
  EXPECT_TRUE(host.MoveModInLoadOrder("BBB", -5));
  EXPECT_THAT(host.UserConfig().LoadOrderIds, ElementsAre("bbb", "aaa"));
  EXPECT_EQ(hp(), R"({"records":[{"stable_id":"KNIGHT","hp":11}]})");
  EXPECT_EQ(host.TryGetAssetOverrideBytes(VuldoModDomainV01::Textures, "wall")->Bytes, Of("A"));
  EXPECT_FALSE(fs::exists(temp / "mods-config.json.tmp"));
}

TEST(ModHost, AnUnreadableSelectionIsTheDefaultAndIsRewrittenAtTheNextToggle) {
  const testing::TempDirectory temp;
  WriteTree(temp / "mods" / "a", {{"mod.json", ManifestOf("aaa")}});
  const fs::path config = temp / "mods-config.json";
  // Broken syntax, a comment, null and a wrong type are four ways for the text to be unusable.
  // Each gives the default selection, and the file itself keeps its text.
  for (const char* text : {"{not json", "// comment\n{}", "null", R"({"enabledModIds": 5})"}) {
    SCOPED_TRACE(text);
    WriteFile(config, std::string_view(text));
    VuldoModRuntimeHostV01 host;
    host.InitializeFromDirectories((temp / "mods").string(), config.string(), false);
    EXPECT_EQ(host.UserConfig(), VuldoModsUserConfigV01{});
    EXPECT_EQ(ReadFileText(config, 1 << 20), text);
  }
  VuldoModRuntimeHostV01 host;
  // With true, aaa is switched on because no usable selection says otherwise. That alone does not
  // write the file; the first toggle does, and it then records aaa along with bbb.
  host.InitializeFromDirectories((temp / "mods").string(), config.string(), true);
  EXPECT_TRUE(host.HasActiveMods());
  EXPECT_EQ(ReadFileText(config, 1 << 20), R"({"enabledModIds": 5})");
  host.ToggleModEnabled("bbb");
  EXPECT_THAT(ReadFileText(config, 1 << 20),
              HasSubstr("\"enabledModIds\": [\n    \"aaa\",\n    \"bbb\"\n  ]"));
  // A missing folder is no error, and the same host drops the mods it had found before.
  host.InitializeFromDirectories((temp / "missing").string(), config.string(), false);
  EXPECT_TRUE(host.DiscoveredMods().empty());
  EXPECT_FALSE(host.HasActiveMods());
}

TEST(ModHost, AFailedSaveOfTheSelectionReachesTheCallerAndChangesNothing) {
  const testing::TempDirectory temp;
  WriteTree(temp / "mods" / "a", {{"mod.json", ManifestOf("aaa")}});
  WriteTree(temp / "mods" / "b", {{"mod.json", ManifestOf("bbb")}});
  // A plain file stands where the config folder would have to be, so the save cannot create its
  // path.
  WriteFile(temp / "blocked", std::string_view("a file where a folder belongs"));
  VuldoModRuntimeHostV01 host;
  host.InitializeFromDirectories((temp / "mods").string(), (temp / "blocked" / "mods-config.json").string(),
                                 false);
  const std::uint64_t generation = host.SelectionGeneration();

  // The error reaches the caller, and the selection, load order and generation stay as they were:
  // memory must not run ahead of the file.
  EXPECT_THROW(host.ToggleModEnabled("aaa"), Error);
  EXPECT_FALSE(host.IsModEnabled("aaa"));
  EXPECT_FALSE(host.HasActiveMods());
  EXPECT_THROW(host.MoveModInLoadOrder("aaa", 1), Error);
  EXPECT_TRUE(host.UserConfig().LoadOrderIds.empty());
  EXPECT_EQ(host.SelectionGeneration(), generation);
  EXPECT_EQ(host.DiscoveredMods().size(), 2u);
}

TEST(ModHost, AModThatCannotLoadStaysOffWithItsReason) {
  VuldoModRuntimeHostV01 host;
  host.LoadPackagesDirectly({InMemory("needy", {}), InMemory("aaa", {}), InMemory("bbb", {})},
                            std::vector<std::string>{"needy", "aaa", "bbb"}, std::nullopt);
  EXPECT_EQ(host.ActiveMods().size(), 3u);

  VuldoModFileMapV01 needy{{"mod.json", Of(ManifestOf("needy", R"(, "dependencies": [{"id": "gone"}])"))}};
  VuldoModFileMapV01 fighter{{"mod.json", Of(ManifestOf("fighter", R"(, "conflicts": ["aaa"])"))}};
  // hen and egg each ask to load after the other, so no order exists and both are refused.
  VuldoModFileMapV01 hen{{"mod.json", Of(ManifestOf("hen", R"(, "loadAfter": ["egg"])"))}};
  VuldoModFileMapV01 egg{{"mod.json", Of(ManifestOf("egg", R"(, "loadAfter": ["hen"])"))}};
  host.LoadPackagesDirectly(
      {VuldoVulpakPackageReaderV01::ParseNormalizedEntries(needy, "needy", false),
       VuldoVulpakPackageReaderV01::ParseNormalizedEntries(fighter, "fighter", false), InMemory("aaa", {}),
       VuldoVulpakPackageReaderV01::ParseNormalizedEntries(hen, "hen", false),
       VuldoVulpakPackageReaderV01::ParseNormalizedEntries(egg, "egg", false)},
      std::nullopt, std::nullopt);
  std::vector<std::string> reasons;
  for (const auto& diagnostic : host.Diagnostics())
    reasons.push_back(diagnostic.ModId + ":" + diagnostic.Code);
  EXPECT_THAT(reasons, ElementsAre("fighter:CONFLICT_DETECTED", "needy:MISSING_DEPENDENCY",
                                   "egg:DEPENDENCY_CYCLE", "hen:DEPENDENCY_CYCLE"));
  ASSERT_EQ(host.ActiveMods().size(), 1u);
  EXPECT_EQ(host.ActiveMods()[0].Manifest.Id, "aaa");
  EXPECT_EQ(host.RejectedMods().size(), 4u);
}

// An entry object made in the process, standing in for a script mod's.
class RecordingMod final : public IVuldoModV01 {
 public:
  // Holds a reference, so the test's vector has to outlive the host that owns this object; the
  // tests declare it first.
  explicit RecordingMod(std::vector<std::string>& calls) : calls_(calls) {}
  void OnLoad(IVuldoModContextV01& context) override {
    calls_.push_back("load " + context.ModId() + " " + context.GameVersion());
    // The handler captures context by reference and runs later, at the next SaveWriting, so the
    // context must live as long as the subscription.
    context.Subscribe(VuldoModEventKindV01::SaveWriting,
                      [&context](VuldoModEventArgsV01&) { context.SetSaveData("kills", "3"); });
    // Appends to the text found so far: Banner becomes Banner!, and with no text at all the result
    // would be a single exclamation mark.
    context.Subscribe(VuldoModEventKindV01::HudComposing, [](VuldoModEventArgsV01& args) {
      args.OverrideText = args.OverrideText.value_or("") + "!";
    });
    context.SetUiStringOverride("hud.banner", "From script");
    context.Log("ready");
  }
  void OnUnload() override { calls_.push_back("unload"); }

 private:
  std::vector<std::string>& calls_;
};

TEST(ModHost, AScriptModFailsToLoadSafelyWhileItsDataApplies) {
  // The entry assembly is only two bytes long and cannot be loaded. That costs the mod its script,
  // not its data patch.
  VuldoModFileMapV01 files{
      {"mod.json",
       Of(ManifestOf("scripted", R"(, "entryAssembly": "bin/entry.dll", "entryType": "Mod.Entry")"))},
      {"bin/entry.dll", Of("MZ")},
      {"data/c.json", Of(HpPatch(30))}};
  VuldoModRuntimeHostV01 host;
  host.LoadPackagesDirectly({VuldoVulpakPackageReaderV01::ParseNormalizedEntries(files, "s", false)},
                            std::nullopt, std::nullopt);
  ASSERT_EQ(host.Diagnostics().size(), 1u);
  EXPECT_EQ(host.Diagnostics()[0].Code, "SCRIPT_LOAD_FAILED");
  EXPECT_THAT(host.Diagnostics()[0].Message, ::testing::StartsWith("Mod script load failed safely: "));
  EXPECT_EQ(host.ApplyRegistryRecordsPatches(VuldoModDomainV01::Classes, kClasses, "stable_id", std::nullopt),
            R"({"records":[{"stable_id":"KNIGHT","hp":30}]})");
}

TEST(ModHost, AnEntryObjectSubscribesThroughItsCapabilitiesAndIsUnloadedOnReapply) {
  std::vector<std::string> calls;
  VuldoModRuntimeHostV01 host;
  host.LoadPackagesDirectly({InMemory("scripted", {})}, std::nullopt, std::nullopt);
  host.LoadEntryObject(host.ActiveMods()[0], std::make_unique<RecordingMod>(calls));
  EXPECT_THAT(calls, ElementsAre("load scripted 1.0.0"));
  EXPECT_EQ(host.GetUiString("HUD.banner", "none"), "From script");
  EXPECT_THAT(host.ModLogs(), ElementsAre("[scripted] ready"));

  const auto args = host.DispatchEvent(VuldoModEventKindV01::HudComposing, "Hero",
                                       [](VuldoModEventArgsV01& a) { a.OverrideText = "Banner"; });
  EXPECT_EQ(args.OverrideText, "Banner!");
  EXPECT_EQ(args.SubjectId, "Hero");

  // Without the capabilities, the context refuses and the load fails.
  VuldoLoadedModPackageV01 bare = host.ActiveMods()[0];
  bare.Manifest.Capabilities = {VuldoModCapabilityV01::DataPatch};
  // OnLoad records its call before the first Subscribe is refused, which is why load appears twice
  // below. The refused object gets no unload of its own.
  host.LoadEntryObject(bare, std::make_unique<RecordingMod>(calls));
  ASSERT_EQ(host.Diagnostics().size(), 1u);
  EXPECT_EQ(host.Diagnostics()[0].Message,
            "Mod script load failed safely: GameplayEvents capability not declared by scripted");

  host.LoadPackagesDirectly({InMemory("scripted", {})}, std::nullopt, std::nullopt);
  EXPECT_THAT(calls, ElementsAre("load scripted 1.0.0", "load scripted 1.0.0", "unload"));
  // Reapplying removed the handler with its object. Had it stayed, the text would be an
  // exclamation mark instead of unset.
  EXPECT_FALSE(host.DispatchEvent(VuldoModEventKindV01::HudComposing).OverrideText.has_value());
}

TEST(ModHost, EventHandlersSeeEarlierResultsAndAFailureIsLoggedNotRaised) {
  VuldoModEventBusV01 bus;
  VuldoModLogV01 log;
  // Changes made before the throw stay in the arguments, and the next handler still runs and sees
  // them.
  bus.Subscribe(VuldoModEventKindV01::DialogueResolving, "first", [](VuldoModEventArgsV01& args) {
    args.Cancelled = true;
    throw Error(ErrorKind::InvalidOperation, "broken handler");
  });
  bus.Subscribe(VuldoModEventKindV01::DialogueResolving, "second", [](VuldoModEventArgsV01& args) {
    args.OverrideText = args.Parameters.at("TEXT").AsString() + (args.Cancelled ? " (cancelled)" : "");
  });
  const auto args = bus.Dispatch(
      VuldoModEventKindV01::DialogueResolving, "Hero",
      [](VuldoModEventArgsV01& a) { a.Parameters["text"] = "Hail"; }, log);
  EXPECT_EQ(args.OverrideText, "Hail (cancelled)");
  EXPECT_THAT(log.Lines(), ElementsAre("EVENT_ERROR[first:DialogueResolving]:broken handler"));
}

TEST(ModHost, SetSaveDataTakesUpToFourMebibytesAValue) {
  VuldoModSaveDataStoreV01 store;
  // 4 * 1024 * 1024 = 4194304 is the largest size accepted. One character more is refused and
  // nothing is stored for that key.
  store.Set("mod", "a", std::string(4194304, 'x'));
  EXPECT_VULDO_ERROR(store.Set("mod", "b", std::string(4194305, 'x')), ErrorKind::InvalidOperation,
                     "Mod save payload exceeds limit.");
  EXPECT_EQ(store.TryGet("MOD", "A")->size(), 4194304u);
  EXPECT_FALSE(store.TryGet("mod", "b").has_value());
}

TEST(ModHost, JudgesAndRestoresTheSaveEnvelope) {
  std::vector<std::string> calls;
  VuldoModRuntimeHostV01 host;
  EXPECT_FALSE(host.CaptureSaveEnvelope().has_value());
  const auto none = host.EvaluateSaveCompatibility(std::nullopt);
  EXPECT_EQ(none.Kind, VuldoModSaveCompatibilityKindV01::Compatible);
  EXPECT_EQ(none.Summary, "Zero-mod save matches zero-mod runtime.");

  const auto scripted = InMemory("scripted", {});
  const auto other = InMemory("other", {});
  host.LoadPackagesDirectly({scripted, other}, std::nullopt, std::nullopt);
  // scripted is second although it was passed first: with no load rules between the two, other
  // comes first by id.
  host.LoadEntryObject(host.ActiveMods()[1], std::make_unique<RecordingMod>(calls));
  // Capturing raises SaveWriting, and that is when the entry object stores kills = 3; without this
  // step the envelope would have no value for it.
  const auto envelope = host.CaptureSaveEnvelope();
  ASSERT_TRUE(envelope.has_value());
  EXPECT_EQ(envelope->ActiveMods.size(), 2u);
  EXPECT_EQ(envelope->ActiveMods[1].ContentSha256, scripted.ContentSha256);
  EXPECT_EQ(envelope->ModData.at("scripted").at("kills"), "3");
  const auto zero = host.EvaluateSaveCompatibility(std::nullopt);
  EXPECT_EQ(zero.Kind, VuldoModSaveCompatibilityKindV01::ZeroModSaveWithActiveMods);
  EXPECT_EQ(zero.Summary, "Zero-mod save loading with 2 active mod(s); baseline state preserved.");
  EXPECT_TRUE(zero.SafeWithoutPrompt());

  // Without the mod the save is judged missing it; its data is kept unless stripped.
  VuldoModRuntimeHostV01 without;
  without.LoadPackagesDirectly({other}, std::nullopt, std::nullopt);
  const auto missing = without.EvaluateSaveCompatibility(envelope);
  EXPECT_EQ(missing.Kind, VuldoModSaveCompatibilityKindV01::MissingRequiredMods);
  EXPECT_EQ(missing.Summary, "Missing mods required by save: scripted@1.0.0");
  EXPECT_FALSE(missing.SafeWithoutPrompt());
  // With false the data of the absent mod is carried along, so saving again without it loses
  // nothing. With true it is dropped.
  without.RestoreSaveEnvelope(envelope, false);
  EXPECT_EQ(without.CaptureSaveEnvelope()->ModData.at("scripted").at("kills"), "3");
  without.RestoreSaveEnvelope(envelope, true);
  EXPECT_TRUE(without.CaptureSaveEnvelope()->ModData.empty());

  // With the mod its data comes back.
  VuldoModRuntimeHostV01 with;
  with.LoadPackagesDirectly({scripted, other}, std::nullopt, std::nullopt);
  with.RestoreSaveEnvelope(envelope, false);
  const auto judged = with.EvaluateSaveCompatibility(envelope);
  EXPECT_EQ(judged.Kind, VuldoModSaveCompatibilityKindV01::Compatible);
  EXPECT_EQ(judged.Summary, "All 2 save mod(s) match active runtime.");
  EXPECT_EQ(with.CaptureSaveEnvelope()->ModData, envelope->ModData);
}

TEST(ModHost, NamesTheFirstKindOfMismatchBetweenASaveAndTheActiveMods) {
  auto active = InMemory("aaa", {});
  active.Manifest.Version = "1.1.0";
  const std::vector<VuldoLoadedModPackageV01> mods = {active, InMemory("bbb", {})};
  const auto judge = [&](std::vector<VuldoModSaveRecordV01> saved) {
    return VuldoModSaveCompatibilityV01::Evaluate(VuldoModSaveEnvelopeV01{.ActiveMods = std::move(saved)},
                                                  mods);
  };
  const std::string hash_b = mods[1].ContentSha256;
  auto report = judge({{"aaa", "1.0.0", ""}});
  EXPECT_EQ(report.Kind, VuldoModSaveCompatibilityKindV01::VersionMismatch);
  EXPECT_EQ(report.Summary, "Mod version mismatch: aaa: save=1.0.0, active=1.1.0");
  report = judge({{"BBB", "1.0.0", std::string(64, '0')}});
  EXPECT_EQ(report.Summary, "Mod content changed since save: BBB");
  // aaa also differs in version, but a missing mod decides the kind; the version detail is still
  // reported.
  report = judge({{"aaa", "1.0.0", ""}, {"gone", "2.0.0", ""}});
  EXPECT_EQ(report.Kind, VuldoModSaveCompatibilityKindV01::MissingRequiredMods);
  EXPECT_THAT(report.VersionMismatchDetails, ::testing::SizeIs(1));
  // The same mod listed twice is accepted, and the hash is compared without regard to case.
  report = judge({{"bbb", "1.0.0", ""}, {"bbb", "1.0.0", ToUpper(hash_b)}});
  EXPECT_EQ(report.Kind, VuldoModSaveCompatibilityKindV01::Compatible);
}

TEST(ModHost, ReadsRuleValuesByInvariantRules) {
  VuldoModOverrideTablesV01 tables;
  tables.SetRule("speed", " +1.5e1 ");
  tables.SetRule("count", " -42 ");
  // One above the largest 32-bit integer, 2147483647, so the reader returns the fallback 7 and
  // does not wrap around.
  tables.SetRule("big", "2147483648");
  tables.SetRule("flag", " TRUE ");
  tables.SetRule("word", "yes");
  tables.SetRule("signs", "+-5");
  // Outer spaces and a leading plus are accepted: 1.5e1 is 1.5 * 10 = 15.
  EXPECT_EQ(tables.GetRuleDouble("SPEED", 0), 15.0);
  EXPECT_EQ(tables.GetRuleInt("count", 0), -42);
  EXPECT_EQ(tables.GetRuleInt("big", 7), 7);
  // The same text is no integer in form, so GetRuleInt falls back even though its value is 15.
  EXPECT_EQ(tables.GetRuleInt("speed", 7), 7);
  EXPECT_EQ(tables.GetRuleInt("signs", 7), 7);
  EXPECT_EQ(tables.GetRuleDouble("signs", 7), 7);
  EXPECT_TRUE(tables.GetRuleBool("flag", false));
  // yes is no boolean word here, so the true is the fallback.
  EXPECT_TRUE(tables.GetRuleBool("word", true));
  EXPECT_EQ(tables.GetRuleDouble("missing", 2.5), 2.5);
}

}  // namespace
}  // namespace vuldo
