// The rows of what the player's own folders hold: the classic save slots, the copy's release description,
// native saves, the settings files, mod packages and the data ZIP.
#include <algorithm>
#include <map>
#include <string_view>

#include "base/error.h"
#include "base/files/files.h"
#include "base/json/reader.h"
#include "base/text/case.h"
#include "base/text/strings.h"
#include "frontend/launcher/settings_files.h"
#include "frontend/setup/data_locator.h"
#include "mods/host/host.h"
#include "newgame/classic/dos_save_converter.h"
#include "newgame/classic/dos_save_reader.h"
#include "newgame/persistence.h"
#include "reader_rows.h"
#include "rules/rpg/character_runtime.h"
#include "source/release_description.h"
#include "source/world/city_data_decoder.h"
#include "support/newgame/loadout_builder.h"
#include "support/quests/quest_registry_fixture.h"
#include "support/rules/item_registry_builder.h"
#include "support/rules/rule_registry_builder.h"
#include "support/zip_builder.h"
#include "world/calendar/world_clock.h"
#include "world/weather/weather.h"

namespace vuldo::fuzz {
namespace {

namespace fs = std::filesystem;
using Span = std::span<const std::uint8_t>;
using Bytes = std::vector<std::uint8_t>;

std::string_view TextOf(Span bytes) { return {reinterpret_cast<const char*>(bytes.data()), bytes.size()}; }
Bytes BytesOf(std::string_view text) { return Bytes(text.begin(), text.end()); }

// A game played a little, made with the rules of the tests: a character with spells, a journal entry, a
// quest item and revealed cells, six of them in one row.
std::string PlayedGameSave() {
  VuldoNewGameStateV01 game;
  game.CharacterName = "Ilsa Vorn";
  game.PortraitId = "VULDO-PORTRAIT-R02-F-03-V01";
  game.SexVariant = true;
  game.Rpg = VuldoCharacterRuntimeV01::CreateCharacterRpgState(testing::TestRuleRegistry(), 2, 0, true, 77u,
                                                               game.PortraitId);
  game.Rpg.Spellbook = {61, 62};
  game.SelectedSpellId = 61;
  game.Dungeon = VuldoStartingDungeonTestFixtureV01::Create(false);
  game.Dungeon.Player.NoncanonicalTemporaryCharacter = false;
  game.Universal.WorldMap.WorldMinutes = VuldoOriginalWorldClockRuntimeV01::SourceInitialWorldMinutes;
  game.Dungeon.RestCamp.WorldMinutes = game.Universal.WorldMap.WorldMinutes;
  VuldoOriginalWeatherRuntimeV01::Initialize(game.Universal.WorldMap, game.Rpg);
  game.Journal.Entries.push_back({"J1", VuldoJournalStatusV01::Active, "Find the key.", 346330, {"Q1"}});
  game.Automap.RevealedCellIds.insert("VULDO-MAP-STARTING-DUNGEON-0001:L000:3:4");
  // Written as one run, which the cell lists read straight from the text.
  game.Automap.RevealedCellIds.InsertRow(game.Automap.LevelId, 2, 5, 6);
  VuldoQuestItemRuntimeStateV01 item;
  item.ItemId = "QUEST-ITEM-1";
  item.QuestId = "Q1";
  game.QuestRuntime().QuestItems["QUEST-ITEM-1"] = item;
  return VuldoGameStartPersistenceV01::Save(game, 3600, DateTimeOffset{638500000000000000, 0});
}

std::vector<fs::path> FilesBelow(const fs::path& root, std::string_view needle) {
  std::vector<fs::path> found;
  if (root.empty() || !IsFolder(root)) return found;
  for (const auto& entry : fs::recursive_directory_iterator(root)) {
    const std::string name = entry.path().filename().string();
    if (entry.is_regular_file() && name.find(needle) != std::string::npos &&
        entry.path().extension() == ".json")
      found.push_back(entry.path());
  }
  std::sort(found.begin(), found.end());
  return found;
}

constexpr std::string_view kModClasses = R"({"records": [{"stable_id": "KNIGHT", "hp": 10}]})";

}  // namespace

void AddUserRows(const FuzzPlaces& places, std::vector<FuzzReader>& rows) {
  const std::string description_text =
      ReadFileText(places.Sample / std::string(ReleaseDescriptionFileName), ReleaseDescriptionMaxBytes);
  const ReleaseDescription description = ReadReleaseDescription(description_text);
  const Bytes key_stream = description.SaveKeyStream.value_or(Bytes{});

  // Classic saves: one file of a slot damaged, the others as they are, read as the import lists them.
  const fs::path classic = places.Work / "classic" / "VULDO";
  CreateFolders(classic);
  std::vector<FuzzSeed> classic_seeds;
  for (const auto& entry : fs::directory_iterator(places.Sample / "VULDO")) {
    const std::string name = entry.path().filename().string();
    classic_seeds.push_back({name, ReadFileBytes(entry.path(), 16u << 20)});
    WriteFile(classic / name, classic_seeds.back().Bytes);
  }
  std::sort(classic_seeds.begin(), classic_seeds.end(),
            [](const FuzzSeed& a, const FuzzSeed& b) { return a.Name < b.Name; });
  // The conversion runs with the rules, items and quests of the tests and the sample's world: a slot that the
  // sample's own rules would take may be refused, but whatever the records say, nothing else may come of it.
  const auto loadouts = std::make_shared<const VuldoStartingLoadoutRegistryV01>(
      testing::TestLoadoutRegistry(testing::TestRuleRegistry()));
  const auto locations = std::make_shared<const VuldoWorldLocationRegistryV02>(
      VuldoCityData65DecoderV01::Decode(ReadFileBytes(places.Sample / "CITYDATA.65", 1u << 20), "sample"));
  const auto quests = std::make_shared<const VuldoQuestRegistryV01>(test::LoadFixtureQuestRegistry());
  rows.push_back({"classic saves", classic_seeds,
                  [classic, key_stream, loadouts, locations, quests](const FuzzSeed& seed, Span bytes) {
                    const fs::path path = classic / seed.Name;
                    WriteFile(path, bytes);
                    struct Restore {
                      const fs::path& Path;
                      const FuzzSeed& Seed;
                      ~Restore() { WriteFile(Path, Seed.Bytes); }
                    } restore{path, seed};
                    const std::int32_t slot = std::stoi(seed.Name.substr(seed.Name.rfind('.') + 1));
                    (void)VuldoDosSaveReaderV01::DiscoverSlots(classic.parent_path().string());
                    const VuldoDosSaveSlotV01 read =
                        VuldoDosSaveReaderV01::ReadSlot(classic.parent_path().string(), slot, key_stream);
                    const VuldoGameSettingsV01 settings;
                    (void)VuldoDosSaveConverterV01::Convert(read, {.Registry = &testing::TestRuleRegistry(),
                                                                   .Loadouts = loadouts.get(),
                                                                   .Settings = &settings,
                                                                   .ItemCatalog = &testing::TestItemCatalog(),
                                                                   .WorldLocations = locations.get(),
                                                                   .QuestRegistry = quests.get()});
                  }});

  rows.push_back({"release description",
                  {{std::string(ReleaseDescriptionFileName), BytesOf(description_text)}},
                  [](const FuzzSeed&, Span bytes) { (void)ReadReleaseDescription(TextOf(bytes)); }});

  std::vector<FuzzSeed> saves{{"played", BytesOf(PlayedGameSave())}};
  for (const fs::path& path : FilesBelow(places.ExtraSeeds, "save-slot"))
    saves.push_back({path.filename().string(), ReadFileBytes(path, 64u << 20)});
  rows.push_back({"native saves", saves, [](const FuzzSeed&, Span bytes) {
                    (void)VuldoGameStartPersistenceV01::Inspect(TextOf(bytes));
                    (void)VuldoGameStartPersistenceV01::Load(TextOf(bytes));
                  }});

  // Settings: the files the game writes of its defaults and of a changed set, and any given.
  const fs::path settings_folder = places.Work / "settings";
  CreateFolders(settings_folder);
  const VuldoSettingsFilesV01 settings_files(settings_folder);
  VuldoGameSettingsV01 changed;
  changed.Width = 1920;
  changed.MouseSensitivity = 2.5f;
  changed.SelectedMovementSpeedTier = 3;
  changed.MidiOutputDeviceId = "port 1";
  std::vector<FuzzSeed> settings;
  for (const VuldoGameSettingsV01& values : {VuldoGameSettingsV01{}, changed}) {
    RequireData(settings_files.SavePersistentControlSettings(values).empty(), "FUZZ_SETTINGS_NOT_WRITTEN");
    RequireData(settings_files.PersistLauncherSettings(values, "/data/copy").empty(),
                "FUZZ_SETTINGS_NOT_WRITTEN");
    for (const fs::path path : {settings_files.ControlsPath(), settings_files.LauncherPath()})
      settings.push_back({path.filename().string(), ReadFileBytes(path, 1u << 20)});
  }
  for (const std::string_view name :
       {VuldoSettingsFilesV01::ControlsFileName, VuldoSettingsFilesV01::LauncherFileName})
    for (const fs::path& path : FilesBelow(places.ExtraSeeds, name))
      settings.push_back({std::string(name), ReadFileBytes(path, 1u << 20)});
  // A file that the store cannot use gives the defaults and a warning, never an error; the row ends such a
  // read in our error, so that its counts tell the damaged files that were refused from those taken.
  const auto load_settings = [settings_folder](const FuzzSeed& seed, Span bytes) {
    RemoveTree(settings_folder);
    CreateFolders(settings_folder);
    WriteFile(settings_folder / seed.Name, bytes);
    VuldoSettingsFilesV01::Loaded loaded = VuldoSettingsFilesV01(settings_folder).Load();
    if (!loaded.Warnings.empty()) throw Error(ErrorKind::InvalidData, Join(loaded.Warnings, "; "));
    return loaded;
  };
  // Each good file is taken, with what it holds: else the row would test the defaults alone.
  for (const FuzzSeed& seed : settings) (void)load_settings(seed, seed.Bytes);
  RequireData(load_settings(settings[2], settings[2].Bytes).Settings.MouseSensitivity == 2.5f &&
                  load_settings(settings[3], settings[3].Bytes).Settings.Width == 1920,
              "FUZZ_SEED_NOT_TAKEN:the changed settings");
  rows.push_back({"settings", settings,
                  [load_settings](const FuzzSeed& seed, Span bytes) { (void)load_settings(seed, bytes); }});

  // Mod packages: an archive with a manifest, a data patch, an interface text and an asset, beside a package
  // that it depends on, found, enabled and applied by the mod host. Damaged archives mostly stop at their
  // checksums, so each JSON member is also damaged alone, in an archive that is sound around it.
  const fs::path mods = places.Work / "mods";
  const std::vector<testing::ZipBuilder::Member> members{
      {"mod.json", BytesOf(R"({"id": "better.swords", "name": "Better swords", "version": "1.2.0",
          "min_game_version": "1.0.0", "dependencies": [{"id": "base.rules", "min_version": "0.1.0"}],
          "load_after": ["other.mod"], "capabilities": ["DataPatch", "UiOverride", "AssetOverride"],
          "domains": ["Classes", "Ui"]})")},
      {"data/classes.json",
       BytesOf(R"({"domain": "Classes", "patches": [{"targetId": "knight", "operation": "Merge",
          "payload": {"hp": 14, "skills": [1, 2, {"x": null}]}}, {"targetId": "mage", "operation": 3}]})"),
       true},
      {"ui/strings.json", BytesOf(R"({"hud.banner": "Sharper blades"})")},
      {"assets/textures/portrait.png", BytesOf("PNG"), true}};
  const auto package_of = [members](std::string_view damaged_member, Span bytes) {
    testing::ZipBuilder zip;
    for (testing::ZipBuilder::Member member : members) {
      if (member.Name == damaged_member) member.Content.assign(bytes.begin(), bytes.end());
      zip.Add(std::move(member));
    }
    return zip.Build();
  };
  const auto dependency = testing::ZipBuilder()
                              .Add({"mod.json", BytesOf(R"({"id": "base.rules", "name": "Base rules",
                                                            "version": "0.2.0"})")})
                              .Build();
  const std::string package_name = "better-swords.vulpak";
  struct ModsRead {
    std::string Banner;
    bool Portrait = false;
    std::string Classes;
  };
  // A package that the host refuses (invalid, or its dependency unmet) ends in our error with its
  // diagnostics, so that the row's counts tell refusals from packages that went on to be applied.
  const auto pack_mod = [package_name, package_of](const FuzzSeed& seed, Span bytes) {
    return seed.Name == package_name ? Bytes(bytes.begin(), bytes.end()) : package_of(seed.Name, bytes);
  };
  const auto read_mods = [mods, dependency, package_name](Span package) {
    RemoveTree(mods);
    CreateFolders(mods / "packages");
    WriteFile(mods / "packages" / package_name, package);
    WriteFile(mods / "packages" / "base-rules.vulpak", dependency);
    VuldoModRuntimeHostV01 host;
    host.InitializeFromDirectories((mods / "packages").string(), (mods / "mods-config.json").string(), true);
    ModsRead read;
    read.Classes =
        host.ApplyRegistryRecordsPatches(VuldoModDomainV01::Classes, kModClasses, "stable_id", std::nullopt);
    read.Banner = host.GetUiString("HUD.BANNER", "");
    read.Portrait = host.TryGetAssetOverrideBytes(VuldoModDomainV01::Textures, "portrait").has_value();
    if (host.ActiveMods().size() != 2) {
      std::vector<std::string> codes;
      for (const VuldoModDiagnosticV01& diagnostic : host.Diagnostics()) codes.push_back(diagnostic.Code);
      for (const VuldoLoadedModPackageV01& found : host.DiscoveredMods())
        for (const VuldoModDiagnosticV01& diagnostic : found.Diagnostics) codes.push_back(diagnostic.Code);
      throw Error(ErrorKind::InvalidData, "MOD_PACKAGE_REFUSED:" + Join(codes, ","));
    }
    return read;
  };
  std::vector<FuzzSeed> mod_seeds{{package_name, package_of("", {})}};
  for (const testing::ZipBuilder::Member& member : members)
    if (member.Name.ends_with(".json")) mod_seeds.push_back({member.Name, member.Content});
  // Each good seed is applied whole: else the row would test the refusals alone.
  for (const FuzzSeed& seed : mod_seeds) {
    const ModsRead good = read_mods(pack_mod(seed, seed.Bytes));
    RequireData(
        good.Banner == "Sharper blades" && good.Portrait && good.Classes.find("14") != std::string::npos,
        "FUZZ_SEED_NOT_TAKEN:{}", seed.Name);
  }
  rows.push_back({.Name = "mod packages",
                  .Seeds = mod_seeds,
                  .Read = [read_mods](const FuzzSeed&, Span package) { (void)read_mods(package); },
                  .Pack = pack_mod});

  // The data ZIP: a small copy (the three files that make one, and a folder), unpacked as the setup does.
  const auto head = [&](std::string_view name, std::size_t count) {
    const Bytes bytes = ReadFileBytes(places.Sample / std::string(name), 64u << 20);
    return Bytes(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(std::min(count, bytes.size())));
  };
  const auto data_zip = testing::ZipBuilder()
                            .Add({"Vuldo/GLOBAL.QDA", head("GLOBAL.QDA", 2048), true})
                            .Add({"Vuldo/START.MIF", head("START.MIF", 1u << 20), true})
                            .Add({"Vuldo/KVD.EXE", head("KVD.EXE", 1024)})
                            .Add({"Vuldo/SPEECH/", {}})
                            .Build();
  const fs::path zip_work = places.Work / "zip";
  rows.push_back({"data ZIP", {{"copy.zip", data_zip}}, [zip_work](const FuzzSeed& seed, Span bytes) {
                    RemoveTree(zip_work);
                    CreateFolders(zip_work / "user");
                    WriteFile(zip_work / seed.Name, bytes);
                    (void)ResolveDataFolder(zip_work / seed.Name, zip_work / "user");
                  }});
}

std::vector<FuzzReader> MakeReaders(const FuzzPlaces& places) {
  std::vector<FuzzReader> rows;
  AddClassicRows(places, rows);
  AddUserRows(places, rows);
  static constexpr std::string_view kFixedLengths[] = {
      "SET", "RCI", "COL", "CLASSES.DAT", "CITYDATA", "classic saves", "packed executable"};
  for (FuzzReader& row : rows) {
    RequireData(!row.Seeds.empty(), "FUZZ_READER_HAS_NO_SEED:{}", row.Name);
    row.KeepLength =
        std::find(std::begin(kFixedLengths), std::end(kFixedLengths), row.Name) != std::end(kFixedLengths);
    for (FuzzSeed& seed : row.Seeds) {
      if (seed.Bytes.empty() || (seed.Bytes.front() != '{' && seed.Bytes.front() != '[')) continue;
      try {
        seed.Tree = std::make_shared<const json::Value>(json::Parse(TextOf(seed.Bytes)));
      } catch (const Error&) {
      }
    }
  }
  return rows;
}

}  // namespace vuldo::fuzz
