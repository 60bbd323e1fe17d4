// Checks the header of the wilderness requirements against the counts of the release profile.
#include "base/error.h"
#include "base/text/strings.h"
#include "scene/presentation/lazy_catalog.h"

namespace vuldo::VuldoLazyMapPresentationCatalogV01 {

// Compares the requirements' own header fields with the release profile and fails on the first
// mismatch. Blank identifiers are caught first under fixed texts; every later mismatch reports the
// caller's `code`, so one check serves callers with different error codes.
void RequireWildernessHeader(const VuldoWildernessPresentationRequirementsV02& requirements,
                             const ReleaseProfilePresentation& release, std::string_view code,
                             bool check_authority) {
  // A default-constructed authority serves as the expected value, compared as a whole.
  const VuldoWildernessPresentationAuthorityV02 shape;
  RequireData(!IsBlank(requirements.SchemaId), "LAZY_MAP_PRESENTATION_STRING_EMPTY:schema");
  RequireData(!IsBlank(requirements.Result), "LAZY_MAP_PRESENTATION_STRING_EMPTY:result");
  // The counts must match exactly: with 12 requirements in the release, 11 and 13 both fail.
  // Without `check_authority` a differing authority is let through.
  const bool valid =
      requirements.SchemaId == VuldoWildernessPresentationRequirementsV02::Schema &&
      requirements.Result == "PASS" && release.WildernessRequirementCount == requirements.RequirementCount &&
      release.WildernessFixtureCount == requirements.FixtureCount && requirements.UnresolvedCount == 0 &&
      (!check_authority || requirements.Authority == shape);
  RequireData(valid, "{}", code);
}

}  // namespace vuldo::VuldoLazyMapPresentationCatalogV01
