/*
 * Writes each member as local header, name, extra field and data, while gathering the central
 * directory in a second buffer that is appended at the end, before the closing record. Overrides
 * change what the headers state and not the data, so the directory's offsets and compressed
 * lengths stay true even when a declared size or checksum does not.
 */
#include "support/zip_builder.h"

#include "base/hash/crc32.h"
#include "base/pack/deflate.h"

namespace vuldo::testing {
namespace {

using Bytes = ZipBuilder::Bytes;

// Low byte first, as ZIP requires: 0x0800 becomes 00 08.
void Put16(Bytes& out, std::uint16_t v) {
  out.push_back(static_cast<std::uint8_t>(v));
  out.push_back(static_cast<std::uint8_t>(v >> 8));
}
void Put32(Bytes& out, std::uint32_t v) {
  for (int shift = 0; shift < 32; shift += 8) out.push_back(static_cast<std::uint8_t>(v >> shift));
}

}  // namespace

Bytes ZipBuilder::Build() const {
  Bytes out, directory;
  for (const Member& m : members_) {
    const Bytes data = m.Deflated ? Deflate(m.Content) : m.Content;
    // Checksum and declared size describe the content before compression, whereas data.size() is
    // the stored length.
    const std::uint32_t crc = m.Crc.value_or(Crc32(m.Content));
    const std::uint32_t size = m.DeclaredSize.value_or(static_cast<std::uint32_t>(m.Content.size()));
    // Taken before the local header is written, since the directory must point at its signature.
    const auto offset = static_cast<std::uint32_t>(out.size());
    // An override changes only the number written; Deflated alone decides how the data is packed.
    const std::uint16_t method = m.Method.value_or(m.Deflated ? 8 : 0);
    const auto flags = static_cast<std::uint16_t>(0x0800 | m.ExtraFlags | (m.DataDescriptor ? 0x0008 : 0));
    // Local header: signature, version 2.0, flags, method, time, date of 1 January 1980.
    Put32(out, 0x04034B50);
    for (std::uint16_t v : {std::uint16_t{20}, flags, method, std::uint16_t{0}, std::uint16_t{0x21}}) {
      Put16(out, v);
    }
    Put32(out, m.DataDescriptor ? 0 : crc);
    Put32(out, m.DataDescriptor ? 0 : static_cast<std::uint32_t>(data.size()));
    Put32(out, size);
    Put16(out, static_cast<std::uint16_t>(m.Name.size()));
    Put16(out, static_cast<std::uint16_t>(m.LocalExtra.size()));
    out.insert(out.end(), m.Name.begin(), m.Name.end());
    out.insert(out.end(), m.LocalExtra.begin(), m.LocalExtra.end());
    out.insert(out.end(), data.begin(), data.end());
    if (m.DataDescriptor) {
      Put32(out, 0x08074B50);
      Put32(out, crc);
      Put32(out, static_cast<std::uint32_t>(data.size()));
      Put32(out, size);
    }

    Put32(directory, 0x02014B50);
    for (std::uint16_t v :
         {std::uint16_t{20}, std::uint16_t{20}, flags, method, std::uint16_t{0}, std::uint16_t{0x21}}) {
      Put16(directory, v);
    }
    Put32(directory, crc);
    // The directory gives the compressed length even when the local header holds 0, so a reader
    // can find the end of the data from here.
    Put32(directory, static_cast<std::uint32_t>(data.size()));
    Put32(directory, size);
    Put16(directory, static_cast<std::uint16_t>(m.Name.size()));
    Put16(directory, static_cast<std::uint16_t>(m.CentralExtra.size()));
    for (int i = 0; i < 3; ++i) Put16(directory, 0);  // comment, disk, internal attributes
    Put32(directory, 0);                              // external attributes
    Put32(directory, offset);
    directory.insert(directory.end(), m.Name.begin(), m.Name.end());
    directory.insert(directory.end(), m.CentralExtra.begin(), m.CentralExtra.end());
  }
  const auto directory_offset = static_cast<std::uint32_t>(out.size());
  out.insert(out.end(), directory.begin(), directory.end());
  Put32(out, 0x06054B50);
  Put16(out, 0);
  Put16(out, 0);
  // The entry count is written twice, for this disk and for the whole archive, in 16 bits each.
  Put16(out, static_cast<std::uint16_t>(members_.size()));
  Put16(out, static_cast<std::uint16_t>(members_.size()));
  Put32(out, static_cast<std::uint32_t>(directory.size()));
  Put32(out, directory_offset);
  Put16(out, 0);
  return out;
}

}  // namespace vuldo::testing
