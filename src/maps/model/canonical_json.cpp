/*
 * Gives text LF line ends and one more LF, even after an existing one.
 */
#include "maps/model/canonical_json.h"

#include "base/text/strings.h"

namespace vuldo::VuldoNormalizedMapImporterV02 {

std::string NormalizeJson(std::string_view text) { return ReplaceAll(text, "\r\n", "\n") + "\n"; }

}  // namespace vuldo::VuldoNormalizedMapImporterV02
