/*
 * Checks texts and lists whose copies share one storage, and three ways of laying many texts side
 * by side: InOneBlock for a batch, a scratch that takes the texts its thread makes while it is
 * open, and a pool that moves the fields handed to it when packed. Equality goes by characters,
 * SharesWith asks whether two texts hold the same copy of them, and InOneBlockWith whether they
 * lie in one allocation. The tests drop holders in various orders and on several threads, since
 * storage must last until its last holder goes. Plain std::string structs are the measure for
 * JSON.
 */
#include "base/text/shared_text.h"

#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include <sys/mman.h>

#include <cerrno>
#include <cstdint>

#include "base/json/fields.h"
#include "base/json/serialize.h"
#include "base/text/shared_text_list.h"
#include "base/text/shared_text_pool.h"

namespace vuldo {
namespace {

TEST(SharedText, CopiesShareOneTextAndCompareByCharacters) {
  const SharedText level("VULDO-MAP-LOCATION-P01-S02:level:0");
  const SharedText copy = level;
  const SharedText same_characters(std::string("VULDO-MAP-LOCATION-P01-S02:level:0"));
  EXPECT_TRUE(copy.SharesWith(level));
  EXPECT_FALSE(same_characters.SharesWith(level));
  EXPECT_EQ(same_characters, level);
  EXPECT_EQ(level, "VULDO-MAP-LOCATION-P01-S02:level:0");
  EXPECT_EQ(level, std::string_view("VULDO-MAP-LOCATION-P01-S02:level:0"));
  EXPECT_LT(SharedText("a:cell:01:02"), SharedText("a:cell:01:03"));
  EXPECT_LT(SharedText("a"), std::string("b"));
  EXPECT_EQ(std::string(level) + "|", "VULDO-MAP-LOCATION-P01-S02:level:0|");

  // Empty, made or assigned, holds nothing and equals the empty text.
  SharedText moved = level;
  const SharedText taken = std::move(moved);
  EXPECT_TRUE(moved.empty());  // NOLINT(bugprone-use-after-move): a moved-from text is empty
  EXPECT_TRUE(taken.SharesWith(level));
  EXPECT_TRUE(SharedText("").empty());
  EXPECT_EQ(SharedText(), "");
  EXPECT_EQ(SharedText().size(), 0u);
}

TEST(SharedText, OutlivesTheRecordsItWasCopiedFrom) {
  std::vector<SharedText> kept;
  {
    // The thousand elements are copies of one text, so clearing the vector drops a thousand
    // holders of the same storage and must leave it to the single copy in kept.
    std::vector<SharedText> records(1000, SharedText(std::string(200, 'x')));
    kept.push_back(records[500]);
    records.clear();
  }
  ASSERT_EQ(kept.size(), 1u);
  EXPECT_EQ(kept[0], std::string(200, 'x'));
}

TEST(SharedText, CopiesMadeAndDroppedOnManyThreads) {
  const SharedText shared("VULDO-MAP-LOCATION-P01-S02:cell:64:64");
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    // Each pass makes two copies and drops both, so 4 threads times 20,000 passes put 160,000
    // copies and as many drops on one text; a miscount would free it early or never.
    threads.emplace_back([&shared] {
      for (int i = 0; i < 20000; ++i) {
        SharedText copy = shared;
        SharedText other = copy;
        copy = SharedText();
        EXPECT_EQ(other.size(), shared.size());
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(shared, "VULDO-MAP-LOCATION-P01-S02:cell:64:64");
}

TEST(SharedText, TextsMadeInOneBlockKeepTheirCharactersAndOrder) {
  // Lengths about the record's size, so that a text that overran its room would show in its neighbour.
  const std::vector<std::string> source = {"a",           "",   "VULDO-MAP-LOCATION-P01-S02:L000:cell:07:12",
                                           "bc",          "bc", std::string(300, 'w'),
                                           "abcdefghijk", "x"};
  std::vector<std::string_view> views(source.begin(), source.end());
  std::vector<SharedText> texts = SharedText::InOneBlock(views);
  ASSERT_EQ(texts.size(), source.size());
  for (std::size_t i = 0; i < source.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(texts[i], source[i]);
    EXPECT_EQ(texts[i].size(), source[i].size());
    // A text with characters ends in a terminating zero just past its size; the empty text holds
    // nothing and is left out of this check.
    if (!source[i].empty()) {
      EXPECT_EQ(texts[i].data()[source[i].size()], '\0');
    }
  }
  EXPECT_TRUE(texts[1].empty());
  // The empty text belongs to no block, even when made in the same call as the others.
  EXPECT_FALSE(texts[1].InOneBlockWith(texts[0]));
  EXPECT_TRUE(texts[0].InOneBlockWith(texts[7]));
  // The two equal bc texts lie in one block yet keep separate characters: InOneBlock merges
  // nothing, unlike the pool's Share.
  EXPECT_TRUE(texts[3].InOneBlockWith(texts[4]));
  EXPECT_FALSE(texts[3].SharesWith(texts[4]));
  EXPECT_FALSE(SharedText("a").InOneBlockWith(SharedText("a")));
  EXPECT_FALSE(texts[0].InOneBlockWith(SharedText::InOneBlock(views)[0]));
  EXPECT_TRUE(SharedText::InOneBlock(std::vector<std::string_view>{"", ""})[0].empty());

  // The block lasts while any of its texts has a copy, however the others went.
  const SharedText kept = texts[5];
  // Once the vector is cleared only kept and moved hold the block; assigning kept over moved then
  // drops one of the two holds, and the other must carry it.
  SharedText moved = std::move(texts[2]);
  texts.clear();
  EXPECT_EQ(kept, std::string(300, 'w'));
  EXPECT_EQ(moved, "VULDO-MAP-LOCATION-P01-S02:L000:cell:07:12");
  moved = kept;
  EXPECT_TRUE(moved.SharesWith(kept));
}

TEST(SharedText, ABlocksTextsDroppedOnManyThreads) {
  std::vector<std::string> source;
  for (int i = 0; i < 64; ++i)
    source.push_back("VULDO-MAP-LOCATION-P01-S02:L000:surface:floor:" + std::to_string(i));
  const std::vector<std::string_view> views(source.begin(), source.end());
  for (int round = 0; round < 50; ++round) {
    std::vector<SharedText> texts = SharedText::InOneBlock(views);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
      // Thread t gets copies of its own of sixteen texts, from 16t to 16t + 15, so thread 3 takes
      // 48 to 63 and the four together cover all 64.
      std::vector<SharedText> own(texts.begin() + t * 16, texts.begin() + (t + 1) * 16);
      threads.emplace_back([own = std::move(own), t, &source]() mutable {
        for (int i = 0; i < 200; ++i) {
          SharedText copy = own[static_cast<std::size_t>(i % 16)];
          EXPECT_EQ(copy, source[static_cast<std::size_t>(t * 16 + i % 16)]);
        }
        own.clear();
      });
    }
    // The test's own holds go while the threads may still be at work, so the last drop of the
    // block can fall to this thread or to any of the four.
    texts.clear();
    for (std::thread& thread : threads) thread.join();
  }
}

// Whether the page that holds the text's characters is still mapped.
bool Mapped(const char* at) {
  // msync takes only an address on a page boundary, so the low twelve bits are cleared: 0x12345
  // becomes 0x12000. The mask fits pages of 4096 bytes.
  const std::uintptr_t page = reinterpret_cast<std::uintptr_t>(at) & ~std::uintptr_t{4095};
  // msync fails with ENOMEM when the range is not mapped; any other outcome counts as mapped. The
  // address is not read through here, so it may be one whose text is already gone.
  return msync(reinterpret_cast<void*>(page), 1, MS_ASYNC) == 0 || errno != ENOMEM;
}

TEST(SharedTextScratch, TextsLieInChunksThatGoWithTheirLastText) {
  std::vector<SharedText> texts;
  std::vector<const char*> at;
  SharedText long_text, inner_text, outer_text, after;
  {
    const SharedTextScratch scratch;
    // Some 6,000 texts of 60 bytes or so fill several chunks.
    for (int i = 0; i < 6000; ++i) {
      texts.emplace_back("VULDO-MAP-LOCATION-P01-S02:L000:edge:" + std::to_string(i) + ":" +
                         std::to_string(i + 1));
      // A bare pointer holds no chunk, so the test can ask about the page once the texts are gone.
      at.push_back(texts.back().data());
    }
    long_text = SharedText(std::string(100000, 'q'));
    {
      const SharedTextScratch inner;
      inner_text = SharedText("VULDO-MAP-LOCATION-P01-S02:L000:cell:01:02");
    }
    outer_text = SharedText("VULDO-MAP-LOCATION-P01-S02:L000:cell:01:03");
  }
  // Has the same characters as the first text but is made with both scratches closed, so it must
  // lie outside their chunks.
  after = SharedText("VULDO-MAP-LOCATION-P01-S02:L000:edge:0:1");
  for (int i = 0; i < 6000; i += 997)
    EXPECT_EQ(texts[static_cast<std::size_t>(i)],
              "VULDO-MAP-LOCATION-P01-S02:L000:edge:" + std::to_string(i) + ":" + std::to_string(i + 1));
  EXPECT_TRUE(texts[0].InOneBlockWith(texts[1]));
  EXPECT_FALSE(texts[0].InOneBlockWith(texts[5999]));
  EXPECT_FALSE(after.InOneBlockWith(texts[0]));
  EXPECT_EQ(long_text, std::string(100000, 'q'));
  EXPECT_FALSE(long_text.InOneBlockWith(texts[0]));
  // A scratch opened inside another takes the texts until it closes; then the outer one takes them again.
  EXPECT_FALSE(inner_text.InOneBlockWith(texts[5999]));
  // Neither the long text nor the inner scratch, both used since text 5999, may make the outer one
  // leave the chunk it was filling.
  EXPECT_TRUE(outer_text.InOneBlockWith(texts[5999]));

  // A copy kept of the first text holds its chunk; the rest go back as their texts go, dropped on any
  // thread, and the kept one's chunk with it.
  SharedText kept = texts[0];
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    std::vector<SharedText> own(texts.begin() + t * 1500, texts.begin() + (t + 1) * 1500);
    threads.emplace_back([own = std::move(own)]() mutable { own.clear(); });
  }
  texts.clear();
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(kept, "VULDO-MAP-LOCATION-P01-S02:L000:edge:0:1");
  EXPECT_TRUE(Mapped(at[0]));
  // Text 3000 is taken from the middle because kept holds the first chunk and outer_text the last;
  // its own chunk has no holder left.
  EXPECT_FALSE(Mapped(at[3000]));
  const char* const kept_at = kept.data();
  kept = SharedText();
  EXPECT_FALSE(Mapped(kept_at));
}

TEST(SharedTextScratch, TextsOfOtherThreadsLieApart) {
  const SharedTextScratch scratch;
  const SharedText here("VULDO-MAP-LOCATION-P01-S02:L000:cell:01:02");
  SharedText there;
  // The scratch serves the thread that opened it, so a text made on another thread lies elsewhere
  // even while the scratch is open.
  std::thread([&there] { there = SharedText("VULDO-MAP-LOCATION-P01-S02:L000:cell:01:03"); }).join();
  const SharedText also_here("VULDO-MAP-LOCATION-P01-S02:L000:cell:01:04");
  EXPECT_TRUE(here.InOneBlockWith(also_here));
  EXPECT_FALSE(there.InOneBlockWith(here));
  EXPECT_EQ(there, "VULDO-MAP-LOCATION-P01-S02:L000:cell:01:03");
}

TEST(SharedTextPool, PackGivesEqualTextsOneCopyAndEveryIdItsOwnInOneBlock) {
  struct Record {
    SharedText Id;
    SharedText Level;
    std::optional<SharedText> Region;
  };
  std::vector<Record> records;
  for (int i = 0; i < 3; ++i)
    records.push_back({"VULDO-MAP-LOCATION-P01-S02:L000:surface:floor:0" + std::to_string(i),
                       std::string("VULDO-MAP-LOCATION-P01-S02:L000"), std::nullopt});
  records[1].Region = SharedText("VULDO-MAP-LOCATION-P01-S02:L000");
  records[2].Id = records[0].Id;  // a repeated id that is placed stays a text of its own
  // Equal to the shared levels but not handed to the pool, so Pack must leave it where it is.
  SharedText untouched("VULDO-MAP-LOCATION-P01-S02:L000");

  SharedTextPool pool;
  // Pack takes no arguments and yet changes these fields, so the pool remembers where they are:
  // records must not grow, shrink or go between here and Pack.
  for (Record& record : records) {
    pool.Place(record.Id);
    pool.Share(record.Level);
    pool.Share(record.Region);
  }
  pool.Pack();

  EXPECT_EQ(records[0].Id, "VULDO-MAP-LOCATION-P01-S02:L000:surface:floor:00");
  EXPECT_EQ(records[1].Id, "VULDO-MAP-LOCATION-P01-S02:L000:surface:floor:01");
  EXPECT_EQ(records[2].Id, records[0].Id);
  EXPECT_FALSE(records[2].Id.SharesWith(records[0].Id));
  EXPECT_TRUE(records[1].Level.SharesWith(records[0].Level));
  // Share matches by characters across different fields and records, and an optional with no value
  // stays without one.
  EXPECT_TRUE(records[1].Region->SharesWith(records[0].Level));
  EXPECT_FALSE(records[0].Region.has_value());
  EXPECT_EQ(records[2].Level, "VULDO-MAP-LOCATION-P01-S02:L000");
  for (const Record& record : records) {
    EXPECT_TRUE(record.Id.InOneBlockWith(records[0].Level));
    EXPECT_TRUE(record.Level.InOneBlockWith(records[0].Level));
  }
  EXPECT_FALSE(untouched.InOneBlockWith(records[0].Level));
  EXPECT_FALSE(untouched.SharesWith(records[0].Level));

  // A pool packed once is empty: packing again changes nothing.
  pool.Pack();
  EXPECT_TRUE(records[1].Level.SharesWith(records[0].Level));
}

// Field names, order and options match the plain struct below, so that a difference in the JSON
// can come only from the text type.
struct VuldoTestSharedEdgeV01 {
  SharedText EdgeId;
  std::optional<SharedText> DoorId;
  std::optional<SharedText> Absent;
  std::vector<SharedText> CellIds;
  bool operator==(const VuldoTestSharedEdgeV01&) const = default;
};
VULDO_FIELDS(VuldoTestSharedEdgeV01, EdgeId, DoorId, VULDO_FIELD(Absent, json::OmitEmpty), CellIds)

struct VuldoTestPlainEdgeV01 {
  std::string EdgeId;
  std::optional<std::string> DoorId;
  std::optional<std::string> Absent;
  std::vector<std::string> CellIds;
};
VULDO_FIELDS(VuldoTestPlainEdgeV01, EdgeId, DoorId, VULDO_FIELD(Absent, json::OmitEmpty), CellIds)

TEST(SharedText, WritesAndReadsTheSameJsonAsAPlainText) {
  const VuldoTestPlainEdgeV01 plain{"edge:\"a\"", "door", std::nullopt, {"a", "", "b\n"}};
  const VuldoTestSharedEdgeV01 shared{"edge:\"a\"", SharedText("door"), std::nullopt, {"a", "", "b\n"}};
  const std::string text = json::Write(plain, json::Canonical);
  EXPECT_EQ(json::Write(shared, json::Canonical), text);
  EXPECT_EQ(json::Read<VuldoTestSharedEdgeV01>(text), shared);
  EXPECT_EQ(json::Write(VuldoTestSharedEdgeV01{}, json::Canonical),
            json::Write(VuldoTestPlainEdgeV01{}, json::Canonical));
}

TEST(SharedTextList, CopiesShareOneListAndCompareByTexts) {
  const SharedTextList flags{"SOURCE_CARDINAL_FACING", "VIEWER_RELATIVE_NATIVE_UV"};
  SharedTextList copy = flags;
  const SharedTextList same_texts{"SOURCE_CARDINAL_FACING", "VIEWER_RELATIVE_NATIVE_UV"};
  EXPECT_TRUE(copy.SharesWith(flags));
  EXPECT_FALSE(same_texts.SharesWith(flags));
  EXPECT_EQ(same_texts, flags);
  EXPECT_EQ(flags, (std::vector<SharedText>{"SOURCE_CARDINAL_FACING", "VIEWER_RELATIVE_NATIVE_UV"}));
  EXPECT_NE(flags, (SharedTextList{"SOURCE_CARDINAL_FACING"}));
  EXPECT_NE(flags, (SharedTextList{"VIEWER_RELATIVE_NATIVE_UV", "SOURCE_CARDINAL_FACING"}));
  ASSERT_EQ(flags.size(), 2u);
  EXPECT_EQ(flags.front(), "SOURCE_CARDINAL_FACING");
  EXPECT_EQ(flags[1], "VIEWER_RELATIVE_NATIVE_UV");

  // The list outlives the texts and the list it was made from, and an empty one holds nothing.
  SharedTextList kept;
  {
    const SharedText raised("RAISED_FROM_SOURCE_WORD");
    SharedTextList made{raised};
    kept = made;
    made.clear();
    EXPECT_TRUE(made.empty());
  }
  EXPECT_EQ(kept, std::vector<SharedText>{"RAISED_FROM_SOURCE_WORD"});
  copy.clear();
  EXPECT_TRUE(copy.empty());
  EXPECT_EQ(copy.begin(), copy.end());
  EXPECT_EQ(copy, SharedTextList{});
  EXPECT_TRUE(SharedTextList(std::span<const SharedText>()).empty());
}

TEST(SharedTextList, CopiesMadeAndDroppedOnManyThreads) {
  const SharedTextList flags{"CHASM", "LIQUID", "DISTANCE_LIT", "TRAVERSABLE"};
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([&flags] {
      for (int i = 0; i < 10000; ++i) {
        SharedTextList copy = flags;
        SharedTextList moved = std::move(copy);
        // ASSERT_EQ returns from the lambda alone, so a failure ends this thread's loop while the
        // others run on.
        ASSERT_EQ(moved.size(), 4u);
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(flags, (std::vector<SharedText>{"CHASM", "LIQUID", "DISTANCE_LIT", "TRAVERSABLE"}));
}

struct VuldoTestSharedFlagsV01 {
  SharedTextList Flags;
  bool operator==(const VuldoTestSharedFlagsV01&) const = default;
};
VULDO_FIELDS(VuldoTestSharedFlagsV01, Flags)

struct VuldoTestPlainFlagsV01 {
  std::vector<std::string> Flags;
};
VULDO_FIELDS(VuldoTestPlainFlagsV01, Flags)

TEST(SharedTextList, WritesAndReadsTheSameJsonAsAListOfTexts) {
  // An empty list, a list of one, and one with an empty text, a line break and a repeat, none of
  // which may be merged or dropped.
  for (const std::vector<std::string>& flags :
       {std::vector<std::string>{}, {"EDGE"}, {"a", "", "b\n", "a"}}) {
    std::vector<SharedText> texts(flags.begin(), flags.end());
    const VuldoTestSharedFlagsV01 shared{SharedTextList(texts)};
    const std::string text = json::Write(VuldoTestPlainFlagsV01{flags}, json::Canonical);
    EXPECT_EQ(json::Write(shared, json::Canonical), text);
    EXPECT_EQ(json::Read<VuldoTestSharedFlagsV01>(text), shared);
  }
  // A number among the texts and a bare text in place of the array must both be refused, not
  // skipped or wrapped into a list of one.
  EXPECT_ANY_THROW(json::Read<VuldoTestSharedFlagsV01>(R"({"flags": ["EDGE", 3]})"));
  EXPECT_ANY_THROW(json::Read<VuldoTestSharedFlagsV01>(R"({"flags": "EDGE"})"));
}

}  // namespace
}  // namespace vuldo
