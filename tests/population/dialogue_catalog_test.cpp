/*
 * Checks the dialogue catalog from JSON text to single entries, then the directions citizens give.
 * The loading tests write the small fixture catalog to JSON, alter the object or its text, and
 * load it again, so a failure points to the one thing altered. The accessor tests take parts by
 * number and check both ends of their ranges. The where-is tests work in world units of 128 to a
 * cell and compare headings, sectors and names, first with a fixed table and then with
 * trigonometry over a whole grid.
 */
#include "population/dialogue/dialogue_catalog.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "base/json/serialize.h"
#include "base/text/case.h"
#include "dialogue_fixture.h"
#include "population/dialogue/conversation.h"
#include "support/error_matchers.h"

namespace vuldo {
namespace {

using vuldo::testing::SmallDialogueCatalog;

// The tests below edit this text by searching for exact pieces, so they depend on its property
// names and on the single space after each colon.
std::string Document(const VuldoCitizenDialogueCatalogV01& catalog) {
  return json::Write(catalog, json::Canonical);
}

TEST(DialogueCatalog, LoadsTheDocumentWhateverTheCaseOfItsNames) {
  const auto catalog = SmallDialogueCatalog();
  EXPECT_EQ(VuldoCitizenDialogueCatalogV01::LoadCanonical(Document(catalog)), catalog);

  std::string shouted = Document(catalog);
  for (const char* name : {"\"schema_id\"", "\"sections\"", "\"name_chunks\"", "\"jokes\""}) {
    const auto at = shouted.find(name);
    ASSERT_NE(at, std::string::npos);
    // Upper-casing keeps the length, so the replaced piece fits exactly and the rest of the
    // document is untouched.
    shouted.replace(at, std::string_view(name).size(), ToUpper(name));
  }
  EXPECT_EQ(VuldoCitizenDialogueCatalogV01::LoadCanonical(shouted), catalog);
  EXPECT_VULDO_ERROR(VuldoCitizenDialogueCatalogV01::LoadCanonical("null"), ErrorKind::InvalidOperation,
                     "CITIZEN_DIALOGUE_CATALOG_EMPTY");
}

TEST(DialogueCatalog, RefusesIncompleteCatalogsByTheFirstFailingCheck) {
  using Edit = void (*)(VuldoCitizenDialogueCatalogV01&);
  // The lambdas capture nothing, which lets them convert to the plain function pointer type. Each
  // breaks one thing: the hashes become 63 and 65 characters long, section 0129 is the last
  // greeting, and chunk list 57 is the last of 58. The schema row shows that values, unlike
  // property names, are matched by case.
  const struct {
    const char* Code;
    Edit Change;
  } cases[] = {
      {"CITIZEN_DIALOGUE_CATALOG_SCHEMA_MISMATCH",
       [](auto& c) { c.SchemaId = "vuldo_citizen_dialogue_catalog_v01"; }},
      {"CITIZEN_DIALOGUE_SOURCE_IDENTITY_REQUIRED", [](auto& c) { c.TemplateSourceSha256.pop_back(); }},
      {"CITIZEN_DIALOGUE_SOURCE_IDENTITY_REQUIRED", [](auto& c) { c.NameChunkSourceSha256 += "0"; }},
      {"CITIZEN_DIALOGUE_TEMPLATE_SECTIONS_INCOMPLETE", [](auto& c) { c.Sections.erase("0129"); }},
      {"CITIZEN_DIALOGUE_TEMPLATE_SECTIONS_INCOMPLETE", [](auto& c) { c.Sections["0160"].clear(); }},
      {"CITIZEN_DIALOGUE_TEMPLATE_SECTIONS_INCOMPLETE", [](auto& c) { c.Sections["0100"].push_back(" "); }},
      {"CITIZEN_NAME_CHUNKS_INCOMPLETE", [](auto& c) { c.NameChunks[57].clear(); }},
      {"CITIZEN_NAME_CHUNKS_INCOMPLETE", [](auto& c) { c.NameChunks.pop_back(); }},
      {"CITIZEN_OCCUPATION_SOURCE_INCOMPLETE", [](auto& c) { c.Occupations.pop_back(); }},
      {"CITIZEN_OCCUPATION_SOURCE_INCOMPLETE", [](auto& c) { c.OccupationDescriptions[4].pop_back(); }},
      {"CITIZEN_OCCUPATION_SOURCE_INCOMPLETE", [](auto& c) { c.OccupationDescriptions[4][1] = ""; }},
      {"CITIZEN_FLAVOR_SOURCE_INCOMPLETE", [](auto& c) { c.Jokes[3] = " "; }},
      {"CITIZEN_FLAVOR_SOURCE_INCOMPLETE", [](auto& c) { c.OathsByProvince[7].pop_back(); }},
      {"CITIZEN_FLAVOR_SOURCE_INCOMPLETE", [](auto& c) { c.OathsByProvince.pop_back(); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Code);
    // A fresh catalog for each row keeps an earlier edit from deciding a later error.
    auto catalog = SmallDialogueCatalog();
    c.Change(catalog);
    EXPECT_VULDO_ERROR(VuldoCitizenDialogueCatalogV01::LoadCanonical(Document(catalog)),
                       ErrorKind::InvalidOperation, c.Code);
  }
}

TEST(DialogueCatalog, AcceptsWhatItDoesNotCheck) {
  auto catalog = SmallDialogueCatalog();
  catalog.TemplateSourceSha256 = std::string(64, 'z');  // only the length counts
  // Section 0200 is outside the required set, so its blank template passes where the same text in
  // section 0100 is refused.
  catalog.Sections["0200"] = {" "};
  catalog.NameChunks.emplace_back();  // a 59th list may be empty
  EXPECT_NO_THROW(VuldoCitizenDialogueCatalogV01::LoadCanonical(Document(catalog)));

  // An absent schema id keeps its default; a null one is no schema id; a null list is an empty one.
  std::string text = Document(SmallDialogueCatalog());
  // The searched piece includes the trailing comma, so erasing it leaves valid JSON. The null
  // replacement further down stops short of the comma and keeps it.
  const auto schema = text.find("\"schema_id\": \"VULDO_CITIZEN_DIALOGUE_CATALOG_V01\",");
  ASSERT_NE(schema, std::string::npos);
  std::string without = text;
  without.erase(schema, std::string_view("\"schema_id\": \"VULDO_CITIZEN_DIALOGUE_CATALOG_V01\",").size());
  EXPECT_NO_THROW(VuldoCitizenDialogueCatalogV01::LoadCanonical(without));
  std::string null_schema = text;
  null_schema.replace(schema,
                      std::string_view("\"schema_id\": \"VULDO_CITIZEN_DIALOGUE_CATALOG_V01\"").size(),
                      "\"schema_id\": null");
  EXPECT_VULDO_ERROR(VuldoCitizenDialogueCatalogV01::LoadCanonical(null_schema), ErrorKind::InvalidOperation,
                     "CITIZEN_DIALOGUE_CATALOG_SCHEMA_MISMATCH");
  const auto jokes = text.find("\"jokes\": [");
  // The first closing bracket ends the list, because the fixture's jokes contain no brackets
  // themselves.
  const auto end = text.find(']', jokes);
  std::string null_jokes = text;
  null_jokes.replace(jokes, end + 1 - jokes, "\"jokes\": null");
  EXPECT_VULDO_ERROR(VuldoCitizenDialogueCatalogV01::LoadCanonical(null_jokes), ErrorKind::InvalidOperation,
                     "CITIZEN_FLAVOR_SOURCE_INCOMPLETE");
}

TEST(DialogueCatalog, HandsOutCheckedPartsAndOaths) {
  auto catalog = SmallDialogueCatalog();
  // Section numbers are looked up as four digits, so 7 finds \"0007\", and the error for 261 shows
  // the padded key.
  catalog.Sections["0007"] = {"seven"};
  EXPECT_EQ(catalog.RequireSection(7).front(), "seven");
  EXPECT_EQ(catalog.RequireSection(159).size(), 2u);
  EXPECT_VULDO_ERROR(catalog.RequireSection(261), ErrorKind::InvalidOperation,
                     "CITIZEN_DIALOGUE_SECTION_REQUIRED:0261");
  EXPECT_EQ(catalog.RequireOccupation(99), "occupation 99");
  EXPECT_EQ(catalog.RequireOccupationDescriptions(3)[2], "description 3.2");
  EXPECT_EQ(catalog.RequireJoke(0), "joke 0");
  EXPECT_EQ(catalog.RequireOath(7, 9), "oath 7.9");
  // The values just outside the 100 occupations, whose valid indexes run from 0 to 99.
  for (const auto index : {-1, 100}) {
    EXPECT_VULDO_ERROR(catalog.RequireOccupation(index), ErrorKind::ArgumentOutOfRange,
                       "ARGUMENT_OUT_OF_RANGE");
  }
  EXPECT_VULDO_ERROR(catalog.RequireJoke(24), ErrorKind::ArgumentOutOfRange, "ARGUMENT_OUT_OF_RANGE");
  // Province 8 has no oath list of its own and is refused here, while the resolver below accepts
  // it and picks another province's list.
  EXPECT_VULDO_ERROR(catalog.RequireOath(8, 0), ErrorKind::ArgumentOutOfRange, "ARGUMENT_OUT_OF_RANGE");

  // Province 8 draws its province first: 109 mod 8 = 5, then 9810 mod 10 = 0.
  EXPECT_EQ(catalog.ResolveOathForProvince(8, 1), "oath 5.0");
  // Any other province takes one draw: 109 mod 10 = 9.
  EXPECT_EQ(catalog.ResolveOathForProvince(2, 1), "oath 2.9");
  EXPECT_VULDO_ERROR(catalog.ResolveOathForProvince(9, 1), ErrorKind::ArgumentOutOfRange,
                     "ARGUMENT_OUT_OF_RANGE");
  // With seven lists left even province 2 fails, so the number of provinces is checked whatever
  // province is asked for.
  catalog.OathsByProvince.pop_back();
  EXPECT_VULDO_ERROR(catalog.ResolveOathForProvince(2, 1), ErrorKind::InvalidOperation,
                     "CITIZEN_OATH_PROVINCES_INCOMPLETE");
}

namespace Conversation = VuldoCitizenConversationAuthorityV01;

TEST(WhereIs, MeasuresDistanceAndNamesTheDirection) {
  EXPECT_EQ(Conversation::WhereIsPlayerCell(200, 300), (VuldoPoint2{1, 2}));
  // Cells are floored and not truncated: -1 / 128 would truncate to 0, but the cell is -1.
  EXPECT_EQ(Conversation::WhereIsPlayerCell(-1, -1), (VuldoPoint2{-1, -1}));
  EXPECT_EQ(Conversation::WhereIsApproximateDistanceCells(10 * 128, 10 * 128, 22, 14), 13);
  // The player stands at the far edge of cell 10, yet the distance is the full 26 - 10 = 16 cells,
  // so the position inside a cell does not count.
  EXPECT_EQ(Conversation::WhereIsApproximateDistanceCells(10 * 128 + 127, 10 * 128, 26, 10), 16);
  EXPECT_TRUE(Conversation::WhereIsUsesMapInscription(15));
  EXPECT_FALSE(Conversation::WhereIsUsesMapInscription(16));

  // Headings run from south at 0 through west and north to east, with 512 to the circle, while
  // sectors count from north. In this table a sector spans about 64 units: 320 / 64 = 5, and 5 + 4
  // wraps at 8 to 1, northeast. A zero offset reads as south.
  const struct {
    std::int32_t Dx, Dy;
    std::int32_t Heading, Sector;
    const char* Name;
  } cases[] = {
      {0, 0, 0, 4, "south"},         {0, 5, 0, 4, "south"},   {5, 0, 127, 6, "west"},
      {0, -5, 255, 0, "north"},      {-5, 0, 384, 2, "east"}, {3, 3, 64, 5, "southwest"},
      {-3, -3, 320, 1, "northeast"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(Conversation::ExactHeading512(10, 10, 10 + c.Dx, 10 + c.Dy), c.Heading);
    // The odd offsets of 5 and 99 units stay inside cell 10, so they must not change the sector.
    EXPECT_EQ(Conversation::WhereIsDirectionSector(10 * 128 + 5, 10 * 128 + 99, 10 + c.Dx, 10 + c.Dy),
              c.Sector);
    EXPECT_EQ(Conversation::WhereIsDirection(10 * 128, 10 * 128, 10 + c.Dx, 10 + c.Dy), c.Name);
  }
}

// The named compass point is the true bearing's within the sectors' measure, a slope of one in two: a
// cardinal point holds while the lesser offset is under half the greater (26.57 degrees either side), a
// diagonal the 18.43 degrees between. +Y is south and +X west, as the compass and automap draw them.
TEST(WhereIs, NamesTheCompassPointOfTheTrueBearing) {
  const double cardinal = std::atan(0.5) * 180.0 / std::numbers::pi;
  for (std::int32_t dy = -20; dy <= 20; ++dy)
    for (std::int32_t dx = -20; dx <= 20; ++dx) {
      // A target in the player's own cell has no bearing to compare with.
      if (dx == 0 && dy == 0) continue;
      // Negating both offsets puts 0 degrees at north and 90 at east, the same turn as the sector
      // numbers.
      const double bearing = std::atan2(-double(dx), -double(dy)) * 180.0 / std::numbers::pi;
      const std::int32_t sector = Conversation::WhereIsDirectionSector(40 * 128, 40 * 128, 40 + dx, 40 + dy);
      // The remainder folds the difference into -180 to 180, so a northwest bearing of -45 matches
      // sector 7 at 315 degrees with a difference of 0.
      const double off = std::abs(std::remainder(bearing - 45.0 * sector, 360.0));
      const double allowed = sector % 2 == 0 ? cardinal : 45.0 - cardinal;
      // An offset of exactly one in two lies on the border, where either neighbouring name passes;
      // the small margin absorbs rounding there.
      EXPECT_LE(off, allowed + 1e-9) << dx << "," << dy << " named " << sector;
    }
}

}  // namespace
}  // namespace vuldo
