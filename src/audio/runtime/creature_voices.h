// Creature voices: one positional source a creature, panned by its direction from the listener and as loud
// as the classic distance rule says (the mixer itself never attenuates by distance).
//
// A living creature's voice does not interrupt itself; its death cuts it and plays the death voice, which
// nothing replaces and which lasts while the creature lies dead, until it is removed. A voice whose creature
// is gone, removed or (living) dead stops on the next refresh. A voice whose clip is still being made is not
// queued: the creature simply stays silent this time. Main thread.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "audio/registry/audio_registry.h"
#include "audio/runtime/clip_requests.h"
#include "audio/runtime/sound_player.h"
#include "base/geometry/point2.h"
#include "engine/mixer/mixer.h"
#include "rules/combat/actor_state.h"

namespace vuldo {

// What the voices need of a creature now.
struct VuldoCreatureVoiceSubjectV01 {
  std::string StableId;
  // The scene object that stands for it; a new object under the same stable id is a new creature.
  std::uint64_t Instance = 0;
  std::string TemplateId;
  VuldoAiState State = VuldoAiState::DormantOrIdle;
  // Classic world units, for the distance rule.
  VuldoPoint2 Position;
  // Where its source stands in the scene.
  engine::Vec3 ScenePosition{};
  // Active and enabled in the scene.
  bool Active = true;
};
// A creature as it is now; nothing once it is gone.
using VuldoCreatureHandleV01 = std::function<std::optional<VuldoCreatureVoiceSubjectV01>()>;

class VuldoCreatureVoicesV01 {
 public:
  VuldoCreatureVoicesV01(engine::Mixer& mixer, VuldoAudioClipRequestsV01& clips,
                         std::function<double()> unscaled_clock, VuldoOriginalSoundPlayerV01& sounds);
  ~VuldoCreatureVoicesV01();

  void Bind(std::shared_ptr<const VuldoOriginalAudioRegistryV01> registry);
  void SetGain(float gain);

  // Voices a creature at `listener` (classic units).
  void PlayCreatureVocalization(const VuldoCreatureHandleV01& actor, VuldoPoint2 listener, bool death);
  // The template's voice as a plain transient sound.
  void PlayCreatureVocalization(const std::string& actor_template_id);
  // Starts making the template's clip, if it has one.
  void PrepareCreatureVocalization(const std::string& actor_template_id);
  void StopCreatureVocalization(const std::string& stable_id);
  void ClearCreatureVocalizations();
  // Sets every voice's loudness for the listener and stops the voices whose creature is gone.
  void RefreshCreatureVoices(VuldoPoint2 listener);
  // After the frame: the sources follow their creatures.
  void FollowCreatures();

  bool AnyBusy() const;
  std::size_t Count() const { return voices_.size(); }
  VuldoPoint2 Listener() const { return listener_; }
  const std::string& LastCreatureActorTemplateId() const { return last_template_; }
  const std::string& LastCreatureSourceName() const { return last_source_; }
  const std::string& LastSoundEventId() const { return last_event_; }
  std::int32_t PlayCount() const { return play_count_; }
  // The voice of a creature, for the tests: its source, and whether it is a death voice.
  const engine::AudioSource* SourceOf(const std::string& stable_id) const;
  bool IsDeathVoice(const std::string& stable_id) const;

 private:
  struct CreatureVoice {
    VuldoCreatureHandleV01 Actor;
    std::uint64_t Instance = 0;
    std::shared_ptr<engine::AudioSource> Source;
    bool Death = false;
    double EndsAt = 0;
  };

  const VuldoOriginalAudioRegistryV01& RequireRegistry() const;
  double Now() const { return clock_ ? clock_() : 0.0; }

  engine::Mixer& mixer_;
  VuldoAudioClipRequestsV01& clips_;
  std::function<double()> clock_;
  VuldoOriginalSoundPlayerV01& sounds_;
  std::shared_ptr<const VuldoOriginalAudioRegistryV01> registry_;
  float gain_ = 1;
  std::map<std::string, CreatureVoice> voices_;
  VuldoPoint2 listener_;
  std::string last_template_;
  std::string last_source_;
  std::string last_event_;
  std::int32_t play_count_ = 0;
};

}  // namespace vuldo
