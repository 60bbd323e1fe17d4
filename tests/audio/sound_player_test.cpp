/*
 * Tests the sound player against a real mixer and clip cache, with the clock, map family and snow
 * flag under the test's control. A Rig binds the fixture's registry, and a test then projects a
 * level's sound table, fires events, enters cells or walks, and reads back the play count and the
 * last resource or event id. The tables decide which selectors can sound, so most steps depend on
 * the table projected before them.
 */
#include "audio/runtime/sound_player.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "audio/registry_fixture.h"
#include "support/error_matchers.h"

namespace vuldo {
namespace {

using Clip = engine::AudioClip;

// A sound player over the fixture's registry and two snow steps; every sound a shipped 0.1 s clip.
struct Rig {
  // Member order matters: the player is given pointers to the mixer and the requests, and the
  // requests are built on the cache. Player stays last so that it is built after them and
  // destroyed before them.
  engine::Mixer Mixer;
  VuldoAudioClipCacheV01 Cache{[](const std::string& name) {
    return std::make_shared<Clip>(name, 1, 11025, std::vector<std::int16_t>(1102, 1000));
  }};
  VuldoAudioClipRequestsV01 Requests{Cache};
  // The hooks read this field and the next two at the time of the call, so a test can change them
  // on a live player.
  double Clock = 10;
  std::string Family = "FIXED_STORY_DUNGEON";
  bool Snow = false;
  std::vector<std::string> Prewarmed;
  VuldoOriginalSoundPlayerV01 Player{
      {.Mixer = &Mixer,
       .Clips = &Requests,
       .UnscaledClock = [this] { return Clock; },
       .ContextMapFamily = [this] { return Family; },
       .SnowExterior = [this] { return Snow; },
       .QueuePrewarm = [this](const std::string& r) { Prewarmed.push_back(r); }}};

  Rig() {
    VuldoOriginalAudioRegistryV01 registry = testing::CompleteRegistry();
    // The fixture has no snow steps, so they are added before the registry is moved into the
    // shared pointer that Bind receives.
    registry.Assets.push_back(testing::SoundAsset("SNOWL.VOC"));
    registry.Assets.push_back(testing::SoundAsset("SNOWR.VOC"));
    Player.Bind(std::make_shared<VuldoOriginalAudioRegistryV01>(std::move(registry)));
  }
};

TEST(SoundPlayerTest, EventsPlayTheTablesSoundOrTheirOwnFile) {
  Rig rig;
  EXPECT_TRUE(rig.Player.PlaySemanticEvent("DOOR_OPEN"));
  EXPECT_EQ(rig.Player.LastResolvedSoundResource(), "VuldoOriginalAudio/OPENDOOR");
  EXPECT_TRUE(rig.Player.PlaySemanticEvent("LEVEL_UP"));
  EXPECT_EQ(rig.Player.LastResolvedSoundResource(), "VuldoOriginalAudio/FANFARE1");

  // A level whose table lacks the door's selector 6 plays nothing; the direct file still plays.
  EXPECT_TRUE(rig.Player.TryProjectSoundTable("TOWN", "LEVEL_01", "OTHER.INF"));
  // The table named in the call is used even though the registry has no map binding for "TOWN".
  EXPECT_EQ(rig.Player.ActiveSoundTableSourceInf(), "OTHER.INF");
  // The only row of OTHER.INF is selector 3, so a door event finds no sound. That is an ordinary
  // false, not an error.
  EXPECT_FALSE(rig.Player.PlaySemanticEvent("DOOR_OPEN"));
  EXPECT_FALSE(rig.Player.PlayDoorOpen("0xB000"));
  EXPECT_TRUE(rig.Player.PlaySemanticEvent("LEVEL_UP"));
  // One door and two level-up sounds; the two refused calls are not counted.
  EXPECT_EQ(rig.Player.SoundPlayCount(), 3);

  // With no table named, the map binding leads this level to START.INF, which brings the door
  // selectors back.
  EXPECT_TRUE(rig.Player.TryProjectSoundTable("STARTING_DUNGEON", "LEVEL_01"));
  EXPECT_EQ(rig.Player.ActiveSoundTableSourceInf(), "START.INF");
  EXPECT_FALSE(rig.Prewarmed.empty());
  EXPECT_TRUE(rig.Player.PlayDoorClose("0xB000"));
  EXPECT_EQ(rig.Player.LastSoundEventId(), "DOOR_CLOSE");
  // An event name the player does not know raises an error, unlike a known event whose selector
  // the table lacks.
  EXPECT_VULDO_ERROR(rig.Player.PlaySemanticEvent("NO_SUCH_EVENT"), ErrorKind::InvalidOperation,
                     "ORIGINAL_AUDIO_SEMANTIC_EVENT_UNBOUND:NO_SUCH_EVENT");
  EXPECT_VULDO_ERROR(rig.Player.ProjectSoundTable("TOWN", "LEVEL_02"), ErrorKind::InvalidOperation,
                     "ORIGINAL_AUDIO_MAP_SOUND_TABLE_UNBOUND:TOWN:LEVEL_02");
}

TEST(SoundPlayerTest, ACellSoundsWhenItIsEntered) {
  Rig rig;
  rig.Player.ProjectSoundTable("STARTING_DUNGEON", "LEVEL_01");
  // B and A sit on the entered cell with selectors 2 and 4, which START.INF holds. C has no
  // selector, D is on another level, E is on another cell, and selector 99 of F is in no row, so
  // two sounds are due.
  const std::vector<VuldoSoundTriggerAnchorV01> anchors = {
      {"B", "LEVEL_01", 4, 5, 2}, {"A", "LEVEL_01", 4, 5, 4}, {"C", "LEVEL_01", 4, 5, std::nullopt},
      {"D", "LEVEL_02", 4, 5, 2}, {"E", "LEVEL_01", 4, 6, 2}, {"F", "LEVEL_01", 4, 5, 99}};
  EXPECT_TRUE(rig.Player.EnterCell("STARTING_DUNGEON", "LEVEL_01", 4, 5, anchors));
  EXPECT_EQ(rig.Player.SoundPlayCount(), 2);
  // B sounds last although it is listed before A, so the list's order does not decide. The event
  // id joins the map, the anchor and the selector.
  EXPECT_EQ(rig.Player.LastSoundEventId(), "VULDO-SOUND:STARTING_DUNGEON:B:2");
  // Entering the cell the player already stands in still returns true but plays nothing again.
  EXPECT_TRUE(rig.Player.EnterCell("STARTING_DUNGEON", "LEVEL_01", 4, 5, anchors));
  EXPECT_EQ(rig.Player.SoundPlayCount(), 2);
  // Moving to another cell, here without anchors, arms the first one again, and the return adds
  // two plays: 2 + 2 = 4.
  rig.Player.EnterCell("STARTING_DUNGEON", "LEVEL_01", 4, 6, {});
  rig.Player.EnterCell("STARTING_DUNGEON", "LEVEL_01", 4, 5, anchors);
  EXPECT_EQ(rig.Player.SoundPlayCount(), 4);
}

TEST(SoundPlayerTest, OutdoorStepsAlternateAtTheFootstepsVolume) {
  Rig rig;
  rig.Family = "SETTLEMENT_TOWN";
  rig.Snow = true;
  rig.Player.SetFootstepsVolume(1);
  std::vector<std::string> steps;
  VuldoPoint2 at{0, 0};
  rig.Player.ProjectFootstep("TOWN", "LEVEL_01", at, true);  // arriving never sounds
  for (int step = 0; step < 4; ++step) {
    at.X += 80;
    // Half a second is just over the 0.48 s minimum between steps, so all four steps sound and the
    // feet alternate, starting with the left.
    rig.Clock += 0.5;
    if (rig.Player.ProjectFootstep("TOWN", "LEVEL_01", at, true))
      steps.push_back(rig.Player.LastResolvedSoundResource());
  }
  EXPECT_EQ(steps, (std::vector<std::string>{"VuldoOriginalAudio/SNOWL", "VuldoOriginalAudio/SNOWR",
                                             "VuldoOriginalAudio/SNOWL", "VuldoOriginalAudio/SNOWR"}));
  EXPECT_FLOAT_EQ(rig.Player.OutdoorFootstepVolumeScale(), 0.4f);

  // Closer than 0.48 s: the step is lost.
  at.X += 80;
  rig.Clock += 0.3;
  EXPECT_FALSE(rig.Player.ProjectFootstep("TOWN", "LEVEL_01", at, true));
  // Footsteps volume 0: nothing sounds and the interval clock stays.
  rig.Player.SetFootstepsVolume(0);
  at.X += 80;
  rig.Clock += 0.5;
  EXPECT_FALSE(rig.Player.ProjectFootstep("TOWN", "LEVEL_01", at, true));
  rig.Player.SetFootstepsVolume(0.5f);
  at.X += 80;
  // The last step to sound was at clock 12.0 and this one comes at 12.81. Had the muted step at
  // 12.8 restarted the interval, only 0.01 s would have passed and this step would be refused.
  rig.Clock += 0.01;
  EXPECT_TRUE(rig.Player.ProjectFootstep("TOWN", "LEVEL_01", at, true));
}

TEST(SoundPlayerTest, RefusesWorkWithoutARegistry) {
  engine::Mixer mixer;
  VuldoAudioClipCacheV01 cache;
  VuldoAudioClipRequestsV01 requests(cache);
  // Bind is not called here, so the event must fail on the missing registry before a clip or the
  // mixer matters.
  VuldoOriginalSoundPlayerV01 player({.Mixer = &mixer, .Clips = &requests});
  EXPECT_VULDO_ERROR(player.PlaySemanticEvent("PLAYER_HIT"), ErrorKind::InvalidOperation,
                     "ORIGINAL_AUDIO_REGISTRY_REQUIRED");
}

}  // namespace
}  // namespace vuldo
