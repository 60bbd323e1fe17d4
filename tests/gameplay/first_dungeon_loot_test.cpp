// What the sample's starting dungeon gives a new character: every item picked up, every pile opened and every
// body searched, in many games, as the game rolls them, and all of it sold at a shop, haggled up to the most
// that any keeper pays.
#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "base/files/files.h"
#include "content/ondemand/direct_request.h"
#include "gameplay/interactions/interactions.h"
#include "rules/commerce/commerce_runtime.h"
#include "rules/commerce/haggling.h"
#include "rules/items/item_registry_loader.h"
#include "sample_dungeon.h"
#include "still_view.h"

namespace vuldo::testing {
namespace {

class FirstDungeonLootTest : public SampleDungeonTest {
 protected:
  FirstDungeonLootTest() {
    // The sample's own item and creature loot registries.
    controller->ItemRegistrySource = [this](std::string_view id) -> std::optional<std::string> {
      const auto asset = VuldoDirectContentRequestV01::RequireAsset(
          sample.Context(), VuldoItemPrismAdapterV01::RelativePath(id));
      return ReadFileText(asset.ArtifactPath, 16u << 20);
    };
    controller->EnsureRootIndependentRuntimeInitialized();
  }

  // Gold at its face, every other item at the most that a shop pays for it after haggling.
  std::int64_t Worth(const std::vector<VuldoItemInstanceV01>& items) const {
    const VuldoItemCatalogV01& catalog = *controller->GetSession().ItemCatalog;
    const VuldoDefinitionEquipmentPermissionAuthorityV01 permissions;
    const VuldoCommerceRuntimeV01 shop(catalog, permissions, nullptr);
    const VuldoCommerceStateV01 nothing_bought;
    // A store of the highest worth and a player without personality: the keeper's floor for a new piece,
    // which caps what he pays for a carried-in one, is at its highest.
    VuldoServiceInstanceStateV01 store;
    store.Family = VuldoServiceFamilyV01::EquipmentStore;
    store.VenueValue = 20;
    const VuldoGlobalRpgStateV01 dull;
    std::int64_t worth = 0;
    for (const VuldoItemInstanceV01& item : items) {
      const VuldoItemFamilyV01 family = catalog.Require(item.ItemDefinitionId).Family;
      if (family == VuldoItemFamilyV01::Gold) {
        worth += item.Quantity;
      } else if (family != VuldoItemFamilyV01::Key && family != VuldoItemFamilyV01::QuestItem) {
        worth += std::int64_t{item.Quantity} *
                 BestAsk(shop.QuoteSaleToVenue(nothing_bought, store, dull, item, 0));
      }
    }
    return worth;
  }

  // A keeper's limit when the player sells: highest at a store of the lowest worth (3), with the keeper's
  // draw at its most giving and the most winning personality.
  static std::uint32_t BestAsk(std::uint32_t quote) {
    namespace rules = VuldoP27ServiceAuthorityV01;
    constexpr VuldoP27ServiceMode Sale = VuldoP27ServiceMode::InventorySale;
    const VuldoP27NegotiationState haggle =
        rules::BeginNegotiation(Sale, quote, rules::GenerateNegotiationProfile(Sale, 3, 100, 0, 0));
    return rules::RestoreDisplayedPrice(haggle.AcceptableBoundary, haggle.LargePriceScaled);
  }

  StillView view;
};

TEST_F(FirstDungeonLootTest, EverythingTheFirstDungeonHoldsSellsForAtMost300Gold) {
  AdoptStartingDungeon();
  // The interactions keep a reference to the optional map, so it must outlive them.
  const std::optional<BoundMap> bound = *controller->Map();
  const BoundMap& map = *bound;
  Session& session = controller->GetSession();
  Services services(session, bound, {});
  Doors doors(session, bound);
  Interactions interactions(session, bound, view, services, doors, {});
  VuldoStartingDungeonStateV01& state = session.RequireState();
  const VuldoItemCatalogV01& catalog = *session.ItemCatalog;

  // Every pile that the player can open is one that the game rolls. What lies loose is the same in every
  // game: it is picked up once, and what it adds to the pack counts in each.
  std::vector<VuldoPopulationInteractionRuntime*> piles;
  VuldoInventoryStateV01& pack = state.ItemRuntime.Inventory;
  const std::int64_t carried_at_start = pack.Gold + Worth(pack.Items);
  for (VuldoPopulationInteractionRuntime* use : map.Interactions()) {
    if (use->Kind == VuldoPopulationInteractionKind::FixedItem) interactions.HandleInteraction(*use);
    if (use->Kind != VuldoPopulationInteractionKind::Container) continue;
    ASSERT_NE(state.ItemRuntime.FindContainer(use->StableInstanceId), nullptr) << use->StableInstanceId;
    piles.push_back(use);
  }
  const std::int64_t lying_loose = pack.Gold + Worth(pack.Items) - carried_at_start;
  std::vector<VuldoPopulationActorRuntime*> creatures = map.LiveActors();
  ASSERT_FALSE(piles.empty());
  ASSERT_FALSE(creatures.empty());
  std::vector<std::vector<VuldoInventoryStackV01>> carried;
  for (VuldoPopulationActorRuntime* creature : creatures)
    carried.push_back(creature->FoundationState()->FixedContents);

  // Each game takes the loot seeds from its own character's generator.
  std::int64_t richest = 0;
  std::int64_t total = 0;
  int games_with_gear = 0;
  constexpr int Games = 1000;
  for (int game = 0; game < Games; ++game) {
    const std::uint64_t character = 0x9E3779B97F4A7C15ULL * static_cast<std::uint64_t>(game + 1);
    for (VuldoContainerInstanceV01& container : state.ItemRuntime.Containers) {
      container.Contents.clear();
      container.LootGenerated = container.Opened = container.Looted = false;
      container.LootSeed = StableSeed(container.StableInstanceId, container.MapGenerationId, character);
    }
    for (VuldoContainerStateV01& lean : state.Containers) lean.Contents.clear();
    std::int64_t worth = lying_loose;
    bool gear = false;
    for (VuldoPopulationInteractionRuntime* pile : piles) {
      ASSERT_TRUE(interactions.HandleInteraction(*pile));
      // No pile opens "Nothing here".
      ASSERT_NE(session.Status, GameplayStatus::ContainerEmpty)
          << pile->StableInstanceId << ", game " << game;
      const auto& contents = state.ItemRuntime.FindContainer(pile->StableInstanceId)->Contents;
      worth += Worth(contents);
      gear = gear || std::any_of(contents.begin(), contents.end(), [&](const VuldoItemInstanceV01& item) {
               const VuldoItemFamilyV01 family = catalog.Require(item.ItemDefinitionId).Family;
               return family == VuldoItemFamilyV01::Weapon || family == VuldoItemFamilyV01::Armor ||
                      family == VuldoItemFamilyV01::Shield;
             });
    }
    games_with_gear += gear ? 1 : 0;
    for (std::size_t i = 0; i < creatures.size(); ++i) {
      VuldoActorRuntimeStateV01& body = *creatures[i]->FoundationState();
      body.State = VuldoAiState::CorpseOrRemnant;
      body.FixedContents = carried[i];
      ASSERT_TRUE(interactions.SearchCorpse(body));
      if (const VuldoContainerInstanceV01* corpse =
              state.ItemRuntime.FindContainer(session.ActiveContainerId))
        worth += Worth(corpse->Contents);
    }
    richest = std::max(richest, worth);
    total += worth;
  }
  RecordProperty("RichestGame", static_cast<int>(richest));
  RecordProperty("MeanGame", static_cast<int>(total / Games));
  RecordProperty("LyingLoose", static_cast<int>(lying_loose));
  RecordProperty("GamesWithGear", games_with_gear);
  EXPECT_LE(richest, 300) << "the mean game holds " << total / Games;
  // A first dungeon still holds something worth taking, and in most games something to wear or wield.
  EXPECT_GT(total / Games, 50);
  EXPECT_GT(games_with_gear, Games / 2);
}

}  // namespace
}  // namespace vuldo::testing
