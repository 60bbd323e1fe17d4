/*
 * Checks the audio registry's lookup and validation rules: music contexts, pregame cues, semantic
 * events, creature voices, door selectors and footsteps. Several tests walk a local table under
 * SCOPED_TRACE, so a failure names its row. The two validation tests build a fresh complete
 * registry for each row, break one thing in it and expect one exact error code; an unbroken
 * registry must then pass. The footstep test drives stateful objects, so the order of its calls is
 * part of what it checks.
 */
#include <functional>

#include <gtest/gtest.h>

#include "audio/registry/creature_audio.h"
#include "audio/registry/door_footsteps.h"
#include "audio/registry/music_context.h"
#include "audio/registry/pregame_audio.h"
#include "audio/registry/semantic_events.h"
#include "audio/registry_fixture.h"
#include "support/error_matchers.h"

namespace vuldo {
namespace {

using testing::CompleteRegistry;
using testing::CountRegistry;
using Weather = VuldoOriginalWeatherVisualV01;
namespace Context = VuldoOriginalAudioContextRuntimeV01;

// The defaults describe noon (720 minutes), clear weather and no combat, so a row states just what
// it changes. The location is fixed in P02; a test that needs another one overwrites it
// afterwards.
VuldoOriginalAudioContextV01 At(std::string family, std::string display = "", std::int64_t minutes = 720,
                                Weather weather = Weather::Clear, bool combat = false) {
  VuldoOriginalAudioContextV01 context;
  context.MapId = "STARTING_DUNGEON";
  context.MapFamily = std::move(family);
  context.DisplayName = std::move(display);
  context.LocationId = "VULDO-LOCATION-P02-S03";
  context.WorldMinutes = minutes;
  context.WeatherVisual = weather;
  context.HostileCombat = combat;
  return context;
}

// The rows pin the precedence: combat beats the palace, and night beats rain. Day runs from minute
// 360 up to but not including 1080. Minutes wrap around the day: -1 becomes 1439 and 1440 + 359
// becomes 359, both still night. Weather::None counts as clear, and an unknown family gives an
// empty context instead of an error.
TEST(MusicContextTest, ResolvesBySituationFirstMatchWins) {
  // The three bytes are an em dash in UTF-8, and the space after them ends the last hex escape.
  // The suffix is ignored when a service is recognised. What remains is trimmed and compared
  // without case, as " equip " shows, but it must match whole: "EQUIPMENT" finds nothing.
  const std::string dash = " \xE2\x80\x94 VULDO-LOCATION-P02-S03";
  const struct {
    VuldoOriginalAudioContextV01 Context;
    const char* Expected;
  } cases[] = {
      {At("LOCATION_OWNED_PALACE_INTERIOR", "", 720, Weather::Clear, true), "COMBAT"},
      {At("LOCATION_OWNED_PALACE_INTERIOR"), "PALACE"},
      {At("LOCATION_OWNED_SERVICE_INTERIOR", "MAGE" + dash), "MAGES_GUILD"},
      {At("LOCATION_OWNED_SERVICE_INTERIOR", " equip " + dash), "EQUIPMENT_STORE"},
      {At("LOCATION_OWNED_SERVICE_INTERIOR", "EQUIPMENT" + dash), ""},
      {At("LOCATION_OWNED_SERVICE_INTERIOR", "Tavern"), "TAVERN"},
      {At("FIXED_STORY_DUNGEON", "", 0), "DUNGEON_VARIANT_4"},
      {At("SETTLEMENT_TOWN", "", 360, Weather::Rain), "WEATHER_RAIN"},
      {At("SETTLEMENT_CITY", "", 720, Weather::SnowCoveredOvercast), "WEATHER_SNOW_COVERED_OVERCAST"},
      {At("WILDERNESS_COMPOSITION_BASE", "", 720, Weather::None), "WEATHER_CLEAR_DAY"},
      {At("SETTLEMENT_VILLAGE", "", 1080, Weather::Rain), "OUTDOOR_NIGHT"},
      {At("SETTLEMENT_VILLAGE", "", -1, Weather::Overcast), "OUTDOOR_NIGHT"},
      {At("SETTLEMENT_VILLAGE", "", 1440 + 359), "OUTDOOR_NIGHT"},
      {At("SOMETHING_ELSE"), ""},
  };
  for (const auto& c : cases) {
    // Family, display name and minutes together tell apart rows that share a family.
    SCOPED_TRACE(c.Context.MapFamily + " " + c.Context.DisplayName + " " +
                 std::to_string(c.Context.WorldMinutes));
    EXPECT_EQ(Context::ResolveMusicContext(c.Context), c.Expected);
  }
}

// Remainder 3 gives variant 4, so the variants count from one. The lower-case name must give the
// same number, which means that case is folded before hashing. A name of nothing but spaces counts
// as missing and is refused.
TEST(MusicContextTest, DungeonVariantIsStableAcrossCaseAndNeedsAMapId) {
  // FNV-1a of "STARTING_DUNGEON" is 0x17A51E00 = 396697088, and 396697088 mod 5 = 3.
  EXPECT_EQ(Context::StableDungeonVariant("STARTING_DUNGEON"), 4);
  EXPECT_EQ(Context::StableDungeonVariant("starting_dungeon"), 4);
  EXPECT_VULDO_ERROR(Context::StableDungeonVariant(" "), ErrorKind::Argument, "AUDIO_MAP_ID_REQUIRED");
}

// The family picks the jingle and the location can add to it: a P01 location appends "_SUNDRAL", a
// P02 location does not. Hamlets and wilderness have no jingle, which is reported as an empty
// string.
TEST(MusicContextTest, JinglesOnlyForSettlementsWithTheProvinceOneMark) {
  VuldoOriginalAudioContextV01 town = At("SETTLEMENT_TOWN");
  EXPECT_EQ(Context::ResolveSettlementJingleContext(town), "SETTLEMENT_TOWN");
  town.LocationId = "VULDO-LOCATION-P01-S32";
  EXPECT_EQ(Context::ResolveSettlementJingleContext(town), "SETTLEMENT_TOWN_SUNDRAL");
  EXPECT_EQ(Context::ResolveSettlementJingleContext(At("SETTLEMENT_HAMLET")), "");
  // The family is still a town here, so this shows that a jingle also needs a location.
  town.LocationId = "";
  EXPECT_EQ(Context::ResolveSettlementJingleContext(town), "");
  EXPECT_EQ(Context::ResolveSettlementJingleContext(At("WILDERNESS_COMPOSITION_BASE")), "");
}

// Several screens answer with one owner, so moving between them keeps the same cue. An empty owner
// means that no cue belongs to the screen. The last two rows cast bare numbers to the enum and
// expect that same empty answer, not an error.
TEST(PregameAudioTest, ScreensShareCuesAndTheMenuIsSilent) {
  namespace Pregame = VuldoOriginalPregameAudioAuthorityV01;
  using Screen = VuldoGameStartScreenV01;
  const struct {
    Screen State;
    const char* Owner;
  } cases[] = {
      {Screen::Startup, "PARCHMENT_INTRO"},
      {Screen::HistoricalScrollClose, "PARCHMENT_INTRO"},
      {Screen::MainMenu, ""},
      {Screen::Settings, ""},
      {Screen::NewGameStory, "NEW_GAME_STORY"},
      {Screen::ClassPath, "CHARACTER_AND_INVENTORY_SHEET"},
      {Screen::Questionnaire, "CHARACTER_AND_INVENTORY_SHEET"},
      {Screen::RaceMapSelect, "CHARACTER_AND_INVENTORY_SHEET"},
      {Screen::RaceTransitionToAttributes, "CHARACTER_AND_INVENTORY_SHEET"},
      {Screen::PrisonVision, "OPENING_ILVRA_VISION"},
      {Screen::PrisonVisionFadeToBlack, ""},
      {Screen::Transition, ""},
      {Screen::Gameplay, ""},
      {static_cast<Screen>(45), ""},
      {static_cast<Screen>(-1), ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.State));
    EXPECT_EQ(Pregame::CueFor(c.State).OwnerId, c.Owner);
  }
  EXPECT_TRUE(Pregame::CueFor(Screen::MainMenu).IsSilent());
  EXPECT_EQ(Pregame::CueFor(Screen::NewGameStory).SourceName, "EVLINTRO.XMI");
  EXPECT_EQ(Pregame::CueFor(Screen::Quote).ContextId, "PARCHMENT_INTRO");
}

// The rows separate a piece that is absent (MISSING) from one that is present with the wrong
// properties (INVALID). The story piece has its own codes: it needs a loop policy, and no music
// context may name its source.
TEST(PregameAudioTest, ValidatesTheFixedPregameMusic) {
  namespace Pregame = VuldoOriginalPregameAudioAuthorityV01;
  const struct {
    const char* Name;
    std::function<void(VuldoOriginalAudioRegistryV01&)> Break;
    const char* Code;
  } cases[] = {
      {"parchment is a quest piece",
       [](auto& r) { r.Assets[r.Assets.size() - 4].Disposition = VuldoAudioDispositionQuest; },
       "ORIGINAL_PREGAME_CONTEXT_AUDIO_INVALID:PARCHMENT_INTRO"},
      {"no sheet music",
       [](auto& r) { std::erase_if(r.Assets, [](auto& a) { return a.SourceName == "SHEET.XMI"; }); },
       "ORIGINAL_PREGAME_CONTEXT_AUDIO_MISSING:CHARACTER_AND_INVENTORY_SHEET"},
      {"a context names the story",
       [](auto& r) {
         // The story asset itself stays intact here; the added context that points at its source
         // is enough to fail.
         r.MusicContexts.push_back({"TAVERN", "EVLINTRO.XMI", "VuldoOriginalAudio/EVLINTRO"});
       },
       "ORIGINAL_PREGAME_STORY_AUDIO_INVALID"},
      {"story without loop",
       [](auto& r) {
         // The breaks by position rely on the fixture's asset order: the story is second from the
         // end, the parchment piece fourth from the end.
         auto& story = r.Assets[r.Assets.size() - 2];
         story.SourceLoopPolicy = VuldoAudioLoopPolicyNone;
       },
       "ORIGINAL_PREGAME_STORY_AUDIO_INVALID"},
      {"no story",
       [](auto& r) { std::erase_if(r.Assets, [](auto& a) { return a.SourceName == "EVLINTRO.XMI"; }); },
       "ORIGINAL_PREGAME_STORY_AUDIO_MISSING"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    VuldoOriginalAudioRegistryV01 registry = CompleteRegistry();
    // This is an ASSERT because a changed fixture order would make the breaks by position hit
    // another asset, and the codes expected below would then say nothing.
    ASSERT_EQ(registry.Assets[registry.Assets.size() - 4].SourceName, "PERCNTRO.XMI");
    c.Break(registry);
    EXPECT_VULDO_ERROR(Pregame::Validate(registry), ErrorKind::InvalidOperation, c.Code);
  }
  // The vision music is not required.
  EXPECT_NO_THROW(Pregame::Validate(CompleteRegistry()));
}

// An event may have a selector, a fallback source or a direct source, and the tables are separate:
// PLAYER_FOOTSTEP has a fallback but no selector, UI_CONFIRM the reverse. The Try lookups answer
// nullopt for an id they don't hold.
TEST(SemanticEventTest, TablesCompareIdsExactly) {
  namespace Events = VuldoOriginalAudioSemanticEventV01;
  EXPECT_EQ(Events::TrySelectorFor("DOOR_OPEN"), 6);
  EXPECT_EQ(Events::TrySelectorFor("door_open"), std::nullopt);
  EXPECT_EQ(Events::TrySelectorFor("PLAYER_FOOTSTEP"), std::nullopt);
  EXPECT_EQ(Events::TryFallbackSourceFor("PLAYER_FOOTSTEP"), "DIRTL.VOC");
  EXPECT_EQ(Events::TryFallbackSourceFor("UI_CONFIRM"), std::nullopt);
  EXPECT_EQ(Events::TrySelectorFor("SPELL_PROJECTILE_IMPACT"), Events::TrySelectorFor("EXPLOSION"));
  EXPECT_EQ(Events::DirectSourceFor("LEVEL_UP"), "FANFARE1.VOC");
  // DOOR_OPEN is a known event with a selector, yet it has no direct source, and this lookup
  // throws where the Try lookups return nullopt.
  EXPECT_VULDO_ERROR(Events::DirectSourceFor("DOOR_OPEN"), ErrorKind::InvalidOperation,
                     "ORIGINAL_AUDIO_DIRECT_EVENT_UNBOUND:DOOR_OPEN");
  // Door fallbacks are keyed by selector number, not by event id.
  EXPECT_EQ(Events::TryFallbackSourceForDoorSelector(14), "GRIND.VOC");
  EXPECT_EQ(Events::TryFallbackSourceForDoorSelector(7), std::nullopt);
}

// Each code names the event or actor that failed, so a row proves which check fired and not merely
// that one did. Missing assets and assets with a wrong disposition or channel get different codes.
TEST(SemanticEventTest, ValidationNeedsDirectSoundsSelectorsAndCreatureVoices) {
  namespace Events = VuldoOriginalAudioSemanticEventV01;
  // Builds a break that removes one source. The inner lambda copies the view because the parameter
  // is gone by the time Break runs; the text behind it is a string literal, which lives as long as
  // the program.
  const auto without = [](std::string_view source) {
    return [source](VuldoOriginalAudioRegistryV01& r) {
      std::erase_if(r.Assets, [&](const auto& a) { return a.SourceName == source; });
    };
  };
  const struct {
    const char* Name;
    std::function<void(VuldoOriginalAudioRegistryV01&)> Break;
    const char* Code;
  } cases[] = {
      {"no HALT", without("HALT.VOC"), "ORIGINAL_AUDIO_EVENT_ASSET_MISSING:CITIZEN_GUARD_RESPONSE"},
      {"quest FANFARE1",
       [](auto& r) {
         for (auto& a : r.Assets)
           if (a.SourceName == "FANFARE1.VOC") a.Disposition = VuldoAudioDispositionQuest;
       },
       "ORIGINAL_AUDIO_EVENT_ASSET_INVALID:LEVEL_UP"},
      {"no selector 25",
       [](auto& r) {
         // Losing the selector from the first table is enough to fail. The code ends with the
         // selector number, 25, which UI_CONFIRM needs.
         std::erase_if(r.SoundTables[0].Selectors, [](const auto& s) { return s.Selector == 25; });
       },
       "ORIGINAL_AUDIO_EVENT_SELECTOR_MISSING:UI_CONFIRM:25"},
      {"no goblin voice", without("LICH.VOC"),
       "ORIGINAL_CREATURE_AUDIO_ASSET_MISSING:VULDO-ACTOR-GOBLIN-V01"},
      {"rat voice is music",
       [](auto& r) {
         // The voice still exists under its name; the wrong channel alone makes it INVALID.
         for (auto& a : r.Assets)
           if (a.SourceName == "RATS.VOC") a.Channel = VuldoAudioChannelMusic;
       },
       "ORIGINAL_CREATURE_AUDIO_ASSET_INVALID:VULDO-ACTOR-RAT-V01"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    VuldoOriginalAudioRegistryV01 registry = CompleteRegistry();
    c.Break(registry);
    EXPECT_VULDO_ERROR(Events::Validate(registry), ErrorKind::InvalidOperation, c.Code);
  }
  // Fallback sources are not validated: the fixture has no "SLOWBALL.VOC".
  EXPECT_NO_THROW(Events::Validate(CompleteRegistry()));
}

// Distances are counted in cells of 128 units, with a cell along x counting double. The expected
// gains fit (127 - 8d) / 127, where d is the larger distance plus a quarter of the smaller, in
// whole numbers. At d = 15 that is 7 / 127. At d = 16 it would fall to -1, and 20 / 127 is
// expected instead, so a source slightly farther away is louder. {127, 127} is still the
// listener's own cell and plays in full.
TEST(CreatureAudioTest, DistanceGainWrapsAtEightBits) {
  namespace Creatures = VuldoOriginalCreatureAudioAuthorityV01;
  const struct {
    VuldoPoint2 Source;
    float Gain;
  } cases[] = {
      {{0, 0}, 1.0f},
      {{127, 127}, 1.0f},
      {{0, 15 * 128}, 7.0f / 127},
      {{0, 16 * 128}, 20.0f / 127},
      {{8 * 128, 0}, 20.0f / 127},
      {{64 * 128, 0}, 20.0f / 127},
      {{128, 0}, 111.0f / 127},
      // dx = 2 and dy = 4: d = 4 + 2 / 4 = 4.
      {{128, 4 * 128}, 95.0f / 127},
      // One cell west: the listener's cell 10 against 9, dx = -2.
      {{9 * 128, 0}, 111.0f / 127},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Source.X);
    // The listener stands at the origin except for the row whose X is 9 * 128, which is recognised
    // by that value. A new row with the same X would get the moved listener too.
    const VuldoPoint2 listener = c.Source.X == 9 * 128 ? VuldoPoint2{10 * 128, 0} : VuldoPoint2{0, 0};
    EXPECT_FLOAT_EQ(Creatures::DistanceGain(c.Source, listener), c.Gain);
  }
}

// Covers lookup by actor, the roll that decides a living voice and the state changes that count as
// a death. An actor without a binding gives nullopt from the Try lookup and an error naming the
// actor from the other.
TEST(CreatureAudioTest, VoicesRollsAndDeaths) {
  namespace Creatures = VuldoOriginalCreatureAudioAuthorityV01;
  EXPECT_EQ(Creatures::Bindings().size(), 24u);
  EXPECT_EQ(Creatures::SourceFor("VULDO-ACTOR-SPIDER-V01"), "SKELETON.VOC");
  EXPECT_EQ(Creatures::TrySourceFor("VULDO-ACTOR-GUARD-V01"), std::nullopt);
  EXPECT_VULDO_ERROR(Creatures::SourceFor("VULDO-ACTOR-GUARD-V01"), ErrorKind::InvalidOperation,
                     "ORIGINAL_CREATURE_AUDIO_ACTOR_UNBOUND:VULDO-ACTOR-GUARD-V01");
  // The limit is inclusive: 2000 still voices and 2001 does not.
  EXPECT_TRUE(Creatures::EmitsOnSourceActorUpdate(2000));
  EXPECT_FALSE(Creatures::EmitsOnSourceActorUpdate(2001));
  using S = VuldoAiState;
  // A death sounds when a living state turns into Dead or CorpseOrRemnant. A creature already a
  // corpse or removed must not sound again, and going straight to Removed is silent.
  EXPECT_TRUE(Creatures::EmitsOnSourceRemovalTransition(S::Pain, S::Dead));
  EXPECT_TRUE(Creatures::EmitsOnSourceRemovalTransition(S::Pursue, S::CorpseOrRemnant));
  EXPECT_FALSE(Creatures::EmitsOnSourceRemovalTransition(S::CorpseOrRemnant, S::Dead));
  EXPECT_FALSE(Creatures::EmitsOnSourceRemovalTransition(S::Removed, S::CorpseOrRemnant));
  EXPECT_FALSE(Creatures::EmitsOnSourceRemovalTransition(S::Pain, S::Removed));
}

// The first four words differ in bits 6 and 7 alone, and 0x12C0 answers like 0x00C0 although
// higher bits are set. A closing door sounds either while it moves or when it is shut; no row has
// both. The last two rows also show that an upper-case prefix and spaces around the digits are
// accepted.
TEST(DoorAudioTest, SubtypesPickOpenAndCloseSelectors) {
  namespace Doors = VuldoOriginalDoorAudioAuthorityV01;
  const struct {
    const char* Word;
    // An empty optional means that this moment of the door has no sound.
    std::optional<std::int32_t> Open, Motion, Terminal;
  } cases[] = {
      {"0x0040", 14, 14, std::nullopt},
      {"0x0000", 6, std::nullopt, 5},
      {"0x0080", 15, 15, std::nullopt},
      {"0X00C0", std::nullopt, std::nullopt, std::nullopt},
      {"0x 12C0 ", std::nullopt, std::nullopt, std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Word);
    EXPECT_EQ(Doors::OpenSelector(c.Word), c.Open);
    EXPECT_EQ(Doors::ClosingMotionSelector(c.Word), c.Motion);
    EXPECT_EQ(Doors::ClosedTerminalSelector(c.Word), c.Terminal);
  }
  // The largest word that fits sixteen bits is accepted; 0x10000, one more, heads the refused list
  // below.
  EXPECT_EQ(Doors::ParseSourceWord("0xFFFF"), 65535);
  // The others fail for a missing prefix, missing digits, a sign or a character that is not
  // hexadecimal. The error repeats the text as given, so for the empty word the code ends at its
  // colon.
  for (const char* bad : {"0x10000", "40", "", "0x", "0x-1", "0xG0"}) {
    SCOPED_TRACE(bad);
    EXPECT_VULDO_ERROR(Doors::ParseSourceWord(bad), ErrorKind::InvalidOperation,
                       std::string("ORIGINAL_DOOR_AUDIO_SOURCE_WORD_INVALID:") + bad);
  }
}

// The first call sets the starting point and makes no step. A step comes once the distance from
// that point passes 70, and the point then moves to where the step was made.
TEST(FootstepTest, StepsByDistanceAndRearmsOnANewLevel) {
  VuldoOriginalFootstepRuntimeV01 steps;
  EXPECT_FALSE(steps.Project("M", "L1", {0, 0}, true));
  // At 70 no step is made and the point stays at 0. Had it moved, the next call at 71 would
  // measure a distance of 1 and fail.
  EXPECT_FALSE(steps.Project("M", "L1", {70, 0}, true));
  EXPECT_TRUE(steps.Project("M", "L1", {71, 0}, true));
  EXPECT_EQ(steps.SourceBobIndex(), 1);
  // Movement that does not count keeps the old point, so the distance still counts afterwards.
  EXPECT_FALSE(steps.Project("M", "L1", {131, 60}, false));
  // The last step was at {71, 0}, so this is 60 units along each axis. Neither passes 70 alone;
  // the two must be combined.
  EXPECT_TRUE(steps.Project("M", "L1", {131, 60}, true));
  // The new level takes this position as its starting point, so the huge jump is not a step and
  // the count stays at 2.
  EXPECT_FALSE(steps.Project("M", "L2", {5000, 5000}, true));
  EXPECT_EQ(steps.EmissionCount(), 2);
  EXPECT_VULDO_ERROR(steps.Project("M", " ", {0, 0}, true), ErrorKind::Argument,
                     "ORIGINAL_FOOTSTEP_MAP_LEVEL_REQUIRED");

  VuldoOriginalFootstepRuntimeV01 runner;
  runner.Project("M", "L1", {0, 0}, true);
  // Each position lies exactly 71 units past the last step, so every call steps. The bob index
  // runs from 1 to 7 and returns to 0 on the eighth.
  for (int i = 1; i <= 8; ++i) {
    EXPECT_TRUE(runner.Project("M", "L1", {i * 71, 0}, true));
    EXPECT_EQ(runner.SourceBobIndex(), i % 8);
  }
  // Reset must forget the starting point as well as the count: measured from the last step at 568,
  // the position 5000 would otherwise be a step.
  runner.Reset();
  EXPECT_EQ(runner.EmissionCount(), 0);
  EXPECT_FALSE(runner.Project("M", "L1", {5000, 0}, true));
}

}  // namespace
}  // namespace vuldo
