#include "base/text/shared_text.h"

#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "base/json/fields.h"
#include "base/json/serialize.h"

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

}  // namespace
}  // namespace vuldo
