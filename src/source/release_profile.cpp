/*
 * Turns a release profile into JSON text and back.
 */
#include "source/release_profile.h"

#include "base/error.h"
#include "base/json/serialize.h"

namespace vuldo {

std::string WriteReleaseProfile(const ReleaseProfile& profile) {
  return json::Write(profile, json::Canonical);
}

ReleaseProfile ReadReleaseProfile(std::string_view text) {
  // The optional lets a null document be refused instead of passing as a profile without
  // measurements.
  std::optional<ReleaseProfile> profile = json::Read<std::optional<ReleaseProfile>>(text);
  RequireData(profile.has_value(), "RELEASE_PROFILE_EMPTY");
  return std::move(*profile);
}

}  // namespace vuldo
