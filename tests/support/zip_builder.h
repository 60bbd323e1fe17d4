// A ZIP archive written field by field, so that a test can make it lie about its sizes, checksums, flags
// and methods.
//
//   const auto bytes = testing::ZipBuilder().Add({"mod.json", Of("{}")}).Add({"big", data, true}).Build();
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vuldo::testing {

class ZipBuilder {
 public:
  using Bytes = std::vector<std::uint8_t>;

  struct Member {
    std::string Name;
    Bytes Content;
    bool Deflated = false;
    // Overrides of what the headers declare.
    std::optional<std::uint32_t> DeclaredSize;
    std::optional<std::uint32_t> Crc;
    // Bit 0 marks an encrypted entry; 0x0800 (names in UTF-8) is always set.
    std::uint16_t ExtraFlags = 0;
    // Stored 0 or deflated 8 unless given.
    std::optional<std::uint16_t> Method;
    // Sets flag bit 3: the local header's CRC and compressed size are 0 (its size is kept, as archivers
    // that know it before compressing write it), and a data descriptor with its signature follows the data.
    bool DataDescriptor = false;
    // Extra fields, which may differ between the local header and the central directory.
    Bytes LocalExtra;
    Bytes CentralExtra;
  };

  ZipBuilder& Add(Member member) {
    members_.push_back(std::move(member));
    return *this;
  }

  Bytes Build() const;

 private:
  std::vector<Member> members_;
};

}  // namespace vuldo::testing
