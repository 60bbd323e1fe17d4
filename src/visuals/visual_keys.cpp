/*
 * Brings asset keys, group ids, digests and member extensions to one spelling each. The three
 * normalizers trim and rewrite first and check afterwards, so the checks judge the very text they
 * return.
 */
#include "visuals/visual_keys.h"

#include <algorithm>

#include "base/error.h"
#include "base/hash/sha256.h"
#include "base/text/case.h"
#include "base/text/strings.h"
#include "content/ondemand/producers.h"

namespace vuldo {

std::string NormalizeAssetKey(std::string_view value) {
  std::string key = ReplaceAll(Trim(value), "\\", "/");
  // A key of slashes alone is erased whole and then refused below as empty.
  key.erase(0, key.find_first_not_of('/') == std::string::npos ? key.size() : key.find_first_not_of('/'));
  // After the slashes are gone a key is still rooted by a drive letter.
  const bool rooted = key.size() >= 2 && key[1] == ':';
  RequireData(!key.empty() && !rooted && !Contains(key, "../") && !Contains(key, "/.."),
              "VISUAL_ASSET_KEY_INVALID");
  return key;
}

std::string NormalizeGroupId(std::string_view value) {
  std::string id = ReplaceAll(Trim(value), "\\", "/");
  const std::size_t first = id.find_first_not_of('/');
  const std::size_t last = id.find_last_not_of('/');
  // For "/a/b/" first is 1 and last is 3, so three characters, "a/b", remain.
  id = first == std::string::npos ? std::string() : id.substr(first, last - first + 1);
  RequireData(!id.empty() && !Contains(id, ".."), "VISUAL_GROUP_ID_INVALID");
  return ToUpper(id);
}

std::string NormalizeSha256(std::string_view value, std::string_view error_code) {
  std::string digest = ToLower(Trim(value));
  // The code goes in as an argument, so braces in it are not read as format fields.
  RequireData(IsLowerHexSha256(digest), "{}", error_code);
  return digest;
}

std::string SourceFormatWord(std::string_view member) {
  const std::string name = StripArchivePrefix(member);
  const std::size_t slash = name.find_last_of('/');
  const std::size_t dot = name.find_last_of('.');
  // A dot before the last slash belongs to a folder: "a.b/c" has no extension.
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) return {};
  return ToUpper(std::string_view(name).substr(dot + 1));
}

}  // namespace vuldo
