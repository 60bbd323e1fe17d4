/*
 * Checks the values behind the HUD: bar lengths, fatigue figures, the registry of vital channels,
 * the player message queue and the projection that gathers game state for drawing. The bar,
 * fatigue and projection functions are pure, and the registry is checked through altered copies.
 * Only the queue carries state from call to call, so the order of the steps in its test matters.
 */
#include "classic_ui/hud/hud_projection.h"

#include <gtest/gtest.h>

#include "support/error_matchers.h"

namespace vuldo {
namespace {

TEST(HudBars, FillWithHalvesAwayFromZeroWithinTheExtent) {
  const struct {
    // A maximum or an extent of 0 fills nothing, and the result stays between 0 and the extent. 1
    // of 4 over 26 pixels is 6.5 and gives 7, where rounding halves to even would give 6.
    std::int32_t Current, Maximum, Extent, Filled;
  } cases[] = {{5, 0, 26, 0},   {5, 10, 0, 0}, {40, 20, 26, 26},
               {-3, 20, 26, 0}, {1, 4, 26, 7}, {10, 20, 26, 13}};
  for (const auto& c : cases)
    EXPECT_EQ(VuldoHudBarProjectionV02::FilledPixels(c.Current, c.Maximum, c.Extent), c.Filled)
        << c.Current << "/" << c.Maximum;
}

TEST(HudFatigue, ShowsStoredUnitsAsHundredths) {
  // 16384 stored units show as 100, so 2048 is 12.5 and rounds to 13; the negative value rounds
  // away from zero too, to −13.
  EXPECT_EQ(VuldoFatiguePresentationV01::ToDisplay(2048), 13);
  EXPECT_EQ(VuldoFatiguePresentationV01::ToDisplay(-2048), -13);
  EXPECT_EQ(VuldoFatiguePresentationV01::ToDisplay(16384), 100);
  EXPECT_EQ(VuldoFatiguePresentationV01::CurrentAndMaximum(8192, 16384), "50/100");
}

TEST(HudVitals, BindThreeDistinctBarsAndLetOnlyHealthKill) {
  EXPECT_NO_THROW(VuldoVitalChannelRegistryV03::Validate());
  EXPECT_EQ(VuldoVitalChannelRegistryV03::ById(VuldoVitalIdV03::Health).SourcePaletteIndex, 159);
  // This is a copy, and each case below alters a fresh copy of it, so that exactly one rule is
  // broken and the message can be tied to it.
  auto channels = VuldoVitalChannelRegistryV03::Channels();
  auto wrong_consumer = channels;
  wrong_consumer[1].Consumer = "MOVEMENT/ACTION";
  EXPECT_VULDO_ERROR(VuldoVitalChannelRegistryV03::Validate(wrong_consumer), ErrorKind::InvalidData,
                     "Death must consume only the canonical Health channel.");
  auto shared = channels;
  shared[2].HudBarRectangle = shared[0].HudBarRectangle;
  EXPECT_VULDO_ERROR(VuldoVitalChannelRegistryV03::Validate(shared), ErrorKind::InvalidData,
                     "HUD vital channels may not share a bar rectangle.");
  auto twice = channels;
  // The registry still has three entries, so it is the repeated id that is refused, not the count.
  twice[2].VitalId = VuldoVitalIdV03::Fatigue;
  EXPECT_VULDO_ERROR(VuldoVitalChannelRegistryV03::Validate(twice), ErrorKind::InvalidData,
                     "HUD vital registry must contain three unique semantic channels.");
}

// The type is the same for each message made here, so in the queue test the action id alone
// decides whether two messages collide.
VuldoPlayerMessageEventV03 Message(std::int64_t session, std::int64_t action, std::string text,
                                   std::int64_t expires) {
  VuldoPlayerMessageEventV03 message;
  message.OwningGameSessionGenerationId = session;
  message.OwningActionTransactionId = action;
  message.MessageType = VuldoPlayerMessageTypeV03::PlayerHit;
  message.Text = std::move(text);
  message.ExpirationTick = expires;
  return message;
}

TEST(PlayerMessages, AcceptOneMessageOfAnActionAndTypeUntilTheNextSession) {
  VuldoPlayerMessageQueueV03 queue;
  // The second argument is the current session; a message owned by another one is refused, and so
  // is blank text.
  EXPECT_FALSE(queue.TryEnqueue(Message(2, 0, "Hit", 10), 1));
  EXPECT_FALSE(queue.TryEnqueue(Message(1, 0, "  ", 10), 1));
  EXPECT_TRUE(queue.TryEnqueue(Message(1, 7, "Hit", 10), 1));
  EXPECT_FALSE(queue.TryEnqueue(Message(1, 7, "Hit again", 10), 1));
  // Action 0 is exempt from the one-message rule, so even two identical messages are both kept.
  EXPECT_TRUE(queue.TryEnqueue(Message(1, 0, "Same", 20), 1));
  EXPECT_TRUE(queue.TryEnqueue(Message(1, 0, "Same", 20), 1));
  // A message whose expiration tick equals the given tick goes, so the one for action 7 is dropped
  // and the two that run to 20 stay.
  queue.Expire(10);
  EXPECT_EQ(queue.Events().size(), 2u);
  // The queue remembers an accepted action after its message has expired; only the session reset
  // forgets it.
  EXPECT_FALSE(queue.TryEnqueue(Message(1, 7, "Hit", 30), 1));
  queue.ResetForSession();
  EXPECT_TRUE(queue.Events().empty());
  EXPECT_TRUE(queue.TryEnqueue(Message(1, 7, "Hit", 30), 1));
}

TEST(HudProjection, TakesTheVitalsTheWeaponAndTheSpellbook) {
  // All the figures differ, so two fields swapped in the projection would show.
  VuldoGlobalRpgStateV01 rpg;
  rpg.Health = 12;
  rpg.Derived.MaximumHealth = 30;
  rpg.Magicka = 4;
  rpg.Derived.MaximumMagicka = 9;
  rpg.FatigueStored = 100;
  rpg.Derived.MaximumFatigueStored = 200;
  rpg.Spellbook = {3, 1};
  VuldoPlayerStateV01 player;
  player.EquippedWeaponId = "DAGGER";
  player.WeaponState = VuldoWeaponState::ReadyIdle;
  const VuldoHudProjectionV01 projection =
      VuldoHudRuntimeV01::Project(rpg, player, VuldoHudProfileV01::ClassicEnhanced, {});
  // Fatigue is passed on in stored units, 100 of 200, and is not converted for display here.
  EXPECT_EQ(projection, (VuldoHudProjectionV01{12,
                                               30,
                                               4,
                                               9,
                                               100,
                                               200,
                                               "DAGGER",
                                               VuldoWeaponState::ReadyIdle,
                                               {3, 1},
                                               {},
                                               VuldoHudProfileV01::ClassicEnhanced}));
}

}  // namespace
}  // namespace vuldo
