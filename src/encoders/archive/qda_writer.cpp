/*
 * Builds the archive in memory in two passes: the first checks every member and adds up the sizes,
 * the second writes. Footer entries hold no offsets, so payloads and entries must follow the same
 * member order.
 */
#include "encoders/archive/qda_writer.h"

#include <algorithm>

#include "base/error.h"
#include "base/io/byte_writer.h"
#include "base/text/case.h"
#include "source/archive/qda_archive.h"

namespace vuldo {
std::vector<std::uint8_t> WriteQdaArchive(std::span<const QdaMemberToWrite> members,
                                          const VuldoInfKey& inf_key) {
  RequireArgument(members.size() <= 0xFFFF, "members", "QDA_MEMBER_COUNT_INVALID");
  IgnoreCaseSet names;
  std::size_t payload = 0;
  for (const QdaMemberToWrite& member : members) {
    bool printable = !member.Name.empty() && member.Name.size() <= QdaArchive::FilenameFieldLength;
    for (const char c : member.Name) printable = printable && c >= 0x20 && c <= 0x7E;
    if (!printable) Throw(ErrorKind::Argument, "QDA_MEMBER_NAME_INVALID:" + member.Name, "members");
    if (!names.insert(member.Name).second) {
      Throw(ErrorKind::Argument, "QDA_MEMBER_NAME_DUPLICATE:" + member.Name, "members");
    }
    // Keeps each length below 2^31, so it reads the same as a signed or unsigned 32-bit number.
    if (member.Bytes.size() >= 0x80000000u) {
      Throw(ErrorKind::Argument, "QDA_MEMBER_TOO_LARGE:" + member.Name, "members");
    }
    payload += member.Bytes.size();
  }

  ByteWriter out(2 + payload + QdaArchive::FooterEntryLength * members.size());
  out.Write<std::uint16_t>(static_cast<std::uint16_t>(members.size()));
  for (const QdaMemberToWrite& member : members) {
    if (!IsInfMemberName(member.Name)) {
      out.WriteBytes(member.Bytes);
      continue;
    }
    // The input is read-only, so the scramble works on a copy.
    std::vector<std::uint8_t> scrambled = member.Bytes;
    ApplyInfScramble(scrambled, inf_key);
    out.WriteBytes(scrambled);
  }
  for (const QdaMemberToWrite& member : members) {
    // Shorter names are padded with zeros: "A.INF" is followed by 7. A name of 12 characters fills
    // the field and has no terminator.
    std::uint8_t field[QdaArchive::FilenameFieldLength] = {};
    std::copy(member.Name.begin(), member.Name.end(), field);
    out.WriteBytes(field);
    out.Write<std::uint16_t>(0);
    out.Write<std::uint32_t>(static_cast<std::uint32_t>(member.Bytes.size()));
  }
  return std::move(out).Take();
}

}  // namespace vuldo
