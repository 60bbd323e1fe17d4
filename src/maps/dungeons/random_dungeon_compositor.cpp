/*
 * Builds a random dungeon from 32x32 room templates and returns an import package with its
 * manifest. Compose drives the work: it validates the request, hashes and checks the sources, asks
 * the generator for a plan, composes the levels, links them with transitions and cross-checks the
 * result. Levels are painted on planes 128 cells wide and then cropped, so an index uses a stride
 * of 128 before the crop and the active width after it. Stairs come from the plan's connector
 * list, where level n owns entry 2n for its incoming connector and 2n+1 for its outgoing one.
 */
#include "maps/dungeons/random_dungeon_compositor.h"

#include <array>
#include <deque>
#include <map>
#include <utility>

#include "base/error.h"
#include "base/hash/sha256.h"
#include "base/random/rpg_rng.h"
#include "base/text/case.h"
#include "base/text/strings.h"
#include "maps/model/map_ids.h"
#include "maps/providers/level_transition_markers.h"
#include "source/archive/file_provider.h"
#include "source/archive/source_session.h"
#include "source/coordinate_bridge.h"
#include "source/maps/mif_interaction_reader.h"
#include "source/maps/mif_layer_grids.h"
#include "source/maps/mif_parser.h"

namespace vuldo::VuldoRandomDungeonMapCompositorV01 {
namespace {

// The order settles ties in FindNearestWalkable: with stairs at (10,10) and both (10,9) and
// (11,10) walkable, (10,9) becomes the arrival. Reordering the pairs would move arrivals, and with
// them the start points and the manifest.
constexpr std::array<std::pair<std::int32_t, std::int32_t>, 4> CardinalSearchOrder = {
    {{0, -1}, {1, 0}, {0, 1}, {-1, 0}}};

constexpr std::string_view ManifestInvalid = "Random-dungeon composite manifest failed validation.";

using Plane = std::vector<std::uint16_t>;

// ReadSources fills the fields by position, so their order must match its return statements. Only
// the template supplies cells to the levels; the base is checked for its shape, and the INF is
// hashed and then referred to by name.
struct Sources {
  VuldoFileBlob Base;
  VuldoFileBlob Template;
  VuldoFileBlob Info;
};

Sources ReadSources(const std::filesystem::path& folder,
                    const VuldoRandomDungeonCompositionRequestV01& request,
                    const IVuldoSourceSession* session) {
  // The INF is read under its normalized name: a request may leave ".INF" off.
  const std::string info_name = NormalizeInfoName(request.InfoName);
  // The root is compared as text, ignoring case, so a session opened on another spelling of the
  // same folder is refused. Compose passes an absolute path for this reason.
  if (session) {
    RequireData(EqualsIgnoreCase(folder.string(), session->RootPath()),
                "Random-dungeon session root does not match the requested source root.");
    session->VerifyStillValid();
    return {VuldoSourceSessionMapReadV01::OpenBlob(*session, request.BaseMifName),
            VuldoSourceSessionMapReadV01::OpenBlob(*session, request.TemplateMifName),
            VuldoSourceSessionMapReadV01::OpenBlob(*session, info_name)};
  }
  // Without a session the files come straight from the folder, and the digests checked afterwards
  // by RequireHash are what ties them to the request.
  const auto provider = VuldoFileProvider::Open(folder);
  return {provider->ReadAllBytes(request.BaseMifName), provider->ReadAllBytes(request.TemplateMifName),
          provider->ReadAllBytes(info_name)};
}

// Compares without regard to case, since a request may carry its digests in upper case; the
// manifest later stores them in lower case. Compose calls this for all three sources before it
// parses any of them.
void RequireHash(const VuldoFileBlob& blob, std::string_view expected, std::string_view source_name) {
  const std::string actual = Sha256Hex(blob.View());
  RequireData(EqualsIgnoreCase(actual, expected),
              "Random-dungeon source hash mismatch for {}: expected {}, got {}.", source_name, expected,
              actual);
}

// The words as 16-bit little-endian values, hashed; lower case.
std::string HashWords(const Plane& words) {
  std::vector<std::uint8_t> bytes;
  bytes.reserve(words.size() * 2);
  for (std::uint16_t word : words) {
    // The low byte goes first whatever the byte order of the machine, so 0x7800 is hashed as 00 78
    // and the digest is the same everywhere.
    bytes.push_back(static_cast<std::uint8_t>(word & 0xFF));
    bytes.push_back(static_cast<std::uint8_t>(word >> 8));
  }
  return Sha256HexLower(bytes);
}

// Confirms that the base is one level of 128x128 with exactly FLOR and MAP1, in that order. Its
// cells are not used afterwards: ComposeLevel starts from planes that it fills itself and adds
// MAP2 as zeros.
void CheckBase(const VuldoFileBlob& blob, std::string_view name) {
  const auto parsed = MifParser::Parse(name, blob.View());
  const auto grids = MifLayerGridExtractor::Extract(blob.View());
  // The size test must stay ahead of the two tag tests, because the short circuit is what keeps
  // grids[0] and grids[1] from being read when there are fewer grids.
  bool sound = parsed.Errors.empty() && parsed.ParsedLevelCount == 1 &&
               parsed.Header.MapWidth == BackingExtent && parsed.Header.MapHeight == BackingExtent &&
               grids.size() == 2 && grids[0].LayerTag == "FLOR" && grids[1].LayerTag == "MAP1";
  for (const auto& grid : grids) sound = sound && grid.Width == BackingExtent && grid.Height == BackingExtent;
  RequireData(
      sound,
      "BLANK.MIF is not the exact 128x128 two-plane random-dungeon source record; MAP2 is initialized "
      "by the executable compositor.");
}

// Grids holds pointers into GridStore, so the store must not grow or be replaced once the index is
// filled. Moving the whole struct keeps the pointers good, because a moved vector hands over its
// elements; a copy would still point into the struct it was copied from.
struct Templates {
  std::map<std::pair<std::int32_t, std::string>, const MifLayerGridMetadata*> Grids;
  std::vector<MifLayerGridMetadata> GridStore;
  std::vector<MifInteractionMetadata> Interactions;
  std::vector<VuldoRandomDungeonTemplateLevelV01> Catalog;
};

// Parses the template file three ways (levels, grids, interactions), proves that the results agree
// on 32 levels, and only then indexes them. Any failed condition gives the same error, so callers
// either get a complete set or none.
Templates ReadTemplates(const VuldoFileBlob& blob, std::string_view name, std::string_view info_name) {
  constexpr std::string_view Mismatch =
      "RANDOM1.MIF does not match the exact 32-level FLOR/MAP1 room-template contract.";
  Templates templates;
  const auto parsed = MifParser::Parse(name, blob.View());
  templates.GridStore = MifLayerGridExtractor::Extract(blob.View());
  templates.Interactions = MifInteractionExtractor::Extract(blob.View());
  const std::string wanted_info = NormalizeInfoName(info_name);
  bool sound = parsed.Errors.empty() && parsed.ParsedLevelCount == TemplateLevelCount &&
               parsed.Levels.size() == static_cast<std::size_t>(TemplateLevelCount) &&
               templates.Interactions.size() == static_cast<std::size_t>(TemplateLevelCount) &&
               templates.GridStore.size() == static_cast<std::size_t>(2 * TemplateLevelCount);
  for (const auto& grid : templates.GridStore)
    sound = sound && grid.Width == TemplateExtent && grid.Height == TemplateExtent &&
            (grid.LayerTag == "FLOR" || grid.LayerTag == "MAP1");
  // The count of references is tested before element 0 is read. Each template level must name the
  // INF of the request, since the composed levels all carry that one name.
  for (const auto& level : parsed.Levels)
    sound = sound && level.InfoReferences.size() == 1 &&
            EqualsIgnoreCase(NormalizeInfoName(level.InfoReferences[0]), wanted_info);
  // ComposeLevel carries over targets and triggers but no locks, so a template with a lock is
  // refused here rather than losing it silently.
  for (const auto& interaction : templates.Interactions) sound = sound && interaction.Locks.empty();
  RequireData(sound, "{}", Mismatch);
  for (const auto& grid : templates.GridStore) {
    // emplace reports false for a level and tag already present. Without this test a repeated grid
    // would be dropped and the first one used.
    const bool fresh = templates.Grids.emplace(std::pair{grid.LevelIndex, grid.LayerTag}, &grid).second;
    RequireData(fresh, "{}", Mismatch);
  }
  // Having 64 grids does not prove that each level has its pair, since a grid could carry a level
  // index outside 0 to 31. Looking up both tags for each level settles it, and later calls of
  // Grids.at can rely on it.
  for (std::int32_t t = 0; t < TemplateLevelCount; ++t) {
    const auto flor = templates.Grids.find({t, "FLOR"});
    const auto map1 = templates.Grids.find({t, "MAP1"});
    RequireData(flor != templates.Grids.end() && map1 != templates.Grids.end(), "{}", Mismatch);
    // Interactions are taken by their position in the list, whereas grids are found by level index
    // and tag.
    const auto& interaction = templates.Interactions[static_cast<std::size_t>(t)];
    templates.Catalog.push_back(
        {t, NormalizeInfoName(parsed.Levels[static_cast<std::size_t>(t)].InfoReferences[0]),
         ToLower(flor->second->DecodedSha256), ToLower(map1->second->DecodedSha256),
         static_cast<std::int32_t>(interaction.Targets.size()),
         static_cast<std::int32_t>(interaction.Triggers.size()),
         static_cast<std::int32_t>(interaction.Locks.size())});
  }
  return templates;
}

// Copies one room onto a plane with a different stride. For the block at (32,0), the word in row
// 2, column 5 is read from 2 * 32 + 5 = 69 and written to 37 + 128 * 2 = 293. The destination must
// be a block origin inside the plane, as only the source size is checked.
void CopyTemplate(Plane& plane, const MifLayerGridMetadata& grid, std::int32_t destination_x,
                  std::int32_t destination_y) {
  RequireData(grid.Words.size() == static_cast<std::size_t>(TemplateExtent * TemplateExtent),
              "Random-dungeon source template is not exactly 32x32 words.");
  for (std::int32_t r = 0; r < TemplateExtent; ++r)
    for (std::int32_t c = 0; c < TemplateExtent; ++c)
      plane[static_cast<std::size_t>(destination_x + c + BackingExtent * (destination_y + r))] =
          grid.Words[static_cast<std::size_t>(r * TemplateExtent + c)];
}

// Keeps the top left part of a 128-wide plane and packs its rows together. In a crop 64 wide, cell
// (42,10) moves from index 1322 to 682, so indexes made for the full plane must not be used on the
// result.
Plane Crop(const Plane& plane, std::int32_t width, std::int32_t height) {
  Plane cropped;
  cropped.reserve(static_cast<std::size_t>(width * height));
  for (std::int32_t y = 0; y < height; ++y)
    for (std::int32_t x = 0; x < width; ++x)
      cropped.push_back(plane[static_cast<std::size_t>(x + BackingExtent * y)]);
  return cropped;
}

// The first walkable cell in breadth-first order from the stairs, through every interior cell whether it is
// walkable or not; the stairs' own cell and the border are never taken.
ConnectorCell FindNearestWalkable(const Plane& flor, const Plane& map1, std::int32_t width,
                                  std::int32_t height, ConnectorCell origin) {
  std::vector<bool> visited(static_cast<std::size_t>(width * height), false);
  std::deque<ConnectorCell> queue{origin};
  visited[static_cast<std::size_t>(origin.X + width * origin.Y)] = true;
  while (!queue.empty()) {
    const ConnectorCell cell = queue.front();
    queue.pop_front();
    const auto index = static_cast<std::size_t>(cell.X + width * cell.Y);
    if (!(cell == origin) && IsWalkable(flor[index], map1[index])) return cell;
    for (const auto& [dx, dy] : CardinalSearchOrder) {
      const ConnectorCell next{cell.X + dx, cell.Y + dy};
      // Leaves out the perimeter and also keeps every index inside the planes: at width 64, x
      // stays within 1 to 62.
      if (next.X < 1 || next.X > width - 2 || next.Y < 1 || next.Y > height - 2) continue;
      const auto next_index = static_cast<std::size_t>(next.X + width * next.Y);
      if (visited[next_index]) continue;
      // Cells are marked when they are queued, not when they are taken out, so a cell with several
      // visited neighbours enters the queue once.
      visited[next_index] = true;
      queue.push_back(next);
    }
  }
  Throw(ErrorKind::InvalidData,
        "Random-dungeon incoming connector has no reachable walkable arrival cell in the active extent.");
}

// Takes the words by value so that callers can move a finished plane in. The plane must already be
// cropped, because WordCount is computed from the width and height and not from the words.
MifLayerGridMetadata BuildGrid(std::int32_t level, std::string_view tag, std::int32_t width,
                               std::int32_t height, Plane words) {
  MifLayerGridMetadata grid;
  grid.LevelIndex = level;
  grid.LayerTag = std::string(tag);
  grid.Width = width;
  grid.Height = height;
  grid.WordCount = width * height;
  // The digest has to be taken before the words are moved into the grid; afterwards the parameter
  // no longer holds them.
  grid.DecodedSha256 = HashWords(words);
  grid.Words = std::move(words);
  return grid;
}

// Record goes into the manifest while Grids and Interaction go into the import. Compose moves the
// latter two out and still reads Record afterwards.
struct ComposedLevel {
  VuldoRandomDungeonComposedLevelV01 Record;
  std::vector<MifLayerGridMetadata> Grids;
  MifInteractionMetadata Interaction;
};

// Paints one level in a fixed order: rooms, then stairs, then border, then crop, then the search
// for the arrival. Each step overwrites or reads what the earlier ones left, so the order is part
// of the result. A level depends only on the plan, the templates and its own number, not on the
// other levels.
ComposedLevel ComposeLevel(const VuldoRandomDungeonGeneratorPlanV01& plan, const Templates& templates,
                           std::int32_t level) {
  // The rooms cover the whole active extent, 64x32 with one block row or 64x64 with two, so the
  // initial FLOR and MAP1 words survive only outside it and are cropped away. MAP2 receives no
  // room data and stays zero.
  Plane flor(static_cast<std::size_t>(BackingExtent * BackingExtent), 0);
  Plane map1(flor.size(), static_cast<std::uint16_t>(BaseMap1Word));
  Plane map2(flor.size(), 0);

  // Each level gets a generator of its own, seeded from the state saved before any stairs were
  // drawn. Redrawn stairs therefore do not change the rooms. The sum is unsigned and wraps on
  // overflow.
  const std::uint32_t local_seed = plan.RngTrace.SavedCompositionRngState + static_cast<std::uint32_t>(level);
  VuldoRpgRngV01 rng(local_seed);
  // One draw picks a group of eight templates for the whole level: the result is 0, 8, 16 or 24. A
  // draw of 6 gives 6 & 3 = 2 and so group 16.
  const std::int32_t group = 8 * (rng.NextUInt16() & 3);

  ComposedLevel composed;
  composed.Interaction.LevelIndex = level;
  std::vector<VuldoRandomDungeonBlockSelectionV01> blocks;
  for (std::int32_t block_y = 0; block_y < plan.HeightBlocks; ++block_y) {
    for (std::int32_t block_x = 0; block_x < WidthBlocks; ++block_x) {
      // The state is recorded on both sides of the draw so that the manifest can show each choice.
      // One draw is spent per block, row by row; an extra draw or another loop order would change
      // the rooms that follow.
      const std::uint32_t pre = rng.State;
      const std::uint16_t draw = rng.NextUInt16();
      // The group has its low three bits clear, so the OR acts as an addition: group 16 with a
      // draw of 13 gives 16 | 5 = 21. The same template may be drawn for several blocks.
      const std::int32_t template_index = group | (draw & 7);
      const std::int32_t destination_x = TemplateExtent * block_x;
      const std::int32_t destination_y = TemplateExtent * block_y;
      CopyTemplate(flor, *templates.Grids.at({template_index, "FLOR"}), destination_x, destination_y);
      CopyTemplate(map1, *templates.Grids.at({template_index, "MAP1"}), destination_x, destination_y);
      const auto& source = templates.Interactions[static_cast<std::size_t>(template_index)];
      // Targets are local to their room and must move with it: target (5,7) in the block at
      // (32,32) becomes (37,39).
      for (const auto& target : source.Targets)
        composed.Interaction.Targets.push_back({target.X + destination_x, target.Y + destination_y});
      // Triggers are appended unchanged, in block order, and get no offset.
      for (const auto& trigger : source.Triggers) composed.Interaction.Triggers.push_back(trigger);
      blocks.push_back({level, static_cast<std::int32_t>(blocks.size()), block_x, block_y, destination_x,
                        destination_y, group, template_index, draw, pre, rng.State,
                        static_cast<std::int32_t>(source.Targets.size()),
                        static_cast<std::int32_t>(source.Triggers.size())});
    }
  }

  const auto& selections = plan.RngTrace.ConnectorSelections;
  const auto& incoming = selections[static_cast<std::size_t>(2 * level)];
  const auto& outgoing = selections[static_cast<std::size_t>(2 * level + 1)];
  // The stairs replace room cells, so they have to be written after the templates.
  map1[static_cast<std::size_t>(incoming.X + BackingExtent * incoming.Y)] = IncomingConnectorWord;
  // The last level has an outgoing entry in the plan too, but nothing lies below it, so its room
  // cell is left as it was.
  if (level + 1 < plan.LevelCount)
    map1[static_cast<std::size_t>(outgoing.X + BackingExtent * outgoing.Y)] = OutgoingConnectorWord;

  const std::int32_t width = plan.ActiveWidth;
  const std::int32_t height = plan.ActiveHeight;
  // The border closes the active extent, not the 128x128 plane, and replaces whatever the rooms
  // had on their outer edges. It misses the stairs, whose coordinates are 10 or 42 while the
  // perimeter lies at 0 and at 31 or 63.
  for (std::int32_t x = 0; x < width; ++x) {
    map1[static_cast<std::size_t>(x)] = BorderMap1Word;
    map1[static_cast<std::size_t>(x + BackingExtent * (height - 1))] = BorderMap1Word;
  }
  for (std::int32_t y = 0; y < height; ++y) {
    map1[static_cast<std::size_t>(BackingExtent * y)] = BorderMap1Word;
    map1[static_cast<std::size_t>(width - 1 + BackingExtent * y)] = BorderMap1Word;
  }

  Plane cropped_flor = Crop(flor, width, height);
  Plane cropped_map1 = Crop(map1, width, height);
  Plane cropped_map2 = Crop(map2, width, height);
  // The search needs the planes with stairs and border already in place, and must run before they
  // are moved into the grids below. Neither stair word nor the border word counts as walkable, so
  // the arrival cannot land on one of them.
  const ConnectorCell arrival =
      FindNearestWalkable(cropped_flor, cropped_map1, width, height, {incoming.X, incoming.Y});

  composed.Grids.push_back(BuildGrid(level, "FLOR", width, height, std::move(cropped_flor)));
  composed.Grids.push_back(BuildGrid(level, "MAP1", width, height, std::move(cropped_map1)));
  composed.Grids.push_back(BuildGrid(level, "MAP2", width, height, std::move(cropped_map2)));
  std::vector<VuldoRandomDungeonCompositeLayerSummaryV01> layers;
  for (const auto& grid : composed.Grids)
    layers.push_back({level, grid.LayerTag, grid.Width, grid.Height, grid.WordCount, grid.DecodedSha256});

  // The fields are filled by position. No draw follows the last block, so rng.State here equals
  // the final state recorded for that block.
  composed.Record = {level,
                     local_seed,
                     rng.State,
                     group,
                     incoming.Selector,
                     outgoing.Selector,
                     arrival.X,
                     arrival.Y,
                     static_cast<std::int32_t>(composed.Interaction.Targets.size()),
                     static_cast<std::int32_t>(composed.Interaction.Triggers.size()),
                     std::move(blocks),
                     std::move(layers)};
  return composed;
}

// Creates a pair of links between neighbouring levels and, for a dungeon bound to the world, one
// exit. Two levels give two links and four levels give six, which is the count that
// ValidateManifest expects. The list of levels must not be empty when an exit is wanted.
std::vector<VuldoPreparedTransitionV01> BuildTransitions(
    const VuldoRandomDungeonCompositionRequestV01& request, const std::vector<ComposedLevel>& levels,
    const VuldoRandomDungeonGeneratorPlanV01& plan, bool world_bound) {
  const auto& selections = plan.RngTrace.ConnectorSelections;
  const auto count = static_cast<std::int32_t>(levels.size());
  std::vector<VuldoPreparedTransitionV01> transitions;
  for (std::int32_t i = 0; i < count; ++i) {
    const auto& incoming = selections[static_cast<std::size_t>(2 * i)];
    const auto& outgoing = selections[static_cast<std::size_t>(2 * i + 1)];
    if (i > 0) {
      // Entry 2i - 1 is the outgoing connector of the level above. The generator copies it into
      // entry 2i, so both ends of a staircase have the same x and y: level 1 uses entries 2 and 1.
      const auto& above = selections[static_cast<std::size_t>(2 * i - 1)];
      VuldoPreparedTransitionV01 up;
      up.LevelIndex = i;
      up.X = incoming.X;
      up.Y = incoming.Y;
      up.Kind = "LEVEL_UP";
      up.DestinationId = CellId(request.MapId, i - 1, above.X, above.Y);
      up.SourceAssetId = std::string(IncomingConnectorVisualAssetId);
      up.Authority = std::string(CompositionAuthority);
      transitions.push_back(std::move(up));
    }
    if (i < count - 1) {
      // Entry 2i + 2 is the incoming connector of the level below. It exists because this branch
      // is skipped on the last level.
      const auto& below = selections[static_cast<std::size_t>(2 * i + 2)];
      VuldoPreparedTransitionV01 down;
      down.LevelIndex = i;
      down.X = outgoing.X;
      down.Y = outgoing.Y;
      down.Kind = "LEVEL_DOWN";
      down.DestinationId = CellId(request.MapId, i + 1, below.X, below.Y);
      down.SourceAssetId = std::string(OutgoingConnectorVisualAssetId);
      down.Authority = std::string(CompositionAuthority);
      transitions.push_back(std::move(down));
    }
  }
  // The exit sits on the incoming connector of level 0, the one connector of that kind that gets
  // no LEVEL_UP, so the two kinds never share a cell.
  if (world_bound) {
    const auto& entry = selections[0];
    const auto& arrival = levels[0].Record;
    VuldoPreparedTransitionV01 exit;
    exit.LevelIndex = 0;
    exit.X = entry.X;
    exit.Y = entry.Y;
    exit.Kind = "DUNGEON_EXIT";
    exit.DestinationId =
        VuldoWorldDungeonLocationCompilerV01::FixedStoryWorldMapExitDestinationId(request.MapId);
    exit.SourceAssetId = std::string(IncomingConnectorVisualAssetId);
    exit.Authority = std::string(WorldExitAuthority);
    exit.ActivationPolicy = "FORWARD_COLLISION_SPECIAL_WALL";
    // The approach cell is the arrival that was found for level 0, and the direction is computed
    // from the stairs towards it.
    exit.SourceApproachX = arrival.ArrivalX;
    exit.SourceApproachY = arrival.ArrivalY;
    exit.SourceApproachDirection = VuldoFixedMapLevelTransitionCompilerV01::CardinalDirection(
        arrival.ArrivalX - entry.X, arrival.ArrivalY - entry.Y);
    exit.HeadingDelta512 = 256;
    exit.ReciprocityPolicy = "SOURCE_VALID_ONE_WAY";
    transitions.push_back(std::move(exit));
  }
  return transitions;
}

// Compares manifest and import with the request and with each other, so that a change to one
// builder without the other stops here. A level must contribute three grids, one interaction
// record and one manifest entry. The size tests precede the loops and the indexing that depend on
// them.
void ValidateManifest(const VuldoRandomDungeonCompositionRequestV01& request,
                      const VuldoRandomDungeonCompositeManifestV01& manifest,
                      const VuldoPreparedMapImportV01& import) {
  const std::int32_t exits =
      VuldoWorldDungeonLocationCompilerV01::IsWorldBoundProceduralDungeon(request.MapId, request.LocationId)
          ? 1
          : 0;
  const std::int32_t levels = manifest.LevelCount;
  const auto size_is = [](const auto& list, std::int32_t count) {
    return list.size() == static_cast<std::size_t>(count);
  };
  bool sound =
      manifest.Schema == ManifestSchema && manifest.Result == "PASS" && manifest.CompilerId == CompilerId &&
      manifest.GeneratorId == GeneratorId && manifest.MapId == request.MapId &&
      manifest.LocationId == request.LocationId && manifest.TemplateLevelCount == TemplateLevelCount &&
      size_is(manifest.TemplateCatalog, TemplateLevelCount) &&
      manifest.ArrivalDisposition ==
          "SOURCE_NEAREST_WALKABLE_CELL_TO_INCOMING_CONNECTOR_WITH_SESSION_HEADING_CAPTURE_RESTORE" &&
      size_is(manifest.Levels, levels) &&
      static_cast<std::int32_t>(manifest.RngTrace.ConnectorSelections.size() / 2) == levels &&
      import.LogicalMap && size_is(import.LogicalMap->Levels, levels) &&
      size_is(import.LayerGrids, 3 * levels) && import.InteractionOverrides &&
      size_is(*import.InteractionOverrides, levels) &&
      size_is(import.TransitionOverrides, std::max(0, 2 * levels - 2) + exits) &&
      size_is(import.SupplementalSources, 1) &&
      EqualsIgnoreCase(import.SupplementalSources[0].Filename, "RANDOM1.MIF");
  // The total alone would let an extra link stand in for a missing exit, so exits are counted by
  // kind as well.
  if (sound) {
    std::int32_t found_exits = 0;
    for (const auto& transition : import.TransitionOverrides)
      found_exits += transition.Kind == "DUNGEON_EXIT";
    sound = found_exits == exits;
  }
  for (const auto& grid : import.LayerGrids)
    sound = sound && grid.Width == manifest.Width && grid.Height == manifest.Height;
  const std::int32_t blocks = request.HasSecondBlockRow ? 4 : 2;
  for (const auto& level : manifest.Levels)
    sound = sound && size_is(level.Blocks, blocks) && size_is(level.Layers, 3);
  RequireData(sound, "{}", ManifestInvalid);
}

}  // namespace

// The floor mask ignores bit 0x0200, so high bytes 0x0C and 0x0E both fail whatever the low byte.
// For MAP1, a word such as 0x8001 passes by its top digit 8, while 0x0101 fails because it is
// neither zero nor in the 8 or 11 range.
bool IsWalkable(std::uint16_t floor_word, std::uint16_t map_word) {
  const std::int32_t top = (map_word >> 12) & 0xF;
  return (floor_word & 0xFD00) != 0x0C00 && (map_word == 0 || top == 8 || top == 11);
}

// The widths are minimums, so larger numbers are not cut. Level 1 at (42,10) ends in
// ":L001:cell:42:10".
std::string CellId(std::string_view map_id, std::int32_t level, std::int32_t x, std::int32_t y) {
  return fmt::format("{}:L{:03}:cell:{:02}:{:02}", map_id, level, x, y);
}

VuldoRandomDungeonCompositeResultV01 Compose(const std::filesystem::path& vuldo_directory,
                                             const VuldoRandomDungeonCompositionRequestV01& request,
                                             const IVuldoSourceSession* source_session,
                                             std::string_view executable_sha256) {
  RequireArgument(!IsBlank(vuldo_directory.string()), "vuldoDirectory", "Vuldo directory is required.");
  ValidateRequest(request);
  // ReadSources compares this path with the session's root, so it has to be absolute first.
  const auto folder = std::filesystem::absolute(vuldo_directory);
  const Sources sources = ReadSources(folder, request, source_session);
  RequireHash(sources.Base, request.BaseMifSha256, request.BaseMifName);
  RequireHash(sources.Template, request.TemplateMifSha256, request.TemplateMifName);
  RequireHash(sources.Info, request.InfoSha256, request.InfoName);
  CheckBase(sources.Base, request.BaseMifName);
  const Templates templates = ReadTemplates(sources.Template, request.TemplateMifName, request.InfoName);

  // Everything random is decided from this plan, so the same request repeats the same dungeon.
  const auto plan = GeneratePlan(request.InitialRngState, request.HasSecondBlockRow, request.ForceFourLevels,
                                 request.FourLevelOverrideAuthority);
  const bool world_bound =
      VuldoWorldDungeonLocationCompilerV01::IsWorldBoundProceduralDungeon(request.MapId, request.LocationId);
  std::vector<ComposedLevel> levels;
  for (std::int32_t i = 0; i < plan.LevelCount; ++i) levels.push_back(ComposeLevel(plan, templates, i));
  auto transitions = BuildTransitions(request, levels, plan, world_bound);

  const std::string info_name = NormalizeInfoName(request.InfoName);
  const std::string template_name = ToUpper(request.TemplateMifName);
  const auto& first = levels[0].Record;
  VuldoPreparedLogicalMapV01 logical;
  logical.Width = plan.ActiveWidth;
  logical.Height = plan.ActiveHeight;
  logical.StartingLevelIndex = 0;
  // The four start points are the same cell, the arrival of level 0, given in source units and as
  // a cell centre: arrival 10 becomes 10.5.
  for (std::int32_t i = 0; i < 4; ++i)
    logical.StartPoints.push_back({i,
                                   VuldoCoordinateBridgeV01::CanonicalCellCenterToVuldoUnits(first.ArrivalX),
                                   VuldoCoordinateBridgeV01::CanonicalCellCenterToVuldoUnits(first.ArrivalY),
                                   first.ArrivalX + 0.5, first.ArrivalY + 0.5});
  // The number after LEVL is the level of the composed dungeon, not the template drawn for one of
  // its blocks.
  for (std::int32_t i = 0; i < plan.LevelCount; ++i)
    logical.Levels.push_back({i, info_name, fmt::format("{}#LEVL:{:02}", template_name, i)});
  logical.Authority = std::string(CompositionAuthority);

  VuldoPreparedMapImportV01 import;
  import.CompilerId = std::string(CompilerId);
  import.Authority = fmt::format("{};{}", CompositionAuthority, ParserAuthority);
  std::vector<MifInteractionMetadata> interactions;
  // Grids and interactions are moved out of the levels here; the records stay intact for the
  // manifest. The grids keep the order FLOR, MAP1, MAP2 within each level.
  for (auto& level : levels) {
    for (auto& grid : level.Grids) import.LayerGrids.push_back(std::move(grid));
    interactions.push_back(std::move(level.Interaction));
  }
  import.SupplementalSources.push_back({template_name, "RANDOM_DUNGEON_ROOM_TEMPLATE_SET",
                                        ToLower(request.TemplateMifSha256), sources.Template});
  import.LogicalMap = std::move(logical);
  import.InteractionOverrides = std::move(interactions);
  import.TransitionOverrides = transitions;

  VuldoRandomDungeonCompositeManifestV01 manifest;
  manifest.Schema = std::string(ManifestSchema);
  manifest.Result = "PASS";
  manifest.CompilerId = std::string(CompilerId);
  manifest.GeneratorId = std::string(GeneratorId);
  manifest.MapId = request.MapId;
  manifest.LocationId = request.LocationId;
  manifest.BaseMifName = ToUpper(request.BaseMifName);
  manifest.BaseMifSha256 = ToLower(request.BaseMifSha256);
  manifest.BaseMifDisposition =
      "SOURCE_128X128_COMPOSITION_BASE_IDENTITY_VERIFIED_ACTIVE_EXTENT_REPLACED_BY_RANDOM1_BLOCKS";
  manifest.TemplateMifName = template_name;
  manifest.TemplateMifSha256 = ToLower(request.TemplateMifSha256);
  manifest.InfoName = info_name;
  manifest.InfoSha256 = ToLower(request.InfoSha256);
  manifest.TemplateLevelCount = TemplateLevelCount;
  manifest.Width = plan.ActiveWidth;
  manifest.Height = plan.ActiveHeight;
  manifest.LevelCount = plan.LevelCount;
  manifest.Map1Initialization = "128X128_MAP1_WORD_0101_BEFORE_EXACT_BLOCK_OVERLAY";
  manifest.ConnectorPatchDisposition = "INCOMING_1D1D_OUTGOING_1C1C_EXCEPT_FINAL_LEVEL";
  manifest.BorderDisposition = "ACTIVE_EXTENT_MAP1_PERIMETER_7800";
  manifest.TargetDisposition = "TARG_PACKED_XY_OFFSET_BY_SELECTED_32X32_BLOCK_ORIGIN";
  manifest.TriggerDisposition = "TRIG_FOUR_BYTE_RECORDS_PRESERVED_RAW_WITHOUT_BLOCK_OFFSET";
  manifest.ArrivalDisposition =
      "SOURCE_NEAREST_WALKABLE_CELL_TO_INCOMING_CONNECTOR_WITH_SESSION_HEADING_CAPTURE_RESTORE";
  manifest.RngTrace = plan.RngTrace;
  manifest.TemplateCatalog = templates.Catalog;
  for (const auto& level : levels) manifest.Levels.push_back(level.Record);
  // The import took a copy of this list earlier, so it can be moved now. Moving it before that
  // copy would leave the import without transitions.
  manifest.LevelTransitions = std::move(transitions);
  manifest.SourceAuthority = {
      {"GLOBAL.QDA#BLANK.MIF", ToLower(request.BaseMifSha256), "RANDOM_DUNGEON_COMPOSITION_BASE"},
      {"VULDO_ORIGINAL/RANDOM1.MIF", ToLower(request.TemplateMifSha256),
       "32_LEVEL_32X32_RANDOM_DUNGEON_ROOM_TEMPLATE_SET"},
      {"GLOBAL.QDA#" + info_name, ToLower(request.InfoSha256),
       "RANDOM_DUNGEON_TEXTURE_FLAT_AND_ENTITY_BINDINGS"},
      {"KVD.UNPACKED.EXE", ToLower(executable_sha256),
       std::string(MapProvenanceTexts::RandomDungeonExecutableRoutines)},
  };

  ValidateManifest(request, manifest, import);
  // The session was also checked before the reads, so this second call covers the time spent
  // composing.
  if (source_session) source_session->VerifyStillValid();
  return {std::move(manifest), std::move(import)};
}

}  // namespace vuldo::VuldoRandomDungeonMapCompositorV01
