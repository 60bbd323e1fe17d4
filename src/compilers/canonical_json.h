// The canonical bytes of the rebuilt documents, and the key forms that the compilers accept.
//
// The bytes are identities: the routing index pins each document's length and digest. The compilers write
// indented trees with the guarded escapes (controls, the spaces other than U+0020, private use and the planes
// above the first as \u escapes, upper-case hex), LF line ends and one LF at the end, either in the order in
// which the tree was built or sorted by name at every level.
#pragma once

#include <string>
#include <string_view>

#include "base/json/value.h"
#include "source/archive/source_file.h"

namespace vuldo {

enum class VuldoMemberOrder : bool { AsBuilt, Sorted };

VuldoBytes CompilerCanonicalBytes(const json::Value& document, VuldoMemberOrder order);

// An asset key as the compilers compare it: backslashes made slashes, and by the options surrounding white
// space trimmed and one leading slash dropped.
struct VuldoKeyForm {
  bool Trim = true;
  bool DropLeadingSlash = false;
};
std::string NormalizeCompilerKey(std::string_view asset_key, VuldoKeyForm form);

}  // namespace vuldo
