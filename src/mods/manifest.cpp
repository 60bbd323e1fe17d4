/*
 * Parses, compares and prints mod versions, and answers small questions about manifests and
 * diagnostics. Parsing reports failure as an empty result, which the load-order resolver relies on
 * when it meets an unreadable version. CompareTo decides equality too, so versions written
 * differently can be equal.
 */
#include "mods/manifest.h"

#include <algorithm>

#include <fmt/core.h>

#include "base/text/case.h"
#include "base/text/ordinal.h"
#include "base/text/parse.h"
#include "base/text/strings.h"

namespace vuldo {
namespace {

std::optional<std::int32_t> ParseVersionNumber(std::string_view text) {
  text = Trim(text);
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  const auto number = TryParseInteger<std::int32_t>(text);
  if (!number || *number < 0) return std::nullopt;
  return number;
}

}  // namespace

std::optional<VuldoSemVerV01> VuldoSemVerV01::TryParse(std::string_view text) {
  if (IsBlank(text)) return std::nullopt;
  text = Trim(text);
  VuldoSemVerV01 version;
  std::string_view core = text;
  // Cut at the first hyphen, before the dots are counted, so "1.2.3-rc.1-x" has the three numbers
  // 1, 2, 3 and the prerelease "rc.1-x". A hyphen with nothing after it makes the text no version.
  if (const std::size_t hyphen = text.find('-'); hyphen != text.npos) {
    const std::string_view prerelease = text.substr(hyphen + 1);
    if (IsBlank(prerelease)) return std::nullopt;
    version.Prerelease = std::string(prerelease);
    core = text.substr(0, hyphen);
  }
  const std::vector<std::string_view> parts = Split(core, '.');
  if (parts.size() != 3) return std::nullopt;
  const auto major = ParseVersionNumber(parts[0]);
  const auto minor = ParseVersionNumber(parts[1]);
  const auto patch = ParseVersionNumber(parts[2]);
  if (!major || !minor || !patch) return std::nullopt;
  version.Major = *major;
  version.Minor = *minor;
  version.Patch = *patch;
  return version;
}

int VuldoSemVerV01::CompareTo(const VuldoSemVerV01& other) const {
  if (Major != other.Major) return Major < other.Major ? -1 : 1;
  if (Minor != other.Minor) return Minor < other.Minor ? -1 : 1;
  if (Patch != other.Patch) return Patch < other.Patch ? -1 : 1;
  if (Prerelease.empty() || other.Prerelease.empty()) {
    return Prerelease.empty() == other.Prerelease.empty() ? 0 : (Prerelease.empty() ? 1 : -1);
  }
  // Prereleases compare as plain text, without reading numbers in them: "rc.10" sorts below
  // "rc.2", because '1' comes before '2'.
  const int order = CompareOrdinal(Prerelease, other.Prerelease);
  return order < 0 ? -1 : (order > 0 ? 1 : 0);
}

std::string VuldoSemVerV01::ToString() const {
  if (Prerelease.empty()) return fmt::format("{}.{}.{}", Major, Minor, Patch);
  return fmt::format("{}.{}.{}-{}", Major, Minor, Patch, Prerelease);
}

bool VuldoModManifestV01::HasCapability(VuldoModCapabilityV01 capability) const {
  return std::find(Capabilities.begin(), Capabilities.end(), capability) != Capabilities.end();
}

// Case is ignored, so "error" also makes a package invalid.
bool VuldoModDiagnosticV01::IsError() const { return EqualsIgnoreCase(Severity, "ERROR"); }

bool AnyModErrors(const std::vector<VuldoModDiagnosticV01>& diagnostics) {
  return std::any_of(diagnostics.begin(), diagnostics.end(),
                     [](const VuldoModDiagnosticV01& diagnostic) { return diagnostic.IsError(); });
}

}  // namespace vuldo
