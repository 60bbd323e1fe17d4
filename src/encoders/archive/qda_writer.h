// Writes GLOBAL.QDA: the member count, the members back to back, and the footer of names and lengths.
//
// Names have 1 to 12 printable ASCII characters and are unique ignoring case; every compression marker is 0.
// INF members are scrambled with the given key, as the classic archive stores them. The same members give the
// same bytes.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "source/archive/inf_key.h"

namespace vuldo {

struct QdaMemberToWrite {
  std::string Name;
  std::vector<std::uint8_t> Bytes;
};

// Argument errors: "QDA_MEMBER_COUNT_INVALID" above 65535 members, "QDA_MEMBER_NAME_INVALID:<name>" for an
// empty, overlong or non-ASCII name, "QDA_MEMBER_NAME_DUPLICATE:<name>", "QDA_MEMBER_TOO_LARGE:<name>" at 2
// GiB or more.
std::vector<std::uint8_t> WriteQdaArchive(std::span<const QdaMemberToWrite> members,
                                          const VuldoInfKey& inf_key);

}  // namespace vuldo
