// The open service: opening a keeper's venue, the identity and clock of its requests, and a commit.
#include "gameplay/trade/services.h"

#include <limits>
#include <memory>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "newgame/universal_state.h"
#include "rules/commerce/inn_drinks.h"
#include "support/error_matchers.h"
#include "support/rules/item_registry_builder.h"
#include "support/rules/rule_registry_builder.h"

namespace vuldo {
namespace {

using Kind = VuldoCommerceTransactionKindV01;
using Family = VuldoServiceFamilyV01;

// Exercises Services on a hand-filled session and map, with no scene, controller or loader behind
// it. A test makes a Services, opens a venue through a keeper built here, then creates, quotes and
// commits requests; results show in the session's status, the commerce engine's state and the
// projections counter. Requests and quotes need an open venue, so OpenService comes first. Session
// holds pointers to the fixture's rpg and engines, so changing those changes what the service
// sees.
class ServicesTest : public ::testing::Test {
 protected:
  ServicesTest() {
    session.State = std::make_shared<VuldoStartingDungeonStateV01>();
    session.State->RestCamp.WorldMinutes = 100000;
    session.State->ItemRuntime.GameSessionGenerationId = 7;
    // The same 3000 is given to the role-playing state below, so the two gold amounts start equal.
    session.State->ItemRuntime.Inventory.Gold = 3000;
    for (const auto& name : testing::TestRuleRegistry().Attributes) rpg.AttributesEncoded.insert({name, 128});
    rpg.RngState = 0x1234567;
    rpg.Gold = 3000;
    session.Rpg = &rpg;
    session.Registry = &testing::TestRuleRegistry();
    session.Engines = &engines;
    // An aliasing shared_ptr with an empty owner: it points at the shared test catalog without
    // owning it, so dropping the session never deletes the catalog.
    session.ItemCatalog =
        std::shared_ptr<const VuldoItemCatalogV01>(std::shared_ptr<void>(), &testing::TestItemCatalog());
    map.emplace();
    map->MapId = "MAP-1";
    map->LevelId = "MAP-1:L000";
  }

  // Without an argument the building record hook is an empty function, the case of a game with no
  // settlement lookup. The other callback counts how often a projection is requested.
  Services Make(std::function<SettlementBuildingRecord(std::string_view)> inn_record = nullptr) {
    return Services(session, map,
                    {.SettlementInnRecord = std::move(inn_record),
                     .SynchronizeProductProjection = [this] { ++projections; }});
  }

  VuldoPopulationInteractionRuntime& Keeper(const char* id, const char* role, Family family,
                                            const char* profile) {
    // Each keeper is held by its own unique_ptr, so the returned reference stays good when the
    // vector grows; one test holds four at once. The local name refers to the vector's slot, which
    // a later call may move.
    auto& keeper = scene_nodes.emplace_back(std::make_unique<VuldoPopulationInteractionRuntime>());
    keeper->StableInstanceId = id;
    keeper->Kind = VuldoPopulationInteractionKind::ServiceNpc;
    keeper->RuntimeAction = "SERVICE_INTERACTION_FOUNDATION_V01";
    keeper->SemanticRole = role;
    keeper->ServiceFamily = family;
    keeper->ServiceProfileId = profile;
    keeper->SourceCellX = 3;
    keeper->SourceCellY = 4;
    return *keeper;
  }
  // Every call makes a new object with the same stable id, so opening a venue twice uses different
  // objects but one identity.
  VuldoPopulationInteractionRuntime& Innkeeper() {
    return Keeper("keeper", "INNKEEPER_OR_BARTENDER_NPC_ANCHOR", Family::Inn, "VULDO-SERVICE-INN-V01");
  }
  VuldoPopulationInteractionRuntime& Smith() {
    return Keeper("smith", "SMITH_SERVICE_NPC_ANCHOR", Family::EquipmentStore,
                  "VULDO-SERVICE-EQUIPMENT-STORE-V01");
  }

  Session session;
  std::optional<BoundMap> map;
  VuldoGlobalRpgStateV01 rpg;
  VuldoUniversalEngineStateV01 engines;
  int projections = 0;
  std::vector<std::unique_ptr<VuldoPopulationInteractionRuntime>> scene_nodes;
};

TEST_F(ServicesTest, OpeningAKeepersVenueNamesItAndClearsTheOpenContainer) {
  Services services = Make();
  session.ActiveContainerId = "CHEST";
  ASSERT_TRUE(services.OpenService(&Innkeeper()));
  EXPECT_EQ(session.Status, "SERVICE READY — Inn");
  // The id joins the map, the level and the keeper's stable id. The level id already begins with
  // the map's, which is why MAP-1 appears twice.
  EXPECT_EQ(services.ActiveServiceId(), "SERVICE:MAP-1:MAP-1:L000:keeper");
  EXPECT_EQ(services.ActiveServiceProfileId(), "VULDO-SERVICE-INN-V01");
  EXPECT_EQ(session.ActiveContainerId, "");
  ASSERT_NE(services.ActiveService(), nullptr);
  EXPECT_EQ(services.ActiveService()->Family, Family::Inn);
  EXPECT_EQ(services.ActiveService()->ServiceNpcStableId, "keeper");
}

TEST_F(ServicesTest, AKeeperThatIsNotWhatItSaysOpensNothing) {
  Services services = Make();
  // Each of the four keepers is an innkeeper wrong in one respect: its kind, its action, its
  // family or its profile.
  VuldoPopulationInteractionRuntime& citizen = Innkeeper();
  citizen.Kind = VuldoPopulationInteractionKind::CitizenNpc;
  VuldoPopulationInteractionRuntime& scripted = Innkeeper();
  scripted.RuntimeAction = "SOMETHING_ELSE";
  VuldoPopulationInteractionRuntime& wrong_family =
      Keeper("k", "INNKEEPER_OR_BARTENDER_NPC_ANCHOR", Family::Temple, "VULDO-SERVICE-INN-V01");
  VuldoPopulationInteractionRuntime& wrong_profile =
      Keeper("k", "INNKEEPER_OR_BARTENDER_NPC_ANCHOR", Family::Inn, "VULDO-SERVICE-TEMPLE-V01");
  const struct {
    VuldoPopulationInteractionRuntime* Keeper;
    const char* Status;
  } cases[] = {{nullptr, "SERVICE AUTHORITY REQUIRED"},
               {&citizen, "SERVICE AUTHORITY REQUIRED"},
               {&scripted, "SERVICE AUTHORITY REQUIRED"},
               {&wrong_family, "SERVICE SEMANTIC IDENTITY MISMATCH"},
               {&wrong_profile, "SERVICE SEMANTIC IDENTITY MISMATCH"}};
  // A null keeper, a wrong kind or a wrong action fails on authority; role, family and profile
  // that disagree fail on identity. Either way the method returns false and leaves no venue
  // active.
  for (const auto& c : cases) {
    EXPECT_FALSE(services.OpenService(c.Keeper));
    EXPECT_EQ(session.Status, c.Status);
    EXPECT_EQ(services.ActiveServiceId(), "");
  }
  // Even a correct keeper is refused when the session has no engines to trade with.
  session.Engines = nullptr;
  EXPECT_FALSE(services.OpenService(&Innkeeper()));
  EXPECT_EQ(session.Status, "SERVICE AUTHORITY REQUIRED");
}

TEST_F(ServicesTest, RequestsCarryTheVenueAndAdvanceNothingUntilACommit) {
  Services services = Make();
  EXPECT_VULDO_ERROR(services.CreateActiveServiceRequest(Kind::Buy), ErrorKind::InvalidOperation,
                     "ACTIVE_SERVICE_REQUIRED");
  ASSERT_TRUE(services.OpenService(&Innkeeper()));
  const auto first = services.CreateActiveServiceRequest(Kind::InnRoom);
  const auto second = services.CreateActiveServiceRequest(Kind::InnRoom);
  // The id is made of the session generation 7, a sequence number and the kind. Creating a request
  // does not use the number up, so the second request gets the same id.
  EXPECT_EQ(first.TransactionId, "COMMERCE:7:1:InnRoom");
  EXPECT_EQ(second.TransactionId, first.TransactionId);
  EXPECT_EQ(first.ServiceStableId, "SERVICE:MAP-1:MAP-1:L000:keeper");
  EXPECT_EQ(first.ServiceFamily, Family::Inn);
  EXPECT_EQ(first.WorldTime, 100000u);
  EXPECT_EQ(first.GameSessionGenerationId, 7);

  // A room for a day, at the quoted price.
  auto room = first;
  // The price is the caller's to fill in: it is quoted from the open venue and put into the
  // request before the commit.
  room.QuotedPrice = services.QuoteActiveInnRoom(0, 1);
  EXPECT_FALSE(services.HasActiveInnRoom());
  const VuldoCommerceTransactionReceiptV01 receipt = services.CommitActiveService(room);
  ASSERT_TRUE(receipt.Committed) << receipt.ResultCode;
  EXPECT_EQ(session.Status, receipt.ResultCode);
  EXPECT_EQ(projections, 1);
  EXPECT_TRUE(services.HasActiveInnRoom());
  // The commit moved the sequence from 1 to 2; the same request now gets a new id.
  EXPECT_EQ(services.CreateActiveServiceRequest(Kind::InnRoom).TransactionId, "COMMERCE:7:2:InnRoom");

  // The same request at another venue is refused before the rules see it.
  ASSERT_TRUE(services.OpenService(&Smith()));
  // The room request still carries the inn's service id while the smith is active. The mismatch
  // throws, and the unchanged counter shows that no projection followed.
  EXPECT_VULDO_ERROR(services.CommitActiveService(room), ErrorKind::InvalidOperation,
                     "ACTIVE_SERVICE_REQUEST_IDENTITY_MISMATCH");
  EXPECT_EQ(projections, 1);
}

TEST_F(ServicesTest, TheDaysPriceFactorsPriceWhatTheRuntimeQuotesFromThenOn) {
  Services services = Make();
  ASSERT_TRUE(services.OpenService(&Innkeeper()));
  // The full price has to be above zero, or the half and free prices below would prove nothing.
  const std::uint32_t full = services.QuoteActiveInnRoom(0, 1);
  ASSERT_GT(full, 0u);
  // A day on which rooms cost half, then one on which they are free.
  std::uint8_t quarters = 2;
  // The lambda reads quarters by reference at each quote, so changing the variable reprices
  // without setting the factors again. 4 quarters would be the full price; 2 of them turn 41 into
  // 20, as the expected half rounds down.
  services.SetPriceFactors({.InnRoomPriceQuarters = [&](std::uint32_t) { return quarters; }});
  EXPECT_EQ(services.QuoteActiveInnRoom(0, 1), full / 2);
  quarters = 0;
  EXPECT_EQ(services.QuoteActiveInnRoom(0, 1), 0u);
}

TEST_F(ServicesTest, BeyondThirtyTwoBitsOfMinutesNothingOpensAndNothingIsAsked) {
  Services services = Make();
  ASSERT_TRUE(services.OpenService(&Innkeeper()));
  // This is 4294967296, one more than 32 unsigned bits can hold. The 64-bit operand is needed
  // because shifting a plain int that far is undefined.
  session.State->RestCamp.WorldMinutes = std::int64_t{1} << 32;
  EXPECT_VULDO_ERROR(services.CreateActiveServiceRequest(Kind::InnRoom), ErrorKind::InvalidOperation,
                     "SOURCE_COMMERCE_CLOCK_WIDTH_EXCEEDED");
  EXPECT_VULDO_ERROR(services.QuoteActiveInnRoom(0, 1), ErrorKind::InvalidOperation,
                     "SOURCE_COMMERCE_CLOCK_WIDTH_EXCEEDED");
  // The room query answers false at such a time, where creating a request or quoting throws.
  EXPECT_FALSE(services.HasActiveInnRoom());
  services.CloseActiveService();
  // Opening reports the same limit through false and the status text instead of an exception.
  EXPECT_FALSE(services.OpenService(&Innkeeper()));
  EXPECT_EQ(session.Status, "SOURCE COMMERCE CLOCK WIDTH EXCEEDED");
}

TEST_F(ServicesTest, AnInnInAClassicInteriorTakesItsBuildingsRecordAndAnyOtherDerivesIt) {
  VuldoPopulationInteractionRuntime& keeper = Innkeeper();
  // The cell 3, 4 and the id are those Keeper and Innkeeper set, so both sides derive from the
  // same input.
  const std::uint32_t derived =
      VuldoOriginalInnDrinkAuthorityV01::DeriveBuildingRecordSeed("MAP-1", "MAP-1:L000", 3, 4, "keeper");
  EXPECT_EQ(Make().ResolveInnDrinkBuildingRecordSeed(keeper, Family::Inn), (InnDrinkSeed{derived, false}));

  SettlementBuildingRecord record{.SettlementInterior = true, .TavernRecord = 0xCAFE};
  // The record is captured by reference, so the edits further down reach this same Services. For a
  // map id other than MAP-1 the hook returns a default record.
  Services classic =
      Make([&](std::string_view map_id) { return map_id == "MAP-1" ? record : SettlementBuildingRecord{}; });
  EXPECT_EQ(classic.ResolveInnDrinkBuildingRecordSeed(keeper, Family::Inn), (InnDrinkSeed{0xCAFE, true}));
  // Only an inn asks for the record.
  EXPECT_EQ(classic.ResolveInnDrinkBuildingRecordSeed(keeper, Family::Temple).Exact, false);
  // An interior whose building the settlement does not name a tavern has no seed at all.
  record.TavernRecord.reset();
  // Inside a settlement interior a missing tavern record throws; it does not fall back to the
  // derived seed.
  EXPECT_VULDO_ERROR(classic.ResolveInnDrinkBuildingRecordSeed(keeper, Family::Inn),
                     ErrorKind::InvalidOperation, "SOURCE_INN_BUILDING_RECORD_REQUIRED");
  // A map that is no such interior derives it.
  record.SettlementInterior = false;
  EXPECT_EQ(classic.ResolveInnDrinkBuildingRecordSeed(keeper, Family::Inn), (InnDrinkSeed{derived, false}));
}

TEST_F(ServicesTest, ClosingAVenueForgetsItsHaggling) {
  Services services = Make();
  ASSERT_TRUE(services.OpenService(&Smith()));
  // Guards the call to front() below, which is undefined on an empty list.
  ASSERT_FALSE(services.ActiveService()->Stock.empty());
  // A reference into the active service's stock, so it is used only while the venue is open.
  const VuldoCommerceStockEntryV01& stock = services.ActiveService()->Stock.front();
  const std::uint32_t price = services.QuoteActiveStockPurchase(&stock, 1);
  const std::string id =
      services.BeginActiveServiceNegotiation(Kind::Buy, price, stock.StockEntryId).NegotiationId;
  // Built like a transaction id, from the session generation, a sequence number and the kind.
  EXPECT_EQ(id, "NEGOTIATION:7:1:Buy");
  EXPECT_EQ(engines.Commerce.Negotiations.size(), 1u);
  services.CloseActiveService();
  EXPECT_TRUE(engines.Commerce.Negotiations.empty());
  EXPECT_EQ(services.ActiveServiceId(), "");
  // With the venue closed, a quote that needs a guild is refused for lack of one.
  EXPECT_VULDO_ERROR(services.QuoteMagesGuildCustomSpell("AAAA"), ErrorKind::InvalidOperation,
                     "ACTIVE_MAGES_GUILD_REQUIRED");
}

}  // namespace
}  // namespace vuldo
