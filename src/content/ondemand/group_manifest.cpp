/*
 * Turns a group's member routes into the text whose hash identifies the group, and into the bytes
 * of its manifests. Both sorts work on pointers to the caller's routes, so the caller's frame
 * order survives. The two sort orders are not interchangeable: swapping them changes the hashed
 * text or the manifest bytes.
 */
#include "content/ondemand/group_manifest.h"

#include <algorithm>

#include "base/hash/sha256.h"
#include "base/text/case.h"
#include "base/text/ordinal.h"
#include "content/ondemand/routing_index.h"

namespace vuldo::VuldoDirectContentRequestV01 {

std::string GroupRouteHash(std::string_view group_id, const std::vector<AssetRoute>& members) {
  std::vector<std::pair<std::string, const AssetRoute*>> ordered;
  ordered.reserve(members.size());
  for (const auto& member : members) ordered.emplace_back(ToLower(member.CanonicalKey), &member);
  // Lower-casing matters for keys such as "B" and "a": here "a" comes first, while the manifest
  // rows put "B" first. Keys that differ only in case keep the caller's order.
  std::stable_sort(ordered.begin(), ordered.end(),
                   [](const auto& a, const auto& b) { return CompareOrdinal(a.first, b.first) < 0; });
  std::string text = std::string(group_id) + "\n";
  // The lowered key only decides the order; the hashed text carries the key as spelled.
  for (const auto& [lowered, route] : ordered) text += route->CanonicalKey + "\n" + route->RouteSha256 + "\n";
  return Sha256HexLower(text);
}

std::vector<std::string> GroupManifestRows(const std::vector<AssetRoute>& members) {
  std::vector<const AssetRoute*> ordered;
  for (const auto& member : members) ordered.push_back(&member);
  std::stable_sort(ordered.begin(), ordered.end(), [](const AssetRoute* a, const AssetRoute* b) {
    return CompareOrdinal(a->CanonicalKey, b->CanonicalKey) < 0;
  });
  std::vector<std::string> rows;
  rows.reserve(ordered.size());
  for (const AssetRoute* route : ordered) rows.push_back(route->CanonicalKey + "\t" + route->RouteSha256);
  return rows;
}

std::vector<std::uint8_t> WriteGroupManifest(std::string_view schema, std::string_view group_id,
                                             std::string_view route_sha256, std::string_view identity,
                                             const std::vector<AssetRoute>& members) {
  std::string text;
  for (const std::string_view line : {schema, group_id, route_sha256, identity})
    text.append(line).push_back('\n');
  // The count includes duplicates, as no row is dropped: two members give five header lines and
  // two rows.
  text += std::to_string(members.size()) + "\n";
  for (const auto& row : GroupManifestRows(members)) text += row + "\n";
  return {text.begin(), text.end()};
}

}  // namespace vuldo::VuldoDirectContentRequestV01
