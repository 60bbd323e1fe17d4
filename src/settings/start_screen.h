// The shell's screen states, from start-up through character creation to play.
//
// The numbers are fixed: the pregame music and sound cues are chosen by them.
#pragma once

#include <cstdint>

#include "base/containers/enum_names.h"

namespace vuldo {

// Stored as 32-bit numbers with every value written out, so inserting a line does not shift the
// others. A new state should take the next free number, 45, instead of reusing or renumbering one.
// The audio driver treats `Settings` and `Gameplay` apart and looks up a pregame cue for every
// other state, so a new state has to be considered there as well.
enum class VuldoGameStartScreenV01 : std::int32_t {
  Startup = 0,
  BlackBootstrap = 1,
  OpeningAnimation = 2,
  OpeningFadeToBlack = 3,
  TitleFadeIn = 4,
  TitleHold = 5,
  TitleFadeToBlack = 6,
  Quote = 7,
  HistoricalScrollOpen = 8,
  HistoricalPageSequence = 9,
  HistoricalScrollClose = 10,
  MainMenu = 11,
  Settings = 12,
  NewGameScrollOpen = 13,
  NewGameStory = 14,
  NewGameScrollClose = 15,
  ClassPath = 16,
  QuestionnaireInstructions = 17,
  Questionnaire = 18,
  QuestionnaireResult = 19,
  DirectClass = 20,
  ClassConfirmation = 21,
  Name = 22,
  Sex = 23,
  Race = 24,
  ProvinceConfirmation = 25,
  RaceNarrative = 26,
  Attributes = 27,
  BonusPointAllocation = 28,
  StatisticsChoice = 29,
  AppearanceInstructions = 30,
  Portrait = 31,
  Confirmation = 32,
  PrisonVision = 33,
  PrisonVisionFadeToBlack = 34,
  Transition = 35,
  Gameplay = 36,
  // The numbers from here on come after `Gameplay`, yet these are not states of play. Number order
  // is therefore not screen order, and a test such as "less than Gameplay" would miss them.
  RaceMapSelect = 37,
  RaceProvinceInformation = 38,
  RaceProvinceConfirmation = 39,
  RaceLorePage = 40,
  RaceClassGuidancePage = 41,
  RaceFinalMessage = 42,
  RaceCommit = 43,
  RaceTransitionToAttributes = 44,
};
// The names are repeated by hand in number order, so a state added above must be added here too.
VULDO_ENUM(VuldoGameStartScreenV01, Startup, BlackBootstrap, OpeningAnimation, OpeningFadeToBlack,
           TitleFadeIn, TitleHold, TitleFadeToBlack, Quote, HistoricalScrollOpen, HistoricalPageSequence,
           HistoricalScrollClose, MainMenu, Settings, NewGameScrollOpen, NewGameStory, NewGameScrollClose,
           ClassPath, QuestionnaireInstructions, Questionnaire, QuestionnaireResult, DirectClass,
           ClassConfirmation, Name, Sex, Race, ProvinceConfirmation, RaceNarrative, Attributes,
           BonusPointAllocation, StatisticsChoice, AppearanceInstructions, Portrait, Confirmation,
           PrisonVision, PrisonVisionFadeToBlack, Transition, Gameplay, RaceMapSelect,
           RaceProvinceInformation, RaceProvinceConfirmation, RaceLorePage, RaceClassGuidancePage,
           RaceFinalMessage, RaceCommit, RaceTransitionToAttributes)

}  // namespace vuldo
