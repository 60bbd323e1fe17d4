#include "maps/model/canonical_json.h"

#include "base/text/strings.h"

namespace vuldo::VuldoNormalizedMapImporterV02 {

std::string NormalizeJson(std::string_view text) { return ReplaceAll(text, "\r\n", "\n") + "\n"; }

VuldoNormalizedMapPackage ReadPackage(std::string_view text) {
  return json::Read<VuldoNormalizedMapPackage>(text);
}

}  // namespace vuldo::VuldoNormalizedMapImporterV02
