/*
 * Checks the questionnaire files of a generated sample world by writing them into a sample context
 * and reading the bytes back through the source parser. The first test treats the class vectors as
 * a table that must cover each way of sharing ten points among three scores. The second plays
 * whole runs: it draws questions, answers them, scores the labels and looks the resulting class up
 * in the sample rules.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <vector>

#include "base/random/rpg_rng.h"
#include "newgame/questionnaire.h"
#include "rules/rpg/registry.h"
#include "sample/steps.h"
#include "sample_rules.h"
#include "source/maps/character_data_parser.h"

namespace vuldo {
namespace {

TEST(SampleQuestionnaire, ReadsBackAndEveryScoreFindsOneClass) {
  SampleContext context;
  AddQuestionnaire(context);
  const auto questions =
      VuldoOriginalCharacterDataParserV01::ParseQuestionBytes(context.Files.Find("QUESTION.TXT")->Bytes);
  ASSERT_EQ(questions.size(), 40u);
  const auto vectors =
      VuldoOriginalCharacterDataParserV01::ParseClassVectorBytes(context.Files.Find("CLASSES.DAT")->Bytes);
  ASSERT_EQ(vectors.size(), 66u);

  std::set<int> classes;
  // Ten points shared over three scores give 11 + 10 + ... + 1 = 66 triples, the number of vectors
  // asserted above. One match for each triple therefore also rules out duplicates and vectors
  // whose scores don't add up to ten.
  for (int valor = 0; valor <= 10; ++valor) {
    for (int learning = 0; valor + learning <= 10; ++learning) {
      const int compassion = 10 - valor - learning;
      int found = 0;
      for (const auto& vector : vectors) {
        if (vector.Valor == valor && vector.Learning == learning && vector.Compassion == compassion) {
          ++found;
          classes.insert(vector.ClassId);
        }
      }
      EXPECT_EQ(found, 1) << valor << " " << learning << " " << compassion;
    }
  }
  EXPECT_EQ(classes.size(), 18u);
  // Pure valour makes a fighter, pure learning a caster and pure cunning, scored as compassion, a thief.
  for (const auto& vector : vectors) {
    if (vector.Compassion == 10) {
      EXPECT_TRUE(vector.ClassId >= 6 && vector.ClassId <= 11) << vector.ClassId;
    }
    if (vector.Valor == 10) {
      EXPECT_GE(vector.ClassId, 12);
    }
    if (vector.Learning == 10) {
      EXPECT_LE(vector.ClassId, 5);
    }
  }
}

// Whichever ten questions a run draws, the player who always answers as a soldier, the valour answer, is
// given a class that may wear armour and carry a shield.
TEST(SampleQuestionnaire, ASoldierlyRunGivesAClassThatWearsArmour) {
  namespace Runtime = VuldoQuestionnaireRuntimeV01;
  SampleContext context;
  AddQuestionnaire(context);
  const auto questions =
      VuldoOriginalCharacterDataParserV01::ParseQuestionBytes(context.Files.Find("QUESTION.TXT")->Bytes);
  const auto vectors =
      VuldoOriginalCharacterDataParserV01::ParseClassVectorBytes(context.Files.Find("CLASSES.DAT")->Bytes);
  const VuldoGlobalRpgRegistryV01 rules = testing::SampleRules();
  for (const std::uint32_t seed : {1u, 7u, 4242u}) {
    VuldoRpgRngV01 rng(seed);
    const auto asked = Runtime::SelectQuestions(questions, rng);
    // Score takes the labels beside the questions, so they are gathered in the order asked. A
    // question without a 'v' answer would add no label, and the valour of 10 expected below would
    // not be reached.
    std::vector<char> labels;
    for (const auto& question : asked) {
      for (const auto& answer : question.Answers) {
        if (answer.Category == 'v') labels.push_back(answer.Label);
      }
    }
    const auto score = Runtime::Score(asked, labels, vectors);
    ASSERT_EQ(score.Valor, 10);
    const auto& permissions = rules.ClassEquipmentPermissions;
    const auto permission =
        std::ranges::find(permissions, score.ClassId, &VuldoClassEquipmentPermissionV01::ClassId);
    // Fatal on purpose: the lines after it dereference the iterator, which must not be the end.
    ASSERT_NE(permission, permissions.end()) << score.ClassId;
    EXPECT_LE(permission->MinimumAllowedArmorSubtype, 2) << "class " << score.ClassId;
    EXPECT_FALSE(permission->AllowedShieldIds.empty()) << "class " << score.ClassId;
  }
}

}  // namespace
}  // namespace vuldo
