/*
 * Compiles a small world of five locations, four maps and seven transitions and checks its
 * reports, its failures and the parsing of cell addresses. World builds an input that passes, and
 * the fault tests spoil a fresh copy by position, so the order of its lists is part of their
 * setup. Faults come out in two ways: some transition faults are listed in a report and turn the
 * review index to FAIL, while structural ones throw an error with a code.
 */
#include "tools/world_graph/world_graph_compiler.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "base/error.h"

namespace vuldo {
namespace {

namespace Compiler = VuldoCompleteWorldGraphCompilerV01;
constexpr const char* Start = "VULDO-MAP-STARTING-DUNGEON-0001";

VuldoWorldGraphLocationInputV01 Location(std::string id, int slot, std::string map, bool bootstrap = false) {
  VuldoWorldGraphLocationInputV01 l;
  l.LocationId = std::move(id);
  l.ProvinceId = "P08";
  l.ProvinceIndex = 8;
  l.SourceSlot = slot;
  l.LocationClass = "dungeon";
  l.Active = true;
  l.Bootstrap = bootstrap;
  l.DestinationMapId = std::move(map);
  l.SourceDisposition = "source_active_required";
  return l;
}

VuldoWorldGraphMapInputV01 Map(std::string id, std::string family, std::string parent = "") {
  VuldoWorldGraphMapInputV01 m;
  // The ids are composed before std::move(id) takes the string. From there on m.MapId has to be
  // read instead.
  m.LevelIds = {id + ":L0", id + ":L1"};
  m.ArrivalAnchorIds = {id + ":arrival:door"};
  m.MapId = std::move(id);
  m.LocationId = "LOC-" + m.MapId;
  m.MapFamily = std::move(family);
  m.SourceKind = "KIND";
  m.ParentMapId = std::move(parent);
  m.PackageRelativePath = m.MapId + ".json.gz";
  m.ValidationDisposition = "AUTO_ACCEPTED_BOUNDED";
  // A map with a parent ends up as a materialized review entry, and index validation refuses such
  // an entry without its template.
  if (!m.ParentMapId.empty()) m.SourceTemplate = "TAVERN.MIF";
  return m;
}

// T("STORY", "down", "L0", 3, 4, ...) gets the id STORY:down on level STORY:L0. The id has to
// begin with its own map, which a structural case below breaks.
VuldoWorldGraphTransitionInputV01 T(std::string map, std::string name, std::string level, int x, int y,
                                    std::string kind, std::string destination, std::string policy = "") {
  return {map + ":" + name, map, map + ":" + level, x,          y, std::move(kind), std::move(destination),
          "asset",          "",  std::move(policy), "authority"};
}

// A starting dungeon, a story dungeon with a level pair and an interior, a procedural dungeon, and the two
// system records.
VuldoCompleteWorldGraphInputV01 World() {
  VuldoCompleteWorldGraphInputV01 in;
  // The hashes have to be lower-case hex, so 64 times 'a' passes where 64 times 'A' is refused.
  in.CatalogSha256 = in.WorldRegistrySha256 = in.BootstrapPackageSha256 = std::string(64, 'a');
  // The last two locations name no map. They are the system records, and the compiler wants both
  // of them active and without a source name.
  in.Locations = {Location("LOC-START", 1, Start, true), Location("LOC-STORY", 2, "STORY"),
                  Location("LOC-RANDOM", 3, "RANDOM"), Location("VULDO-LOCATION-P08-S32", 32, ""),
                  Location("VULDO-LOCATION-P08-S33", 33, "")};
  in.Maps = {Map(Start, "FIXED_STORY_DUNGEON"), Map("STORY", "FIXED_STORY_DUNGEON"),
             Map("STORY-INN", "LOCATION_OWNED_SERVICE_INTERIOR", "STORY"),
             Map("RANDOM", "RANDOM_DUNGEON_INSTANCE")};
  // The stairs form a pair because each lands on the other's cell: down stands at (3, 4) on L0 and
  // leads to L1:cell:07:08, up stands at (7, 8) on L1 and leads to L0:cell:03:04. The inn is
  // entered by its arrival anchor and left by a runtime-return address that names parent and
  // interior. The fault cases rely on these positions: 1 is down, 2 is up, 3 the story exit, 5 the
  // inn's exit and 6 the random dungeon's exit.
  in.Transitions = {
      T(Start, "exit", "L0", 1, 1, "DUNGEON_EXIT", std::string(Compiler::ShiftGateDestinationAlgorithmId)),
      T("STORY", "down", "L0", 3, 4, "LEVEL_DOWN", "STORY:L1:cell:07:08", "RECIPROCAL_MARKER_REQUIRED"),
      T("STORY", "up", "L1", 7, 8, "LEVEL_UP", "STORY:L0:cell:03:04", "RECIPROCAL_MARKER_REQUIRED"),
      T("STORY", "exit", "L0", 0, 0, "DUNGEON_EXIT", "STORY:runtime-world-map-exit", "SOURCE_VALID_ONE_WAY"),
      T("STORY", "inn", "L0", 5, 5, "INTERIOR_ENTER", "STORY-INN:arrival:door"),
      T("STORY-INN", "out", "L0", 1, 1, "INTERIOR_EXIT", "STORY:runtime-return:STORY-INN"),
      T("RANDOM", "exit", "L0", 0, 0, "DUNGEON_EXIT", "RANDOM:runtime-world-map-exit",
        "SOURCE_VALID_ONE_WAY"),
  };
  return in;
}

std::string ErrorOf(const std::function<void()>& action) {
  try {
    action();
  } catch (const Error& error) {
    return error.what();
  }
  return "no error";
}

TEST(WorldGraphCompiler, ASoundWorldPassesEveryReport) {
  const VuldoCompleteWorldGraphCompilationV01 c = Compiler::Compile(World());
  EXPECT_EQ(c.LocationGraph.Result, "PASS");
  EXPECT_EQ(c.Reciprocity.Result, "PASS");
  EXPECT_EQ(c.OrphanMaps.Result, "PASS");
  EXPECT_EQ(c.OrphanTransitions.Result, "PASS") << c.OrphanTransitions.UnresolvedTransitionIds.size();
  EXPECT_EQ(c.Reciprocity.ReciprocalLevelPairCount, 1);
  EXPECT_EQ(c.Reciprocity.InteriorReciprocalPairCount, 1);
  EXPECT_EQ(c.TransitionGraph.RuntimeDestinationCount, 3);
  // Three locations name a map, the bootstrap one among them, yet 2 are counted, so naming a map
  // is not enough.
  EXPECT_EQ(c.LocationGraph.ActiveMapBoundLocationCount, 2);
  EXPECT_EQ(c.OrphanMaps.ActiveSystemRecordIds,
            (std::vector<std::string>{"VULDO-LOCATION-P08-S32", "VULDO-LOCATION-P08-S33"}));
  // The entries come out sorted by map id, not in input order: RANDOM, STORY, STORY-INN, then the
  // starting dungeon.
  ASSERT_EQ(c.ReviewIndex.Entries.size(), 4u);
  const VuldoAtlasReviewEntryV01& inn = c.ReviewIndex.Entries[2];
  EXPECT_EQ(inn.MapId, "STORY-INN");
  EXPECT_EQ(inn.LocationClass, "dungeon");  // the parent's location, not "interior"
  EXPECT_TRUE(inn.Materialized);
  EXPECT_EQ(c.ReviewIndex.MaterializedEntryCount, 1);
  EXPECT_TRUE(c.ReviewIndex.Entries[3].Bootstrap);
  // Compiling equal input again must give an equal result, so nothing that varies between runs may
  // enter the output.
  EXPECT_EQ(Compiler::Compile(World()), c);
}

TEST(WorldGraphCompiler, SingleTransitionFaultsAreReportedAndFailTheWorld) {
  struct Case {
    const char* name;
    std::function<void(VuldoCompleteWorldGraphInputV01&)> spoil;
    std::string unresolved;  // empty: resolved, but its way back is missing
  };
  // An unresolved entry is made of the transition id, the code and, for some codes, the offending
  // value. The shift gate destination that passes at the starting dungeon is refused at RANDOM.
  // Marking down as one-way is refused because up still leads back to its cell.
  const Case cases[] = {
      {"one-digit cell", [](auto& in) { in.Transitions[1].DestinationId = "STORY:L1:cell:7:08"; },
       "STORY:down:TRANSITION_CELL_DESTINATION_NONCANONICAL:STORY:L1:cell:7:08"},
      {"unknown kind", [](auto& in) { in.Transitions[6].Kind = "WORLD_EXIT"; },
       "RANDOM:exit:UNSUPPORTED_TRANSITION_KIND:WORLD_EXIT"},
      {"two-way world exit",
       [](auto& in) { in.Transitions[3].ReciprocityPolicy = "RECIPROCAL_MARKER_REQUIRED"; },
       "STORY:exit:RUNTIME_DUNGEON_EXIT_UNSUPPORTED"},
      {"homeland exit elsewhere",
       [](auto& in) { in.Transitions[6].DestinationId = Compiler::ShiftGateDestinationAlgorithmId; },
       "RANDOM:exit:RUNTIME_DUNGEON_EXIT_UNSUPPORTED"},
      {"one-way with a partner",
       [](auto& in) { in.Transitions[1].ReciprocityPolicy = "SOURCE_VALID_ONE_WAY"; },
       "STORY:down:RECIPROCAL_LEVEL_POLICY_INVALID"},
      {"no way back", [](auto& in) { in.Transitions[2].DestinationId = "STORY:L0:cell:09:09"; }, ""},
  };
  for (const Case& c : cases) {
    VuldoCompleteWorldGraphInputV01 in = World();
    c.spoil(in);
    const VuldoCompleteWorldGraphCompilationV01 out = Compiler::Compile(in);
    EXPECT_EQ(out.ReviewIndex.Result, "FAIL") << c.name;
    // Sending up to cell 09:09 leaves both destinations readable, so nothing is unresolved, but
    // down has lost the partner that returned to (3, 4). The fault shows in the reciprocity report
    // instead.
    if (c.unresolved.empty()) {
      EXPECT_EQ(out.OrphanTransitions.Result, "PASS") << c.name;
      EXPECT_EQ(out.Reciprocity.Result, "FAIL") << c.name;
    } else {
      EXPECT_EQ(out.OrphanTransitions.UnresolvedTransitionIds, std::vector<std::string>{c.unresolved})
          << c.name;
    }
  }
}

TEST(WorldGraphCompiler, FaultsOfTheWorldsStructureStopTheCompile) {
  struct Case {
    const char* name;
    std::function<void(VuldoCompleteWorldGraphInputV01&)> spoil;
    std::string code;
  };
  // Dropping the last map takes RANDOM away from LOC-RANDOM, which still names it. The interior
  // exit STORY:STORY-INN lacks the runtime-return part and throws, whereas a badly written cell
  // address is merely reported.
  const Case cases[] = {
      {"upper-case hash", [](auto& in) { in.CatalogSha256 = std::string(64, 'A'); },
       "WORLD_GRAPH_CATALOG_SHA256_INVALID"},
      {"a dungeon missing from the store", [](auto& in) { in.Maps.pop_back(); },
       "ACTIVE_LOCATION_DESTINATION_MAP_MISSING:LOC-RANDOM"},
      {"repeated map", [](auto& in) { in.Maps.push_back(in.Maps[1]); }, "WORLD_GRAPH_MAP_IDENTITY_INVALID"},
      {"a map of a family without presentation",
       [](auto& in) {
         // Two families are changed so that the message has to list both, joined by a comma.
         in.Maps[3].MapFamily = "RANDOM_DUNGEON_ROOM_SET";
         in.Maps[1].MapFamily = "CRYPT_TEMPLATE";
       },
       "MAP_FAMILY_ENVIRONMENT_COVERAGE_INCOMPLETE:CRYPT_TEMPLATE,RANDOM_DUNGEON_ROOM_SET"},
      {"named system record", [](auto& in) { in.Locations[3].SourceName = "Name"; },
       "CASTREL_SYSTEM_RECORD_DISPOSITION_INVALID:VULDO-LOCATION-P08-S32"},
      {"inactive system record", [](auto& in) { in.Locations[4].Active = false; },
       "CASTREL_SYSTEM_RECORD_SET_MISMATCH"},
      {"malformed interior exit", [](auto& in) { in.Transitions[5].DestinationId = "STORY:STORY-INN"; },
       "TRANSITION_RUNTIME_RETURN_INVALID:STORY:STORY-INN"},
      {"transition outside its map", [](auto& in) { in.Transitions[6].TransitionId = "OTHER:exit"; },
       "WORLD_GRAPH_TRANSITION_SOURCE_INVALID:OTHER:exit"},
  };
  for (const Case& c : cases) {
    // Each case starts from a new World, so that no fault carries over into the next case.
    VuldoCompleteWorldGraphInputV01 in = World();
    c.spoil(in);
    EXPECT_EQ(ErrorOf([&] { Compiler::Compile(in); }), c.code) << c.name;
  }
}

TEST(WorldGraphCompiler, ParsesCellDestinations) {
  // The map id and the level id are leading parts of the address, and the cell id is the whole of
  // it.
  const auto cell = Compiler::ParseCellDestination("M:L2:cell:123:05");
  EXPECT_EQ(std::tie(cell.MapId, cell.LevelId, cell.CellId), std::tuple("M", "M:L2", "M:L2:cell:123:05"));
  // A negative number and a third coordinate are refused as coordinates, before spelling matters.
  for (const char* bad : {"M:L2:cell:-1:05", "M:L2:cell:01:02:03"}) {
    EXPECT_EQ(ErrorOf([&] { Compiler::ParseCellDestination(bad); }),
              std::string("TRANSITION_CELL_COORDINATES_INVALID:") + bad);
  }
  // Both spell the number 1, whose accepted form is 01: two digits at least, without a sign or
  // further zeros. The 123 above shows that longer numbers stay as they are.
  for (const char* bad : {"M:L2:cell:+1:05", "M:L2:cell:001:05"}) {
    EXPECT_EQ(ErrorOf([&] { Compiler::ParseCellDestination(bad); }),
              std::string("TRANSITION_CELL_DESTINATION_NONCANONICAL:") + bad);
  }
  // The part after the map id has to begin with L, so 2 is refused where L2 passes.
  EXPECT_EQ(ErrorOf([] { Compiler::ParseCellDestination("M:2:cell:01:05"); }),
            "TRANSITION_CELL_DESTINATION_INVALID:M:2:cell:01:05");
}

}  // namespace
}  // namespace vuldo
