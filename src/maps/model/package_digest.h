// The digest that identifies a map package: the SHA-256 of its canonical text (canonical_json.h), with the
// package's members written on the workers at once, since a city's text is tens of megabytes.
#pragma once

#include <string>

#include "maps/model/package.h"

namespace vuldo::VuldoCanonicalJsonHashV01 {

// The value of `ComputeSha256(package)`.
std::string ComputePackageSha256(const VuldoNormalizedMapPackage& package);

}  // namespace vuldo::VuldoCanonicalJsonHashV01
