// Stealing: what the steal variant of a use does, pockets outside the street families, refused thefts at
// the wrong venue, and the guard alarm once a receipt.
#include "gameplay/trade/theft.h"

#include <memory>
#include <vector>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "newgame/universal_state.h"
#include "still_view.h"
#include "support/error_matchers.h"
#include "support/rules/item_registry_builder.h"
#include "support/rules/rule_registry_builder.h"

namespace vuldo {
namespace {

// Stands in for the guards and keeps each armed cell. Whether a call is queued is read from Armed
// itself, so emptying that list also lets the next noticed theft arm again.
class RecordingAlarm : public GuardAlarm {
 public:
  std::int32_t SourceActiveGuardResponseActorCount() const override { return Present; }
  void ArmGuardResponse(GuardResponseCallbackKindV01 kind, std::int32_t x, std::int32_t y) override {
    // Checked here, so a call of another kind fails whichever test caused it.
    EXPECT_EQ(kind, GuardResponseCallbackKindV01::NoticedTheft);
    Armed.push_back({x, y});
  }
  bool GuardResponseQueued() const override { return !Armed.empty(); }
  void DropGuardResponse() override { Armed.clear(); }

  std::int32_t Present = 0;
  std::vector<VuldoPoint2> Armed;
};

class TheftTest : public ::testing::Test {
 protected:
  // The generation id 7 becomes the second part of the receipt ids below, as in
  // PICKPOCKET:7:1:guest. The fixed generator state makes the rolls repeat from run to run.
  TheftTest() {
    session.State = std::make_shared<VuldoStartingDungeonStateV01>();
    session.State->RestCamp.WorldMinutes = 100000;
    session.State->ItemRuntime.GameSessionGenerationId = 7;
    for (const auto& name : testing::TestRuleRegistry().Attributes) rpg.AttributesEncoded.insert({name, 128});
    rpg.RngState = 0x1234567;
    session.Rpg = &rpg;
    session.Registry = &testing::TestRuleRegistry();
    session.Engines = &engines;
    // The pointer shares an empty owner, so it points at the test catalog without owning it and
    // never deletes it.
    session.ItemCatalog =
        std::shared_ptr<const VuldoItemCatalogV01>(std::shared_ptr<void>(), &testing::TestItemCatalog());
  }

  // Replaces the bound map with one that has ids and a family but no cells. The old BoundMap is
  // destroyed by the emplace, so keep no reference into it across a call.
  void Bind(std::string family) {
    auto package = std::make_shared<VuldoNormalizedMapPackage>();
    package->Identity.MapFamily = std::move(family);
    map.emplace();
    map->Package = package;
    map->MapId = "MAP-1";
    map->LevelId = "MAP-1:L000";
  }

  // Each use lives in its own allocation, so the reference returned stays good when later calls
  // grow the vector.
  VuldoPopulationInteractionRuntime& Use(VuldoPopulationInteractionKind kind, const char* id) {
    auto& use = uses.emplace_back(std::make_unique<VuldoPopulationInteractionRuntime>());
    use->Kind = kind;
    use->StableInstanceId = id;
    return *use;
  }
  VuldoPopulationInteractionRuntime& Keeper(const char* id, const char* role, VuldoServiceFamilyV01 family,
                                            const char* profile) {
    VuldoPopulationInteractionRuntime& keeper = Use(VuldoPopulationInteractionKind::ServiceNpc, id);
    keeper.RuntimeAction = "SERVICE_INTERACTION_FOUNDATION_V01";
    keeper.SemanticRole = role;
    keeper.ServiceFamily = family;
    keeper.ServiceProfileId = profile;
    return keeper;
  }

  Session session;
  std::optional<BoundMap> map;
  VuldoGlobalRpgStateV01 rpg;
  VuldoUniversalEngineStateV01 engines;
  testing::StillView view;
  RecordingAlarm alarm;
  // Ids of the uses that Theft handed on to the ordinary interaction, in order.
  std::vector<std::string> ordinary;
  Services services{session, map, {}};
  // Members are initialised in the order they are declared, so the session, map, services and view
  // must stay above this one. The alarm is fetched only when it is asked for, and the true from
  // Interact is what a steal on a container or item answers.
  Theft theft{session,
              map,
              services,
              view,
              {.Alarm = [this] { return &alarm; },
               .Interact =
                   [this](VuldoPopulationInteractionRuntime& use) {
                     ordinary.push_back(use.StableInstanceId);
                     return true;
                   }}};
  std::vector<std::unique_ptr<VuldoPopulationInteractionRuntime>> uses;
};

TEST_F(TheftTest, OnlyPocketsAreStolenContainersAndItemsAreTakenAsUsual) {
  EXPECT_FALSE(theft.HandleStealInteraction(nullptr));
  EXPECT_EQ(session.Status, "THEFT AUTHORITY REQUIRED");

  EXPECT_TRUE(theft.HandleStealInteraction(&Use(VuldoPopulationInteractionKind::Container, "chest")));
  EXPECT_TRUE(theft.HandleStealInteraction(&Use(VuldoPopulationInteractionKind::FixedItem, "sword")));
  EXPECT_THAT(ordinary, ::testing::ElementsAre("chest", "sword"));

  for (const auto kind :
       {VuldoPopulationInteractionKind::ServiceNpc, VuldoPopulationInteractionKind::TriggerHook,
        VuldoPopulationInteractionKind::QuestItemAnchor}) {
    // Cleared so that each kind has to write the refusal itself and cannot pass on the text of the
    // one before.
    session.Status.clear();
    EXPECT_FALSE(theft.HandleStealInteraction(&Use(kind, "x")));
    EXPECT_EQ(session.Status, "NOT STEALABLE");
  }

  // No map is bound in this test, so a citizen passes the check of the kind and is then refused
  // for want of a place.
  EXPECT_FALSE(theft.HandleStealInteraction(&Use(VuldoPopulationInteractionKind::CitizenNpc, "citizen")));
  EXPECT_EQ(session.Status, "PICKPOCKET LOCATION AUTHORITY REQUIRED");
  // None of the calls above used up a sequence number.
  EXPECT_EQ(theft.NextSequence(), 1);
}

TEST_F(TheftTest, APocketOutsideTheStreetFamiliesIsARefusalNotAnError) {
  // Each refusal is kept as a receipt and takes a number: the interior gets 1, the wilderness 2.
  // The number is part of the key, so the same guest has two receipts.
  for (const char* family : {"SETTLEMENT_INTERIOR", "WILDERNESS"}) {
    Bind(family);
    EXPECT_FALSE(theft.HandleStealInteraction(&Use(VuldoPopulationInteractionKind::CitizenNpc, "guest")));
    EXPECT_EQ(session.Status, "CITY_TYPE_DIFFICULTY_UNRESOLVED") << family;
  }
  // A reference to the live map, so it also shows the receipt that the town adds below.
  const auto& receipts = engines.Theft.Receipts;
  ASSERT_EQ(receipts.size(), 2u);
  EXPECT_TRUE(receipts.contains("PICKPOCKET:7:1:guest"));
  EXPECT_TRUE(receipts.contains("PICKPOCKET:7:2:guest"));

  // In a town the rules roll: the receipt is theirs, under the next sequence number.
  Bind("SETTLEMENT_TOWN");
  // The answer depends on the roll, so only the receipt is checked: its number, and that its code
  // is not the refusal's.
  theft.HandleStealInteraction(&Use(VuldoPopulationInteractionKind::CitizenNpc, "walker"));
  ASSERT_TRUE(receipts.contains("PICKPOCKET:7:3:walker"));
  EXPECT_NE(receipts.find("PICKPOCKET:7:3:walker")->second.ResultCode, "CITY_TYPE_DIFFICULTY_UNRESOLVED");
}

TEST_F(TheftTest, ANoticedReceiptArmsTheGuardsOnceAtThePlayersCell) {
  EXPECT_FALSE(theft.SubmitNoticedTheft(""));
  EXPECT_FALSE(theft.SubmitNoticedTheft("  "));
  // An accepted id is remembered. Submitting it again answers false and arms nothing, which leaves
  // one cell in Armed.
  EXPECT_TRUE(theft.SubmitNoticedTheft("PICKPOCKET:7:1:a"));
  EXPECT_FALSE(theft.SubmitNoticedTheft("PICKPOCKET:7:1:a"));
  // 1000 >> 7 = 7, 2000 >> 7 = 15.
  ASSERT_EQ(alarm.Armed.size(), 1u);
  // A cell is 128 units wide: 1000 lies between 7 * 128 = 896 and 1024, and 2000 between 15 * 128
  // = 1920 and 2048.
  EXPECT_EQ(alarm.Armed[0], (VuldoPoint2{7, 15}));

  // A call on its way is not made again, so its count goes on.
  EXPECT_TRUE(theft.SubmitNoticedTheft("PICKPOCKET:7:2:b"));
  EXPECT_EQ(alarm.Armed.size(), 1u);

  // With hostiles about the receipt is kept but nothing more is armed.
  alarm.Armed.clear();
  // With Armed empty no call is queued, so only this count can hold the alarm back.
  alarm.Present = 1;
  EXPECT_TRUE(theft.SubmitNoticedTheft("PICKPOCKET:7:3:c"));
  EXPECT_TRUE(alarm.Armed.empty());
}

TEST_F(TheftTest, TheftsAtAVenueThatHasNothingToStealAreRefusedWithoutATransaction) {
  // With no service open both attempts throw; the refusals further down return a receipt instead.
  EXPECT_VULDO_ERROR(theft.AttemptActiveServiceStockTheft("row"), ErrorKind::InvalidOperation,
                     "ACTIVE_SERVICE_REQUIRED");
  EXPECT_VULDO_ERROR(theft.AttemptActiveInnRoomSneak(0, 1, false), ErrorKind::InvalidOperation,
                     "ACTIVE_SERVICE_REQUIRED");
  Bind("SETTLEMENT_TOWN");

  ASSERT_TRUE(services.OpenService(&Keeper("keeper", "INNKEEPER_OR_BARTENDER_NPC_ANCHOR",
                                           VuldoServiceFamilyV01::Inn, "VULDO-SERVICE-INN-V01")));
  // Kept to show that a refusal at the wrong venue leaves the status line as it was.
  const std::string status = session.Status;
  const VuldoTheftTransactionReceiptV01 shop = theft.AttemptActiveServiceStockTheft("row");
  EXPECT_EQ(shop.TransactionId, "SHOP_THEFT_UNSUPPORTED_SERVICE");
  EXPECT_EQ(shop.Outcome, VuldoTheftOutcomeKindV01::NotStealable);
  EXPECT_EQ(shop.ResultCode, "SHOP_STOCK_NOT_STEALABLE");
  EXPECT_EQ(shop.TargetStableId, "row");
  EXPECT_EQ(session.Status, status);

  ASSERT_TRUE(
      services.OpenService(&Keeper("smith", "SMITH_SERVICE_NPC_ANCHOR", VuldoServiceFamilyV01::EquipmentStore,
                                   "VULDO-SERVICE-EQUIPMENT-STORE-V01")));
  // The smith has taken the inn's place as the active service, so now the room is what cannot be
  // had. The target is the service's own id, made of the map, the level and the keeper's id, while
  // the shop refusal above names the row asked for.
  const VuldoTheftTransactionReceiptV01 room = theft.AttemptActiveInnRoomSneak(0, 1, false);
  EXPECT_EQ(room.TransactionId, "INN_ROOM_SNEAK_UNSUPPORTED_SERVICE");
  EXPECT_EQ(room.ResultCode, "INN_ROOM_SNEAK_NOT_AVAILABLE");
  EXPECT_EQ(room.TargetStableId, "SERVICE:MAP-1:MAP-1:L000:smith");
  // Neither refusal is stored, unlike that of a pocket outside the street families.
  EXPECT_TRUE(engines.Theft.Receipts.empty());

  // At the smith a row of stock goes to the rules under the shop's id.
  const std::string row = services.ActiveService()->Stock.front().StockEntryId;
  const VuldoTheftTransactionReceiptV01 taken = theft.AttemptActiveServiceStockTheft(row);
  // The number is still 1, so the two refusals before it took none.
  EXPECT_EQ(taken.TransactionId, "SHOP_THEFT:7:1:SERVICE:MAP-1:MAP-1:L000:smith:" + row);
  EXPECT_EQ(session.Status, taken.ResultCode);
}

TEST(GuardFamilies, OnlyStreetFamiliesHaveACityType) {
  EXPECT_EQ(SourceCityTypeIndex("SETTLEMENT_CITY"), 0);
  EXPECT_EQ(SourceCityTypeIndex("SETTLEMENT_TOWN"), 1);
  EXPECT_EQ(SourceCityTypeIndex("SETTLEMENT_VILLAGE"), 2);
  // This question answers false for a family without guards, whereas asking for the index of such
  // a family throws with its name in the message.
  EXPECT_FALSE(SupportsSourceGuardResponse("SETTLEMENT_INTERIOR"));
  EXPECT_VULDO_ERROR(SourceCityTypeIndex("WILDERNESS"), ErrorKind::InvalidOperation,
                     "GUARD_CITY_TYPE_REQUIRED:WILDERNESS");
}

}  // namespace
}  // namespace vuldo
