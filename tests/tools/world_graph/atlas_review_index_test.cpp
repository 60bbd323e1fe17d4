/*
 * Writes a two-entry atlas review index as JSON and reads it back through
 * VuldoAtlasReviewIndexFormatV01. One test fixes the written form, such as key order, indentation
 * and line ends; the other covers how the reader treats upper-case and unknown keys. Both end by
 * comparing with a new SmallIndex, so a value lost on the way shows up.
 */
#include "tools/world_graph/atlas_review_index.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>

#include "base/json/serialize.h"

namespace vuldo {
namespace {

namespace Format = VuldoAtlasReviewIndexFormatV01;

VuldoAtlasReviewIndexV01 SmallIndex() {
  // Positional initializers follow the field order of the struct, so a field added in the middle
  // shifts the values after it. The two entries cover opposite cases: `interior` has a parent, a
  // template and the materialized flag, while `start` leaves both texts empty and sets the
  // bootstrap flag.
  VuldoAtlasReviewEntryV01 interior{"M-A",
                                    "L-A",
                                    "M-P",
                                    "P-1",
                                    "interior",
                                    "LOCATION_OWNED_SERVICE_INTERIOR",
                                    "TEMPLATE",
                                    {"M-A:L0"},
                                    {"M-A:arrive"},
                                    "AUTO_ACCEPTED_BOUNDED",
                                    0,
                                    "shared/a.json.gz",
                                    "TAVERN01.MIF",
                                    true,
                                    false};
  VuldoAtlasReviewEntryV01 start{"VULDO-MAP-STARTING-DUNGEON-0001",
                                 "L-S",
                                 "",
                                 "P-1",
                                 "dungeon",
                                 "FIXED_STORY_DUNGEON",
                                 "AUTHORED",
                                 {"VULDO-MAP-STARTING-DUNGEON-0001:L0"},
                                 {"VULDO-MAP-STARTING-DUNGEON-0001:start"},
                                 "HUMAN_ACCEPTED_EXACT",
                                 2,
                                 "start.json",
                                 "",
                                 false,
                                 true};
  return {std::string(Format::Schema),
          "PASS",
          "VULDO_COMPLETE_WORLD_GRAPH_COMPILER_V01",
          2,
          1,
          1,
          {interior, start}};
}

TEST(AtlasReviewIndexDocument, WritesSnakeKeysInOrderWithBareLineFeeds) {
  const std::string text = json::Write(SmallIndex(), Format::Write);
  EXPECT_EQ(text.find('\r'), std::string::npos);
  ASSERT_GE(text.size(), 2u);
  EXPECT_EQ(text.substr(text.size() - 2), "}\n");
  // With a start position of 0, rfind can match at offset 0 alone, which makes this a starts-with
  // test.
  EXPECT_EQ(text.rfind("{\n  \"schema\": \"VULDO_ATLAS_REVIEW_INDEX_V01\",\n  \"result\": \"PASS\",", 0), 0u);
  const auto order = {"\"map_id\"",
                      "\"location_id\"",
                      "\"parent_map_id\"",
                      "\"province_id\"",
                      "\"location_class\"",
                      "\"map_family\"",
                      "\"source_kind\"",
                      "\"level_ids\"",
                      "\"arrival_anchor_ids\"",
                      "\"validation_disposition\"",
                      "\"exception_count\"",
                      "\"package_relative_path\"",
                      "\"source_template\"",
                      "\"materialized\"",
                      "\"bootstrap\""};
  std::size_t at = 0;
  for (const char* key : order) {
    const std::size_t found = text.find(key, at);
    ASSERT_NE(found, std::string::npos) << key;
    at = found;
  }
  EXPECT_EQ(json::Read<VuldoAtlasReviewIndexV01>(text, Format::Read), SmallIndex());
}

TEST(AtlasReviewIndexDocument, ReadsUpperCaseKeysAndIgnoresUnknownOnes) {
  std::string text = json::Write(SmallIndex(), Format::Write);
  // Upper-case every key: a key is a quoted text followed by a colon.
  for (std::size_t colon = text.find("\": "); colon != std::string::npos;
       colon = text.find("\": ", colon + 1)) {
    // `colon` is the offset of the key's closing quote, so the backward search begins one before
    // it and stops at the opening quote: map_id becomes MAP_ID. The length stays the same, so the
    // offsets remain valid for the next search. A value such as "M-A:L0" is left alone, as its
    // colon does not follow a quote.
    const std::size_t open = text.rfind('"', colon - 1);
    for (std::size_t i = open + 1; i < colon; ++i) text[i] = static_cast<char>(std::toupper(text[i]));
  }
  // Inserted after the loop and right behind the first brace, so the unknown key stays in lower
  // case and is met before the schema.
  text.insert(text.find('{') + 1, "\n  \"reviewer_note\": \"ignored\",");
  EXPECT_EQ(json::Read<VuldoAtlasReviewIndexV01>(text, Format::Read), SmallIndex());
}

}  // namespace
}  // namespace vuldo
