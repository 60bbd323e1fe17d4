/*
 * Checks the text forms of Guid and the two sources that make new ids. Bytes are written in index
 * order, with or without hyphens, and both forms must read back to the same value in either letter
 * case. TryParse reports bad text with an empty result and Parse with an error. Both sources must
 * set the version 4 bits; one is tested for repeatable sequences, the other for distinct ids
 * across threads.
 */
#include "base/ids/guid.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <thread>
#include <unordered_set>
#include <vector>

#include "base/error.h"

namespace vuldo {
namespace {

// The high half of byte 6 must be 4 and the top two bits of byte 8 must be binary 10, so byte 8
// lies between 0x80 and 0xBF.
bool IsVersion4(const Guid& id) { return (id.Bytes[6] >> 4) == 4 && (id.Bytes[8] >> 6) == 2; }

TEST(Guid, WritesBytesInTextOrder) {
  Guid id;
  // Byte i becomes two equal hex digits, as 10 * 17 = 170 = 0xAA; the last, 15 * 17 = 255, still
  // fits.
  for (std::size_t i = 0; i < 16; ++i) id.Bytes[i] = static_cast<std::uint8_t>(i * 17);
  EXPECT_EQ(id.ToString(), "00112233-4455-6677-8899-aabbccddeeff");
  EXPECT_EQ(id.ToHex(), "00112233445566778899aabbccddeeff");
  EXPECT_EQ(Guid::Parse("00112233-4455-6677-8899-AABBCCDDEEFF"), id);
  EXPECT_EQ(Guid::Parse("00112233445566778899aAbBcCdDeEfF"), id);
  EXPECT_TRUE(Guid{}.IsEmpty());
  EXPECT_EQ(Guid{}.ToString(), "00000000-0000-0000-0000-000000000000");
}

TEST(Guid, RefusesAnythingButTheTwoForms) {
  const char* invalid[] = {
      "",
      "00112233-4455-6677-8899-aabbccddeef",    // short
      "00112233-4455-6677-8899-aabbccddeeff0",  // long
      "001122334-455-6677-8899-aabbccddeeff",   // hyphen misplaced
      "00112233-4455-6677-8899-aabbccddeefg",   // not hexadecimal
      "00112233+4455-6677-8899-aabbccddeeff",   // not a hyphen
      "{00112233-4455-6677-8899-aabbccddee}",   // braces
      "0011223344556677889-aabbccddeeff",       // hyphen in the plain form
  };
  for (const char* text : invalid) {
    SCOPED_TRACE(text);
    EXPECT_FALSE(Guid::TryParse(text).has_value());
  }
  try {
    Guid::Parse("nonsense");
    ADD_FAILURE() << "no error";
  } catch (const Error& error) {
    EXPECT_EQ(error.Kind(), ErrorKind::Format);
  }
}

TEST(IdSources, SeededSourceRepeatsItsSequenceForTheSameSeedOnly) {
  SeededIdSource first{42};
  SeededIdSource again{42};
  SeededIdSource other{43};
  std::set<Guid> seen;
  for (int i = 0; i < 100; ++i) {
    const Guid id = first.NewId();
    EXPECT_TRUE(IsVersion4(id)) << id.ToString();
    EXPECT_EQ(again.NewId(), id);
    EXPECT_NE(other.NewId(), id);
    seen.insert(id);
  }
  EXPECT_EQ(seen.size(), 100u);
}

TEST(IdSources, RandomSourceGivesDistinctVersionFourIdsFromManyThreads) {
  RandomIdSource source;
  std::vector<std::vector<Guid>> made(4);
  std::vector<std::thread> threads;
  // Each thread appends to a vector of its own, so only source is shared, and the outer vector
  // keeps its size so that the captured references stay valid.
  for (auto& ids : made) {
    threads.emplace_back([&source, &ids] {
      for (int i = 0; i < 500; ++i) ids.push_back(source.NewId());
    });
  }
  for (auto& thread : threads) thread.join();
  std::unordered_set<Guid> all;
  for (const auto& ids : made) {
    for (const Guid& id : ids) {
      EXPECT_TRUE(IsVersion4(id));
      all.insert(id);
    }
  }
  EXPECT_EQ(all.size(), 2000u);
}

}  // namespace
}  // namespace vuldo
