/*
 * Writes the package into a hashing sink instead of a string, then returns the finished hash as
 * lower-case hex.
 */
#include "maps/model/package_digest.h"

#include "base/json/parts.h"
#include "base/json/sinks.h"

namespace vuldo::VuldoCanonicalJsonHashV01 {

std::string ComputePackageSha256(const VuldoNormalizedMapPackage& package) {
  json::Sha256Sink sink;
  json::WriteRecordInParts(sink, package, json::Canonical);
  return sink.FinishHexLower();
}

}  // namespace vuldo::VuldoCanonicalJsonHashV01
