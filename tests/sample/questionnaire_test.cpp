#include <gtest/gtest.h>

#include <set>

#include "sample/steps.h"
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
  // Pure valour makes a fighter and pure learning a caster.
  for (const auto& vector : vectors) {
    if (vector.Valor == 10) {
      EXPECT_GE(vector.ClassId, 12);
    }
    if (vector.Learning == 10) {
      EXPECT_LE(vector.ClassId, 5);
    }
  }
}

}  // namespace
}  // namespace vuldo
