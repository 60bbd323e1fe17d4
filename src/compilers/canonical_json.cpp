/*
 * Serializes compiler documents to bytes and brings asset keys to one comparable form.
 */
#include "compilers/canonical_json.h"

#include "base/json/options.h"
#include "base/json/serialize.h"
#include "base/text/strings.h"

namespace vuldo {

VuldoBytes CompilerCanonicalBytes(const json::Value& document, VuldoMemberOrder order) {
  const std::string text =
      json::Write(document, order == VuldoMemberOrder::Sorted ? json::GuardedSortedTree : json::GuardedTree);
  return {text.begin(), text.end()};
}

std::string NormalizeCompilerKey(std::string_view asset_key, VuldoKeyForm form) {
  std::string key = ReplaceAll(form.Trim ? Trim(asset_key) : asset_key, "\\", "/");
  // Runs after trimming and slash conversion, so a leading backslash counts too. Only one slash
  // goes: "//a" becomes "/a".
  if (form.DropLeadingSlash && key.starts_with('/')) key.erase(0, 1);
  return key;
}

}  // namespace vuldo
