// The developer rooms' family registry: a JSON document that arranges the families of exhibited files into
// GROUP families, which hold others, and LEAF families, which generate exhibits, with each family's member
// counts by readiness.
//
// Reading is strict and all-or-nothing: the first fault fails with an invalid-data error naming the file and
// the property or family at fault. The counts and dispositions are carried as read, never checked against
// each other.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace vuldo::dev_room_registry {

struct DevRoomAssetFamilyRecord {
  std::string FamilyId;
  std::string CanonicalName;
  // "GROUP" or "LEAF".
  std::string NodeType;
  // Absent for a root.
  std::optional<std::string> ParentFamily;
  // A GROUP's children; empty for a LEAF.
  std::vector<std::string> ChildFamilyIds;
  bool ExhibitGeneration = false;
  std::int32_t AssetIdentityCount = 0;
  std::map<std::string, std::int32_t> MemberDispositionCounts;
  std::int32_t ReadyMemberCount = 0;
  std::int32_t PlaceholderMemberCount = 0;
  std::int32_t BlockedMemberCount = 0;
  bool MixedReadiness = false;
  std::string AggregateDisposition;
  std::string WorstCaseDisposition;
  std::string BestAvailableDisposition;
  bool BlocksFirstDungeon = false;

  bool operator==(const DevRoomAssetFamilyRecord&) const = default;
};

class DevRoomAssetFamilyRegistry {
 public:
  static constexpr const char* CurrentFamilySchema = "dev-room-asset-family-registry-v01.1";
  static constexpr const char* GroupNodeType = "GROUP";
  static constexpr const char* LeafNodeType = "LEAF";

  // Reads and validates the registry file.
  static DevRoomAssetFamilyRegistry Load(const std::filesystem::path& path);

  // Indexes and validates the records: unique ids, parents that exist, GROUP children that point back, LEAF
  // families that generate exhibits and hold no children, and no cycle.
  explicit DevRoomAssetFamilyRegistry(std::vector<DevRoomAssetFamilyRecord> families);

  const std::vector<DevRoomAssetFamilyRecord>& Families() const { return families_; }
  // In document order.
  std::vector<const DevRoomAssetFamilyRecord*> Groups() const;
  std::vector<const DevRoomAssetFamilyRecord*> Leaves() const;
  // A key-not-found error for an unknown id; ids are case-sensitive.
  const DevRoomAssetFamilyRecord& GetRequiredById(const std::string& family_id) const;
  // The family's children in list order.
  std::vector<const DevRoomAssetFamilyRecord*> EnumerateChildren(const std::string& family_id) const;

 private:
  std::vector<const DevRoomAssetFamilyRecord*> OfNodeType(const char* node_type) const;

  std::vector<DevRoomAssetFamilyRecord> families_;
  std::unordered_map<std::string, std::size_t> families_by_id_;
};

}  // namespace vuldo::dev_room_registry
