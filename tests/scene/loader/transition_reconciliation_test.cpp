/*
 * Reconciles a map that is already built with a later package of the same map, and checks what
 * happens to its transition records and the runtime components on their markers. The fixture
 * builds two exits, "a" and "b", on level L1 and then sets a sink on the loader state that the
 * bindings hold. Both tests edit a copy of the built package, pass it to
 * ReconcileTransitionRuntimes and read the outcome through Records(). A matching package updates
 * records and runtimes together, while one that does not match raises an error.
 */
#include <gtest/gtest.h>

#include "scene/builder/builder_fixture.h"
#include "scene/builder/standard_pieces.h"
#include "scene/builder/transition_set.h"
#include "scene/loader/loader_state.h"
#include "scene/loader/runtime_bindings.h"
#include "support/error_matchers.h"

namespace vuldo::testing {
namespace {

// Turns every collider away; the tests use just its address, to see that the runtimes were given
// this sink.
struct NoSink final : IVuldoMapTransitionActivationSinkV01 {
  bool IsMapTransitionEntrant(const engine::Collider&) override { return false; }
  bool TryActivateMapTransition(VuldoMapTransitionRuntimeV01&, const engine::Collider&) override {
    return false;
  }
};

VuldoNormalizedTransition Exit(std::string id, std::int32_t x, std::string kind, std::string asset) {
  VuldoNormalizedTransition transition;
  transition.TransitionId = std::move(id);
  transition.LevelId = "L1";
  transition.X = x;
  transition.Y = 1;
  transition.Kind = std::move(kind);
  transition.DestinationId = "OTHER:L1:cell:000:000";
  transition.SourceAssetId = std::move(asset);
  transition.Authority = "BUILT";
  return transition;
}

// A map built with two exits, then reconciled with a later package of the same map.
class TransitionReconciliation : public BuilderTest {
 protected:
  // The sink is set after Build, and the first test expects to find it on both runtimes once they
  // are reconciled.
  TransitionReconciliation() : package(FlatPackage(4, 3, "FIXED_STORY_DUNGEON")) {
    package.EntrancesAndExits = {Exit("a", 1, "DUNGEON_EXIT", "EXIT.IMG"),
                                 Exit("b", 2, "LEVEL_DOWN", "STAIRS.IMG")};
    Build(package);
    state.TransitionActivationSink = &sink;
  }

  const std::vector<NormalizedMapTransitionRecord>& Records() {
    return TransitionSetOf(generator)->Transitions();
  }

  VuldoNormalizedMapPackage package;
  NoSink sink;
  // Must stand before bindings, which is initialised from it. Members are destroyed in reverse
  // order, so bindings goes first, then state, then the sink that state points to.
  VuldoMapLoaderStateV01 state;
  VuldoMapRuntimeBindingsV01 bindings{state};
};

TEST_F(TransitionReconciliation, RecordsAndRuntimesTakeTheKindAndAssetOfTheNewPackage) {
  VuldoNormalizedMapPackage later = package;
  // Another level's transition is left out; the two of the level come in another order.
  later.EntrancesAndExits = {Exit("b", 2, "LEVEL_UP", "LADDER.IMG"),
                             Exit("a", 1, "DUNGEON_EXIT", "EXIT.IMG")};
  // Index 0 is "b" here because the new list is reversed, yet the expected records below still
  // start with "a".
  later.EntrancesAndExits[0].DestinationId = "OTHER:L2:cell:001:001";
  later.EntrancesAndExits.push_back(Exit("c", 0, "LEVEL_DOWN", "STAIRS.IMG"));
  later.EntrancesAndExits.back().LevelId = "L2";
  bindings.ReconcileTransitionRuntimes(generator, later, "L1");

  // Without the filter by level, "c" on L2 would make three transitions for two markers.
  ASSERT_EQ(Records().size(), 2u);
  const struct {
    std::string_view Id, Kind, Asset, Destination;
  } expected[] = {{"a", "DUNGEON_EXIT", "EXIT.IMG", "OTHER:L1:cell:000:000"},
                  {"b", "LEVEL_UP", "LADDER.IMG", "OTHER:L2:cell:001:001"}};
  for (std::size_t i = 0; i < 2; ++i) {
    SCOPED_TRACE(expected[i].Id);
    const NormalizedMapTransitionRecord& record = Records()[i];
    EXPECT_EQ(record.TransitionId, expected[i].Id);
    EXPECT_EQ(record.Kind, expected[i].Kind);
    EXPECT_EQ(record.SourceAssetId, expected[i].Asset);
    EXPECT_EQ(record.DestinationId, expected[i].Destination);
    const VuldoMapTransitionRuntimeV01* runtime = record.Runtime.Get();
    ASSERT_NE(runtime, nullptr);
    // The runtime held by the record has to be the very component on its marker node, not a second
    // one.
    EXPECT_EQ(runtime, record.Marker.Get()->GetComponent<VuldoMapTransitionRuntimeV01>());
    EXPECT_EQ(runtime->Binding().Kind, expected[i].Kind);
    EXPECT_EQ(runtime->Binding().SourceAssetId, expected[i].Asset);
    EXPECT_EQ(runtime->ActivationSink(), &sink);
  }
}

TEST_F(TransitionReconciliation, APackageThatDoesNotFitTheBuiltMarkersChangesNoRecord) {
  VuldoNormalizedMapPackage fewer = package;
  fewer.EntrancesAndExits.pop_back();
  // One transition is left for two built markers, so the counts differ and the call fails.
  EXPECT_VULDO_ERROR(bindings.ReconcileTransitionRuntimes(generator, fewer, "L1"),
                     ErrorKind::InvalidOperation, "MAP_TRANSITION_RUNTIME_CARDINALITY_MISMATCH");

  VuldoNormalizedMapPackage renamed = package;
  // The change to "a" is valid by itself, while "b" has lost its match because its id is now "z".
  // The error names the built id "b", not the new one.
  renamed.EntrancesAndExits[0].Kind = "LEVEL_UP";
  renamed.EntrancesAndExits[1].TransitionId = "z";
  EXPECT_VULDO_ERROR(bindings.ReconcileTransitionRuntimes(generator, renamed, "L1"),
                     ErrorKind::InvalidOperation, "MAP_TRANSITION_RUNTIME_BINDING_MISSING:b");
  // "a" still has its old kind in both the record and the runtime, so the failure over "b" must
  // not leave a half-applied package behind.
  EXPECT_EQ(Records()[0].Kind, "DUNGEON_EXIT");
  EXPECT_EQ(Records()[0].Runtime.Get()->Binding().Kind, "DUNGEON_EXIT");
}

}  // namespace
}  // namespace vuldo::testing
