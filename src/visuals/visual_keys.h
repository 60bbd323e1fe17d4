// The text rules of visual requests: asset keys, group ids and digests as the provider compares them.
//
// Pure functions, safe from any thread.
#pragma once

#include <string>
#include <string_view>

namespace vuldo {

// Trimmed, backslashes made slashes, leading slashes removed. Invalid data "VISUAL_ASSET_KEY_INVALID" for an
// empty or rooted key, or one with "../" or "/..".
std::string NormalizeAssetKey(std::string_view value);

// Trimmed, backslashes made slashes, leading and trailing slashes removed, upper case. Invalid data
// "VISUAL_GROUP_ID_INVALID" for an empty result or one with "..".
std::string NormalizeGroupId(std::string_view value);

// Trimmed and lowered; then exactly 64 of 0-9 and a-f, else invalid data with `error_code` as the message.
std::string NormalizeSha256(std::string_view value, std::string_view error_code);

// The extension of the member's file name in upper case without its dot: "IMG" for "GLOBAL.QDA#x/a.img".
std::string SourceFormatWord(std::string_view member);

}  // namespace vuldo
