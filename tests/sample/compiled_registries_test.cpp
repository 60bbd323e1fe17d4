// The registries that the game rebuilds from the sample's executable show the sample's own tables and texts.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "base/hash/sha256.h"
#include "base/json/reader.h"
#include "compilers/dialogue/citizen_dialogue_compiler.h"
#include "compilers/items/item_definition_registry.h"
#include "content/context.h"
#include "sample/generator.h"
#include "sample/sample_folder.h"
#include "source/archive/source_session.h"
#include "source/executable/kvd_module.h"
#include "support/temp_dir.h"
#include "world/calendar/world_clock.h"
#include "world/holidays/holidays.h"

namespace vuldo {
namespace {

struct SampleCopy {
  testing::TempDirectory Temp;
  std::shared_ptr<const VuldoSourceSession> Session;
  ReleaseProfile Profile;

  SampleCopy() {
    const std::filesystem::path folder = Temp / "world";
    WriteSampleFolder(folder, GenerateSampleWorld(1));
    Session = VuldoSourceSession::OpenValidated(folder);
    const VuldoFileBlob packed = Session->Provider().ReadAllBytes("KVD.EXE");
    Profile.Files.KvdExeLength = static_cast<std::int64_t>(packed.Bytes->size());
    Profile.Files.KvdExeSha256 = Sha256HexLower(*packed.Bytes);
    Profile.Executable.UnpackedSha256 = Sha256HexLower(*Session->UnpackedExecutable());
    Folder = folder.string();
  }

  std::string Folder;

  // A content context on the copy, whose profile pins the templates and name chunks and the catalog that
  // they give.
  std::shared_ptr<VuldoContentContext> Activate() {
    namespace Dialogue = VuldoInProcessCitizenDialogueCompilerV01;
    VuldoCompilerInputs inputs;
    inputs.Files["TEMPLATE.DAT"] = Session->Provider().ReadAllBytes("TEMPLATE.DAT").Bytes;
    inputs.Files["NAMECHNK.DAT"] = Session->Provider().ReadAllBytes("NAMECHNK.DAT").Bytes;
    Profile.Compilers.TemplateDatSha256 = Sha256HexLower(inputs.File("TEMPLATE.DAT"));
    Profile.Compilers.NameChnkDatSha256 = Sha256HexLower(inputs.File("NAMECHNK.DAT"));
    Profile.Compilers.Documents = Dialogue::Build(inputs).Measured;
    auto context = std::make_shared<VuldoContentContext>(Profile);
    context->SourceRuntime().Activate({Folder, Folder, Folder, Sha256HexLower(Folder), nullptr, Session});
    return context;
  }
};

TEST(SampleCompiledRegistries, TheNoticesAreTheSamplesTexts) {
  const SampleCopy copy;
  const VuldoSharedBytes module =
      VuldoKvdModuleCache{}.RequireNormalizedKvdModule(*copy.Session, copy.Profile);
  EXPECT_EQ(
      RequirePalaceClosedNotice(*copy.Session, *module),
      "The palace gates are shut. Petitioners are received from six in the morning until six at night.");
  // The hour and date as the travel writes them, in the sample's own calendar: the line says what they are,
  // and the days read right for one day as for many. The date ends its line bare, and the days' line ends
  // as it does, with no full stop.
  const std::string date = VuldoOriginalWorldClockRuntimeV01::FormatDateTime(
      VuldoOriginalWorldClockRuntimeV01::SourceInitialWorldMinutes);
  EXPECT_EQ(
      RequireTravelArrivalNotice(*copy.Session, *module, "Rimvale", date, 3),
      (std::vector<std::string>{"You have arrived in Rimvale", "It is " + date, "Days on the road: 3"}));
  EXPECT_EQ(RequireTravelArrivalNotice(*copy.Session, *module, "Rimvale", date, 1)[2], "Days on the road: 1");
}

TEST(SampleCompiledRegistries, TheItemRegistryHoldsTheSamplesWeaponsAndPotions) {
  const SampleCopy copy;
  const VuldoSharedBytes module =
      VuldoKvdModuleCache{}.RequireNormalizedKvdModule(*copy.Session, copy.Profile);
  const VuldoBytes bytes = VuldoItemDefinitionRegistryV01::BuildItemDefinitionRegistry(
      *module, *copy.Profile.Executable.UnpackedSha256);
  const json::Value document = json::Parse(std::string(bytes.begin(), bytes.end()));
  const std::vector<json::Value>& records = document.Find("records")->Items();
  ASSERT_EQ(records.size(), 92u);

  // Weapon 0 is the sample's two-handed staff of 1 to 8 damage, which the table stores 4 higher and the
  // registry writes as stored; weapon 1 is its one-handed dagger.
  const json::Value& staff = records[35];
  EXPECT_EQ(staff.Find("item_definition_id")->AsString(), "VULDO-ITEM-WEAPON-00-STAFF");
  EXPECT_EQ(staff.Find("handedness")->AsInt64(), 2);
  EXPECT_EQ(staff.Find("combat_stat_reference")->Find("damage_min")->AsInt64(), 5);
  EXPECT_EQ(staff.Find("combat_stat_reference")->Find("damage_max")->AsInt64(), 12);
  EXPECT_EQ(records[36].Find("source_name")->AsString(), "Dagger");
  EXPECT_EQ(records[36].Find("handedness")->AsInt64(), 1);

  const json::Value& stamina = records[53];
  EXPECT_EQ(stamina.Find("source_name")->AsString(), "Potion of Stamina");
  EXPECT_EQ(stamina.Find("value")->AsInt64(), 25);
  EXPECT_EQ(stamina.Find("combat_stat_reference")->Find("effect_id")->AsInt64(), 0);
  // The artifact types of the sample: the third is a shield.
  EXPECT_EQ(records[78].Find("equipment_slot")->AsString(), "Shield");
  for (const json::Value& record : records) EXPECT_FALSE(record.Find("source_name")->AsString().empty());
}

// What the copy holds, not what the code expects: a staff made to deal 3 to 20 shows so in the registry.
TEST(SampleCompiledRegistries, AChangedWeaponDamageShowsInTheItemRegistry) {
  const SampleCopy copy;
  VuldoBytes module = *VuldoKvdModuleCache{}.RequireNormalizedKvdModule(*copy.Session, copy.Profile);
  module[0x3DCFB] = 3;
  module[0x3DCFB + 1] = 20;
  const VuldoBytes bytes =
      VuldoItemDefinitionRegistryV01::BuildItemDefinitionRegistry(module, Sha256HexLower(module));
  const json::Value document = json::Parse(std::string(bytes.begin(), bytes.end()));
  const json::Value& staff = document.Find("records")->Items()[35];
  EXPECT_EQ(staff.Find("item_definition_id")->AsString(), "VULDO-ITEM-WEAPON-00-STAFF");
  EXPECT_EQ(staff.Find("combat_stat_reference")->Find("damage_min")->AsInt64(), 3);
  EXPECT_EQ(staff.Find("combat_stat_reference")->Find("damage_max")->AsInt64(), 20);
}

TEST(SampleCompiledRegistries, TheCitizenCatalogDirectionsAndHolidaysAreTheSamplesTexts) {
  namespace Dialogue = VuldoInProcessCitizenDialogueCompilerV01;
  SampleCopy copy;
  const auto context = copy.Activate();
  const std::vector<std::string> directions = Dialogue::RequireDirectionSection(*context, 260);
  ASSERT_EQ(directions.size(), 8u);
  EXPECT_EQ(directions.front(),
            "It lies %di of here, a fair way off. Keep heading %di and you will reach it.");
  EXPECT_EQ(directions.back(), "Set your face %di and keep walking. It is a way yet.");
  // These are the answers for a place 16 cells off or more, which mark nothing on the map; the near answers
  // do. Each names the way; none calls the place near, speaks of the map, or sends one down a street that
  // may not lead there.
  for (const std::string& answer : directions) {
    EXPECT_NE(answer.find("%di"), std::string::npos) << answer;
    for (const std::string_view promise : {"not far", "near", "close", "map", "mark", "street", "feet"})
      EXPECT_EQ(answer.find(promise), std::string::npos) << answer;
  }
  EXPECT_EQ(Dialogue::RequireHolidayNotice(*context, 0).rfind("Today is Crown Day, when %cn remembers", 0),
            0u);
  const VuldoBytes catalog = Dialogue::RequireCanonicalAsset(*context, Dialogue::AssetKey);
  const json::Value document = json::Parse(std::string(catalog.begin(), catalog.end()));
  EXPECT_EQ(document.Find("occupations")->Items().size(), 100u);
  EXPECT_EQ(document.Find("name_chunks")->Items().size(), 58u);
}

// A notice promises only what the holiday's prices keep. The prices are the day's and end at midnight, so
// no notice speaks of the night.
TEST(SampleCompiledRegistries, EachHolidaysNoticePromisesOnlyItsOwnPrices) {
  namespace Dialogue = VuldoInProcessCitizenDialogueCompilerV01;
  using D = VuldoOriginalHolidayDefinitionV01;
  struct Promise {
    std::uint8_t service;
    const char* word;
    std::uint8_t D::*factor;
  };
  // Each service's words, with the factor of the price that each names.
  const Promise promises[] = {
      {4, "drink", &D::Parameter2},        {4, "room", &D::RoomPriceQuarters},
      {5, "heal", &D::Parameter2},         {5, "cure", &D::RoomPriceQuarters},
      {5, "donation", &D::Parameter5},     {5, "gift", &D::Parameter5},
      {5, "bless", &D::Parameter5},        {6, "weapon", &D::Parameter2},
      {6, "armor", &D::RoomPriceQuarters}, {7, "spell", &D::Parameter2},
      {7, "potion", &D::Parameter5},       {7, "magic item", &D::Parameter4},
  };
  SampleCopy copy;
  const auto context = copy.Activate();
  const VuldoSharedBytes module =
      VuldoKvdModuleCache{}.RequireNormalizedKvdModule(*copy.Session, copy.Profile);
  for (const D& holiday : VuldoOriginalHolidayRuntimeV01::RequireDefinitions(*module)) {
    SCOPED_TRACE(holiday.Name);
    std::string notice = Dialogue::RequireHolidayNotice(*context, holiday.SourceIndex);
    std::transform(notice.begin(), notice.end(), notice.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    EXPECT_EQ(notice.find("tonight"), std::string::npos) << notice;
    bool named = false, free = false;
    for (const Promise& promise : promises)
      if (promise.service == holiday.ServiceType && notice.find(promise.word) != std::string::npos) {
        named = true;
        free = free || holiday.*promise.factor == 0;
        EXPECT_LT(holiday.*promise.factor, 4) << promise.word << " is at its normal price: " << notice;
      }
    EXPECT_TRUE(named) << notice;
    EXPECT_TRUE(free || notice.find("free") == std::string::npos) << notice;
  }
}

}  // namespace
}  // namespace vuldo
