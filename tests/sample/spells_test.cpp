/*
 * Checks the spell files that AddStandardSpells puts in a context: the list is decoded record by
 * record, and the template text is searched for its numbered headings.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "sample/steps.h"
#include "source/rules/spell_record.h"

namespace vuldo {
namespace {

TEST(SampleSpells, TheListHoldsSixtyFourNamedSpellsAndEmptySlots) {
  SampleContext context;
  AddStandardSpells(context);
  const SampleFile* list = context.Files.Find("SPELLS.LST");
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->Bytes, context.Files.Find("SPELLSG.65")->Bytes);
  EXPECT_EQ(context.Files.Find("SPELLS.65")->Bytes, std::vector<std::uint8_t>(2720, 0));

  const auto spells = VuldoClassicSpellRecordCodecV01::DecodeList(list->Bytes);
  ASSERT_EQ(spells.size(), 128u);
  std::set<std::string> names;
  for (std::size_t id = 0; id < spells.size(); ++id) {
    SCOPED_TRACE(id);
    // Ids 0 to 63 need a unique name and an effect in their first slot; ids 64 to 127 must be
    // nameless, with 0xFF in every slot.
    if (id < 64) {
      EXPECT_TRUE(names.insert(spells[id].Name).second);
      EXPECT_NE(spells[id].Slots[0].EffectId, 0xFF);
    } else {
      EXPECT_TRUE(spells[id].Name.empty());
      for (const auto& slot : spells[id].Slots) EXPECT_EQ(slot.EffectId, 0xFF);
    }
  }
  EXPECT_EQ(spells[61].Cost, 10);
  EXPECT_EQ(spells[53].Name, "Thrumvald");

  const SampleFile* templates = context.Files.Find("SPELLMKR.TXT");
  ASSERT_NE(templates, nullptr);
  const std::string text(templates->Bytes.begin(), templates->Bytes.end());
  // The line ending in the search keeps #4 from being found inside #42.
  for (int id = 0; id <= 42; ++id)
    EXPECT_NE(text.find("#" + std::to_string(id) + "\r\n"), std::string::npos) << id;
  EXPECT_EQ(text.find("#43"), std::string::npos);
}

}  // namespace
}  // namespace vuldo
