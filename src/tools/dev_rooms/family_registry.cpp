/*
 * Reads the family registry from JSON and keeps it as a validated, indexed list. Loading checks
 * the shape of the document and of each record, then hands the records to the constructor, which
 * checks how they relate. The constructor works in passes that build on each other: index the ids,
 * check the links, then search for cycles. Lookups afterwards rely on those checks and return
 * pointers or references into the registry's own list.
 */
#include "tools/dev_rooms/family_registry.h"

#include <set>

#include "base/error.h"
#include "base/files/files.h"
#include "base/json/reader.h"
#include "tools/dev_rooms/registry_properties.h"

namespace vuldo::dev_room_registry {
namespace {

constexpr std::uint64_t MaxRegistryBytes = std::uint64_t{64} << 20;

// Checks one record by itself: properties and their types, with `where` naming the file in errors.
// Whether the parent and children exist is left to the constructor, because they may stand later
// in the document.
DevRoomAssetFamilyRecord ReadFamily(const json::Value& object, const std::string& where) {
  DevRoomAssetFamilyRecord family;
  family.FamilyId = RequiredString(object, "family_id", where);
  family.CanonicalName = RequiredString(object, "canonical_name", where);
  family.NodeType = RequiredString(object, "node_type", where);
  family.ParentFamily = OptionalString(object, "parent_family", where);
  family.ChildFamilyIds = StringArray(object, "child_family_ids", where, "must contain non-empty strings.");
  family.ExhibitGeneration = Boolean(object, "exhibit_generation", where);
  family.AssetIdentityCount = NonnegativeInteger(object, "asset_identity_count", where);
  family.MemberDispositionCounts = IntegerMap(object, "member_disposition_counts", where);
  family.ReadyMemberCount = NonnegativeInteger(object, "ready_member_count", where);
  family.PlaceholderMemberCount = NonnegativeInteger(object, "placeholder_member_count", where);
  family.BlockedMemberCount = NonnegativeInteger(object, "blocked_member_count", where);
  family.MixedReadiness = Boolean(object, "mixed_readiness", where);
  family.AggregateDisposition = RequiredString(object, "aggregate_disposition", where);
  family.WorstCaseDisposition = RequiredString(object, "worst_case_disposition", where);
  family.BestAvailableDisposition = RequiredString(object, "best_available_disposition", where);
  family.BlocksFirstDungeon = Boolean(object, "blocks_first_dungeon", where);
  return family;
}

}  // namespace

DevRoomAssetFamilyRegistry DevRoomAssetFamilyRegistry::Load(const std::filesystem::path& path) {
  const std::string text = ReadFileText(path, MaxRegistryBytes);
  json::Value root;
  try {
    root = json::Parse(text, {.RepeatedNames = json::Duplicates::Keep});
  } catch (const Error& error) {
    // The parser's error does not carry the path, so it is wrapped in one that does and kept as
    // the cause.
    Error malformed(ErrorKind::InvalidData, "Malformed Dev Room family registry '" + path.string() + "'.");
    malformed.CausedBy(error);
    throw malformed;
  }
  RequireData(root.IsObject(), "Dev Room family registry root must be an object.");
  const std::string where = "'" + path.string() + "'";
  const std::string schema = RequiredString(root, "schema_version", where);
  // Checked before the families are read, so a document of another schema is refused for its
  // schema and not for some property it lacks.
  RequireData(schema == CurrentFamilySchema, "Unsupported Dev Room family schema '{}'; expected '{}'.",
              schema, CurrentFamilySchema);
  const json::Value* families = root.Find("families");
  RequireData(families != nullptr && families->IsArray(),
              "Dev Room family registry requires array property 'families'.");
  std::vector<DevRoomAssetFamilyRecord> records;
  for (const json::Value& item : families->Items()) {
    RequireData(item.IsObject(), "Dev Room family record must be an object.");
    records.push_back(ReadFamily(item, where));
  }
  return DevRoomAssetFamilyRegistry(std::move(records));
}

DevRoomAssetFamilyRegistry::DevRoomAssetFamilyRegistry(std::vector<DevRoomAssetFamilyRecord> families)
    : families_(std::move(families)) {
  // The index holds positions, not pointers, so it stays right when the registry is copied or
  // moved. `emplace` leaves an existing entry alone and reports false, which is how a repeated id
  // is caught.
  for (std::size_t i = 0; i < families_.size(); ++i)
    RequireData(families_by_id_.emplace(families_[i].FamilyId, i).second,
                "Duplicate Dev Room family ID '{}'.", families_[i].FamilyId);

  // Needs the complete index, since a family may name a parent or child that comes after it.
  for (const DevRoomAssetFamilyRecord& family : families_) {
    const std::string& id = family.FamilyId;
    if (family.ParentFamily)
      RequireData(families_by_id_.contains(*family.ParentFamily),
                  "Dev Room family '{}' has missing parent '{}'.", id, *family.ParentFamily);
    if (family.NodeType == GroupNodeType) {
      RequireData(!family.ExhibitGeneration, "Dev Room GROUP family '{}' may not generate exhibits.", id);
      for (const std::string& child : family.ChildFamilyIds) {
        const auto found = families_by_id_.find(child);
        RequireData(found != families_by_id_.end(), "Dev Room GROUP family '{}' has missing child '{}'.", id,
                    child);
        // The check runs from the group's list to the child: if group A lists B, then B must name
        // A as its parent. A child listed by two groups therefore fails, as it can name just one
        // of them.
        const std::optional<std::string>& back = families_[found->second].ParentFamily;
        RequireData(back && *back == id, "Dev Room child '{}' does not point back to GROUP '{}'.", child, id);
      }
      continue;
    }
    // Groups have moved on by now, so a type other than LEAF is an error here.
    RequireData(family.NodeType == LeafNodeType, "Dev Room family '{}' has unsupported node type '{}'.", id,
                family.NodeType);
    RequireData(family.ChildFamilyIds.empty() && family.ExhibitGeneration,
                "Dev Room LEAF family '{}' has invalid child/exhibit semantics.", id);
  }

  // Walks from each family up through its parents until one has none, noting the ids met. If A
  // names B as parent and B names A, the walk from A meets A, B and then A again, and fails;
  // without this it would not end. The `at` lookup finds its key because the pass above has
  // checked each parent.
  for (const DevRoomAssetFamilyRecord& family : families_) {
    std::set<std::string> met;
    for (const DevRoomAssetFamilyRecord* at = &family;;) {
      RequireData(met.insert(at->FamilyId).second, "Dev Room family hierarchy contains a cycle at '{}'.",
                  at->FamilyId);
      if (!at->ParentFamily) break;
      at = &families_[families_by_id_.at(*at->ParentFamily)];
    }
  }
}

// Compares the text of the type and keeps list order. The pointers lead into `families_`, so they
// must not be used after the registry is gone.
std::vector<const DevRoomAssetFamilyRecord*> DevRoomAssetFamilyRegistry::OfNodeType(
    const char* node_type) const {
  std::vector<const DevRoomAssetFamilyRecord*> found;
  for (const DevRoomAssetFamilyRecord& family : families_)
    if (family.NodeType == node_type) found.push_back(&family);
  return found;
}

std::vector<const DevRoomAssetFamilyRecord*> DevRoomAssetFamilyRegistry::Groups() const {
  return OfNodeType(GroupNodeType);
}

std::vector<const DevRoomAssetFamilyRecord*> DevRoomAssetFamilyRegistry::Leaves() const {
  return OfNodeType(LeafNodeType);
}

const DevRoomAssetFamilyRecord& DevRoomAssetFamilyRegistry::GetRequiredById(
    const std::string& family_id) const {
  const auto found = families_by_id_.find(family_id);
  Require(found != families_by_id_.end(), ErrorKind::KeyNotFound, "Dev Room family ID '{}' was not found.",
          family_id);
  return families_[found->second];
}

// An unknown `family_id` fails, while a LEAF gives an empty list. The inner lookups succeed
// because the constructor has checked the children of each group.
std::vector<const DevRoomAssetFamilyRecord*> DevRoomAssetFamilyRegistry::EnumerateChildren(
    const std::string& family_id) const {
  std::vector<const DevRoomAssetFamilyRecord*> children;
  for (const std::string& child : GetRequiredById(family_id).ChildFamilyIds)
    children.push_back(&GetRequiredById(child));
  return children;
}

}  // namespace vuldo::dev_room_registry
