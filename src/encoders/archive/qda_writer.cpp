#include "encoders/archive/qda_writer.h"

#include <unordered_set>

#include "base/error.h"
#include "source/archive/qda_archive.h"
#include "source/archive/source_text.h"

namespace vuldo {
namespace {

void AppendU16(std::vector<std::uint8_t>& out, std::uint32_t value) {
  out.push_back(static_cast<std::uint8_t>(value));
  out.push_back(static_cast<std::uint8_t>(value >> 8));
}

void AppendU32(std::vector<std::uint8_t>& out, std::uint32_t value) {
  AppendU16(out, value & 0xFFFF);
  AppendU16(out, value >> 16);
}

bool IsInfName(std::string_view name) {
  return name.size() >= 4 && SourceText::EqualsIgnoringCase(name.substr(name.size() - 4), ".INF");
}

}  // namespace

std::vector<std::uint8_t> WriteQdaArchive(std::span<const QdaMemberToWrite> members,
                                          const VuldoInfKey& inf_key) {
  RequireArgument(members.size() <= 0xFFFF, "members", "QDA_MEMBER_COUNT_INVALID");
  std::unordered_set<std::string> names;
  std::size_t payload = 0;
  for (const QdaMemberToWrite& member : members) {
    bool printable = !member.Name.empty() && member.Name.size() <= QdaArchive::FilenameFieldLength;
    for (const char c : member.Name) printable = printable && c >= 0x20 && c <= 0x7E;
    if (!printable) Throw(ErrorKind::Argument, "QDA_MEMBER_NAME_INVALID:" + member.Name, "members");
    if (!names.insert(SourceText::UpperKey(member.Name)).second) {
      Throw(ErrorKind::Argument, "QDA_MEMBER_NAME_DUPLICATE:" + member.Name, "members");
    }
    if (member.Bytes.size() >= 0x80000000u) {
      Throw(ErrorKind::Argument, "QDA_MEMBER_TOO_LARGE:" + member.Name, "members");
    }
    payload += member.Bytes.size();
  }

  std::vector<std::uint8_t> out;
  out.reserve(2 + payload + QdaArchive::FooterEntryLength * members.size());
  AppendU16(out, static_cast<std::uint32_t>(members.size()));
  for (const QdaMemberToWrite& member : members) {
    const std::size_t start = out.size();
    out.insert(out.end(), member.Bytes.begin(), member.Bytes.end());
    if (IsInfName(member.Name)) ApplyInfScramble(std::span(out).subspan(start), inf_key);
  }
  for (const QdaMemberToWrite& member : members) {
    out.insert(out.end(), member.Name.begin(), member.Name.end());
    out.resize(out.size() + QdaArchive::FilenameFieldLength - member.Name.size(), 0);
    AppendU16(out, 0);
    AppendU32(out, static_cast<std::uint32_t>(member.Bytes.size()));
  }
  return out;
}

}  // namespace vuldo
