/*
 * Turns the JSON text of a package into a package record, one root member at a time. ReadPackage
 * walks the root members and looks each name up in a table of reader functions, and the reader
 * found parses that member's text straight into its field. Lists that can grow long go element by
 * element, the other members in one piece. An error from either way is thrown again with the place
 * of the failure added. Once the members are in, a last pass shares the texts that repeat.
 */
#include <functional>
#include <string_view>
#include <utility>

#include "base/error.h"
#include "base/json/reader.h"
#include "base/json/serialize.h"
#include "base/text/shared_text.h"
#include "base/text/strings.h"
#include "maps/model/canonical_json.h"
#include "maps/model/shared_texts.h"

namespace vuldo::VuldoNormalizedMapImporterV02 {

namespace {

using Package = VuldoNormalizedMapPackage;
using MemberReader = void (*)(Package&, std::string_view name, std::string_view text,
                              const json::ReadOptions&);

// Names the member and the element in an error from reading one piece of the document.
[[noreturn]] void Rethrow(const Error& error, std::string_view member, std::optional<std::size_t> index) {
  // A failure in the thirteenth cell adds " (in tile_grid[12])" to the message; without an index
  // only the member's name is added. The kind and the parameter pass through unchanged, so callers
  // that sort errors by kind see no difference.
  std::string where(member);
  if (index) where += "[" + std::to_string(*index) + "]";
  throw Error(error.Kind(), error.Message() + " (in " + where + ")", error.Parameter());
}

// The field is a template argument, so each field gets a plain function of one common signature
// that fits the member table.
template <auto Member>
void ReadWhole(Package& package, std::string_view name, std::string_view text,
               const json::ReadOptions& options) {
  using T = std::remove_reference_t<decltype(package.*Member)>;
  try {
    package.*Member = json::Read<T>(text, options);
  } catch (const Error& error) {
    Rethrow(error, name, std::nullopt);
  }
}

// A list read element by element, so that no tree holds more than one element.
template <auto Member>
void ReadEach(Package& package, std::string_view name, std::string_view text,
              const json::ReadOptions& options) {
  auto& list = package.*Member;
  using List = std::remove_reference_t<decltype(list)>;
  using Element = typename List::value_type;
  // Anything but an array, null for instance, goes to the whole-value read, which accepts or
  // rejects it as for any other member.
  if (!text.starts_with('[')) return ReadWhole<Member>(package, name, text, options);
  list.clear();
  // The try block sits inside the callback because only there is the element's index known; an
  // error raised by the walk between elements passes on without a place.
  json::ForEachElement(text, [&](std::size_t index, std::string_view element) {
    try {
      list.push_back(json::Read<Element>(element, options));
    } catch (const Error& error) {
      Rethrow(error, name, index);
    }
  });
}

// Runs only when the document has the member; otherwise the field stays absent, which differs from
// an empty list.
void ReadTemplateBindings(Package& package, std::string_view name, std::string_view text,
                          const json::ReadOptions& options) {
  using Bindings = std::optional<std::vector<VuldoTemplatePopulationBindingV01>>;
  try {
    package.TemplatePopulationBindings = json::Read<Bindings>(text, options);
  } catch (const Error& error) {
    Rethrow(error, name, std::nullopt);
  }
}

// The members of the package text. The repeated lists, cell_registry and level_transitions, are the same
// lists as tile_grid and entrances_and_exits and are not read again.
constexpr std::pair<std::string_view, MemberReader> kMembers[] = {
    {"identity", &ReadWhole<&Package::Identity>},
    {"provenance", &ReadWhole<&Package::Provenance>},
    {"source_records", &ReadWhole<&Package::SourceRecords>},
    {"levels", &ReadWhole<&Package::Levels>},
    {"dimensions", &ReadWhole<&Package::Dimensions>},
    {"coordinate_system", &ReadWhole<&Package::CoordinateSystem>},
    {"tile_grid", &ReadEach<&Package::TileGrid>},
    {"topology_graph", &ReadWhole<&Package::TopologyGraph>},
    {"surface_bindings", &ReadEach<&Package::SurfaceBindings>},
    {"wall_descriptors", &ReadEach<&Package::WallDescriptors>},
    {"floor_descriptors", &ReadEach<&Package::FloorDescriptors>},
    {"ceiling_descriptors", &ReadWhole<&Package::CeilingDescriptors>},
    {"door_descriptors", &ReadEach<&Package::DoorDescriptors>},
    {"entrances_and_exits", &ReadEach<&Package::EntrancesAndExits>},
    {"player_start_anchors", &ReadWhole<&Package::PlayerStartAnchors>},
    {"monster_spawn_anchors", &ReadEach<&Package::MonsterSpawnAnchors>},
    {"npc_anchors", &ReadEach<&Package::NpcAnchors>},
    {"item_anchors", &ReadEach<&Package::ItemAnchors>},
    {"loot_anchors", &ReadEach<&Package::LootAnchors>},
    {"quest_anchors", &ReadEach<&Package::QuestAnchors>},
    {"trigger_anchors", &ReadEach<&Package::TriggerAnchors>},
    {"collision_descriptors", &ReadEach<&Package::CollisionDescriptors>},
    {"interaction_descriptors", &ReadEach<&Package::InteractionDescriptors>},
    {"automap_topology", &ReadWhole<&Package::AutomapTopology>},
    {"unresolved_raw_field_descriptors", &ReadWhole<&Package::UnresolvedRawFieldDescriptors>},
    {"certification_status", &ReadWhole<&Package::CertificationStatus>},
    {"template_population_bindings", &ReadTemplateBindings},
};

}  // namespace

VuldoNormalizedMapPackage ReadPackage(std::string_view text) {
  RequireOperation(Trim(text) != "null", "Normalized map package deserialized to null.");
  const json::ReadOptions options;
  VuldoNormalizedMapPackage package;
  // Each text read lies in the scratch's chunks until the package's records take their copies in one block.
  const SharedTextScratch scratch;
  // A name that is not in the table falls out of the loop and is skipped without an error, and a
  // member the document lacks keeps its default. A field newly added to the package therefore
  // needs a row in the table, or its value is silently dropped on reading.
  json::ForEachRootMember(text, options, [&](std::string_view name, std::string_view value) {
    for (const auto& [key, read] : kMembers) {
      if (key != name) continue;
      return read(package, name, value, options);
    }
  });
  // Has to follow the last member, so that it sees the texts of the whole package, and has to run
  // before the scratch goes out of scope.
  ShareRepeatedTexts(package);
  return package;
}

}  // namespace vuldo::VuldoNormalizedMapImporterV02
