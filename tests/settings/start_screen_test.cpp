/*
 * Pins the numbers and names of the start screen states by converting sampled values from number
 * to name and back.
 */
#include "settings/start_screen.h"

#include <gtest/gtest.h>

namespace vuldo {
namespace {

TEST(StartScreen, HasTheFortyFiveStatesNumberedInOrder) {
  // The count backs up the samples below, which skip most states and would miss one added after
  // the last.
  ASSERT_EQ(EnumValues<VuldoGameStartScreenV01>().size(), 45u);
  const struct {
    int Number;
    const char* Name;
  } cases[] = {
      {0, "Startup"},
      {1, "BlackBootstrap"},
      {11, "MainMenu"},
      {12, "Settings"},
      {18, "Questionnaire"},
      {27, "Attributes"},
      {33, "PrisonVision"},
      {36, "Gameplay"},
      {41, "RaceClassGuidancePage"},
      {44, "RaceTransitionToAttributes"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    EXPECT_EQ(EnumName(static_cast<VuldoGameStartScreenV01>(c.Number)), c.Name);
    EXPECT_EQ(TryParseEnum<VuldoGameStartScreenV01>(c.Name), static_cast<VuldoGameStartScreenV01>(c.Number));
  }
  // Numbering starts at 0, so 44 is the last state and 45 the first number refused.
  EXPECT_EQ(TryEnumFromNumber<VuldoGameStartScreenV01>(45), std::nullopt);
}

}  // namespace
}  // namespace vuldo
