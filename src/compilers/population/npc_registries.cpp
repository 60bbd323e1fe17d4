// The non-hostile people who are not generic citizens: the guard bodies, the placed NPCs' pictures and the
// roles that those pictures serve.

#include <fmt/format.h>

#include "base/error.h"
#include "compilers/population/population_builders.h"
#include "compilers/population/population_graph.h"
#include "compilers/population/population_values.h"

namespace vuldo::VuldoInProcessPopulationGraphCompilerV01 {
namespace {

// Builds three registries: guard pictures from the catalog's 'G' entries, placed NPC pictures from
// FixedNpcSources, and a table that ties NPC roles to source file names. Both picture builders
// fetch their frames from the FrameCatalog passed in and finish them through AddPicture, so
// palette, transparent index and pivot stay the same for both. The role table takes no catalog and
// spells its file names out, so a change of guard or citizen files has to be carried into it by
// hand. The builders share no state and can run in any order.
constexpr std::size_t kGuardBodies = 6;

// Cuts at the last dot, so GUARD01.CFA gives GUARD01; a name without a dot comes back whole,
// because npos as a length takes the entire string.
std::string Stem(std::string_view file) { return std::string(file.substr(0, file.rfind('.'))); }

void AddPicture(json::Value& record, json::Value assets) {
  record.Add("frame_assets", std::move(assets));
  record.Add("palette_id", "PAL.COL");
  record.Add("transparent_index", 0);
  record.Add("pivot", "BOTTOM_CENTER");
}

json::Value Role(std::string_view id, std::vector<std::string> sources, std::string_view role,
                 std::string_view behavior) {
  json::Value record = json::Value::EmptyObject();
  record.Add("stable_id", id);
  record.Add("source_assets", Strings(sources));
  record.Add("semantic_role", role);
  record.Add("behavior", behavior);
  return record;
}

}  // namespace

json::Value BuildGuardPresentationRegistry(const FrameCatalog& frames) {
  std::vector<json::Value> records;
  // The set of guards comes from the catalog, so an added or dropped guard changes the number of
  // records and is stopped by the count check after the loop.
  for (const std::string& file : frames.Identifiers('G')) {
    json::Value record = json::Value::EmptyObject();
    record.Add("stable_id", fmt::format("VULDO-POPULATION-CFA-{}-V01", Stem(file)));
    record.Add("source_asset_id", file);
    record.Add("source_template_token", Stem(file));
    record.Add("component_group", "GUARD");
    AddPicture(record, frames.Require('G', file));
    record.Add("authority_status", "SOURCE_RASTER_EXACT");
    record.Add("selection_authority",
               "accepted P2.7 guard admission; exact guard lifecycle/selection branches pending");
    records.push_back(std::move(record));
  }
  // Compares the number of records only; the names pass through as the catalog gives them.
  RequireData(records.size() == kGuardBodies, "POPULATION_GUARD_VISUAL_COUNT_CHANGED");
  return Registry("VULDO_GUARD_PRESENTATION_REGISTRY_V01", std::move(records),
                  {std::string(VaultManifestProvenance), "accepted P2.7 guard boundary"});
}

json::Value BuildFixedNpcPresentationRegistry(const FrameCatalog& frames) {
  std::vector<json::Value> records;
  for (const std::string_view file : FixedNpcSources) {
    json::Value record = json::Value::EmptyObject();
    record.Add("stable_id", fmt::format("VULDO-NPC-VISUAL-{}-V01", Stem(file)));
    record.Add("source_asset_id", file);
    // Unlike the guard's source_template_token, which is the stem, this prefix keeps the
    // extension.
    record.Add("source_prefix", file);
    AddPicture(record, frames.Require('F', file));
    record.Add("billboard_mode", "Y_AXIS");
    record.Add("frame_playback", "STATIC_FRAME_ZERO_UNTIL_EXACT_DFA_STATE_MAPPING");
    record.Add("authority_status", "SOURCE_RASTER_EXACT_ANIMATION_STATE_BOUNDED");
    records.push_back(std::move(record));
  }
  return Registry("VULDO_FIXED_NPC_PRESENTATION_REGISTRY_V01", std::move(records),
                  {std::string(VaultManifestProvenance), "active INF flat tables"});
}

json::Value BuildNpcRoleRegistry() {
  std::vector<std::string> citizens;
  // Gives MAN01.DFA to MAN04.DFA. The zero is literal text, not padding, so the pattern holds for
  // one digit only: 10 would give MAN010.DFA.
  for (int n = 1; n <= 4; ++n) citizens.push_back(fmt::format("MAN0{}.DFA", n));
  for (int n = 1; n <= 4; ++n) citizens.push_back(fmt::format("WOMAN0{}.DFA", n));
  std::vector<std::string> guards(GuardImageSources.begin(), GuardImageSources.end());
  // Adds GUARD01.CFA to GUARD06.CFA after the image sources. The bound is written out here and has
  // to follow kGuardBodies if that number changes.
  for (int n = 1; n <= 6; ++n) guards.push_back(fmt::format("GUARD0{}.CFA", n));
  std::vector<json::Value> records;
  records.push_back(
      Role("VULDO-NPC-ROLE-CITIZEN-V01", citizens, "CITIZEN_NPC_SPAWN", "CONTENT_BINDING_DEFERRED"));
  records.push_back(Role("VULDO-NPC-ROLE-INNKEEPER-V01", {"BARTEND.DFA"}, "INNKEEPER_OR_BARTENDER_NPC_ANCHOR",
                         "SERVICE_BINDING_DEFERRED"));
  records.push_back(Role("VULDO-NPC-ROLE-PRIEST-V01", {"PREST1.DFA", "PREST2.DFA"},
                         "TEMPLE_PRIEST_NPC_ANCHOR", "SERVICE_BINDING_DEFERRED"));
  records.push_back(Role("VULDO-NPC-ROLE-SMITH-V01", {"SMITH.DFA"}, "SMITH_SERVICE_NPC_ANCHOR",
                         "SERVICE_BINDING_DEFERRED"));
  records.push_back(
      Role("VULDO-NPC-ROLE-MAGE-V01", {"WIZZ1.DFA"}, "MAGE_SERVICE_NPC_ANCHOR", "SERVICE_BINDING_DEFERRED"));
  records.push_back(
      Role("VULDO-NPC-ROLE-JESTER-V01", {"JSTER1.DFA"}, "JESTER_NPC_ANCHOR", "CONTENT_BINDING_DEFERRED"));
  records.push_back(
      Role("VULDO-NPC-ROLE-GUARD-V01", guards, "GUARD_NPC_ANCHOR", "EXTERNAL_P2_7_AUTHORITY_PENDING"));
  return Registry("VULDO_NPC_ROLE_REGISTRY_V01", std::move(records),
                  {"active INF flat tables", std::string(CitizenProvenance)});
}

}  // namespace vuldo::VuldoInProcessPopulationGraphCompilerV01
