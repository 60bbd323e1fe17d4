/*
 * Gives each creature at most one voice, held in a map by stable id. Playing asks the creature's
 * handle for its present state, decides whether a voice already there must yield, loads the clip
 * and starts the source. The stored handle is asked again by RefreshCreatureVoices, which sets
 * loudness and drops voices whose creature is gone, and by FollowCreatures, which moves the
 * sources. A voice that has played out stays in the map, so its source can be used again.
 */
#include "audio/runtime/creature_voices.h"

#include <algorithm>
#include <vector>

#include "audio/registry/creature_audio.h"
#include "base/error.h"
#include "base/text/strings.h"

namespace vuldo {
namespace {

namespace Creatures = VuldoOriginalCreatureAudioAuthorityV01;
using Voices = VuldoCreatureVoicesV01;

bool Alive(VuldoAiState state) {
  return state != VuldoAiState::Dead && state != VuldoAiState::CorpseOrRemnant &&
         state != VuldoAiState::Removed;
}

}  // namespace

Voices::VuldoCreatureVoicesV01(engine::Mixer& mixer, VuldoAudioClipRequestsV01& clips,
                               std::function<double()> unscaled_clock, VuldoOriginalSoundPlayerV01& sounds)
    : mixer_(mixer), clips_(clips), clock_(std::move(unscaled_clock)), sounds_(sounds) {}

Voices::~VuldoCreatureVoicesV01() { ClearCreatureVocalizations(); }

void Voices::Bind(std::shared_ptr<const VuldoOriginalAudioRegistryV01> registry) {
  ClearCreatureVocalizations();
  registry_ = std::move(registry);
}

// Refreshing with the last listener makes voices already playing take the new gain at once; it may
// also stop voices whose creature is gone.
void Voices::SetGain(float gain) {
  gain_ = std::clamp(gain, 0.0f, 1.0f);
  RefreshCreatureVoices(listener_);
}

const VuldoOriginalAudioRegistryV01& Voices::RequireRegistry() const {
  RequireOperation(registry_ != nullptr, "ORIGINAL_AUDIO_REGISTRY_REQUIRED");
  return *registry_;
}

void Voices::PlayCreatureVocalization(const VuldoCreatureHandleV01& actor, VuldoPoint2 listener, bool death) {
  const std::optional<VuldoCreatureVoiceSubjectV01> subject = actor ? actor() : std::nullopt;
  if (!subject || !subject->Active || IsBlank(subject->StableId)) return;
  if (!death && !Alive(subject->State)) return;
  // A death voice asked for while the creature's state is still a living one is ignored, so the
  // state has to change before the call.
  if (death && subject->State != VuldoAiState::Dead && subject->State != VuldoAiState::CorpseOrRemnant)
    return;
  const VuldoOriginalAudioRegistryV01& registry = RequireRegistry();
  // Comes before the lookup: if the stored handle now reports the creature dead, its living voice
  // is removed here and the death voice gets a new entry.
  RefreshCreatureVoices(listener);

  const std::string& id = subject->StableId;
  if (const auto found = voices_.find(id); found != voices_.end()) {
    CreatureVoice& voice = found->second;
    if (voice.Instance != subject->Instance) {
      // This erases the map entry, so `voice` must not be touched afterwards. The new object then
      // gets its own source and handle below.
      StopCreatureVocalization(id);
    } else if (voice.Death) {
      return;
    } else if (death) {
      voice.Source->Stop();
    } else if (voice.Source->IsPlaying() || Now() < voice.EndsAt) {
      return;
    }
  }

  const std::string_view file = Creatures::SourceFor(subject->TemplateId);
  const std::string& resource = registry.ResourceForSource(file);
  bool materializing = false;
  std::shared_ptr<engine::AudioClip> clip =
      clips_.LoadClip(resource, "CREATURE_VOCALIZATION:" + id, materializing);
  if (materializing || !clip) return;

  CreatureVoice& voice = voices_[id];
  // A reused entry keeps its source, handle and instance; only position, clip and loudness are set
  // anew.
  if (!voice.Source) {
    voice.Source = mixer_.CreateSource(engine::AudioBus::Effects);
    voice.Source->SetPositional(true);
    voice.Actor = actor;
    voice.Instance = subject->Instance;
  }
  voice.Source->SetPosition(subject->ScenePosition);
  voice.Death = death;
  // At least a millisecond, so that an empty clip still has an end after its start. The length
  // must be read before the clip is moved into the source.
  voice.EndsAt = Now() + std::max(clip->Length(), 0.001);
  voice.Source->SetClip(std::move(clip));
  voice.Source->SetLoop(false);
  voice.Source->SetVolume(gain_ * Creatures::DistanceGain(subject->Position, listener));
  voice.Source->Play();

  last_template_ = subject->TemplateId;
  last_source_ = file;
  last_event_ = (death ? "CREATURE_DEATH:" : "CREATURE_VOCALIZATION:") + id;
  ++play_count_;
}

// Makes no entry in the map, so clearing, refreshing and AnyBusy here don't reach this sound; the
// sound player owns it.
void Voices::PlayCreatureVocalization(const std::string& actor_template_id) {
  const VuldoOriginalAudioRegistryV01& registry = RequireRegistry();
  const std::string_view file = Creatures::SourceFor(actor_template_id);
  last_template_ = actor_template_id;
  last_source_ = file;
  sounds_.TryPlayTransientSound("CREATURE_VOCALIZATION:" + actor_template_id,
                                registry.ResourceForSource(file), 1);
}

// Does nothing without a registry, where playing would throw. If the file is already there, the
// clip is decoded now as well.
void Voices::PrepareCreatureVocalization(const std::string& actor_template_id) {
  if (!registry_) return;
  const std::optional<std::string_view> file = Creatures::TrySourceFor(actor_template_id);
  if (!file) return;
  bool materializing = false;
  (void)clips_.LoadClip(registry_->ResourceForSource(*file), "CREATURE_PREPARE:" + actor_template_id,
                        materializing);
}

void Voices::StopCreatureVocalization(const std::string& stable_id) {
  const auto found = voices_.find(stable_id);
  if (found == voices_.end()) return;
  found->second.Source->Stop();
  voices_.erase(found);
}

void Voices::ClearCreatureVocalizations() {
  for (auto& [id, voice] : voices_) voice.Source->Stop();
  voices_.clear();
}

void Voices::RefreshCreatureVoices(VuldoPoint2 listener) {
  listener_ = listener;
  std::vector<std::string> expired;
  for (auto& [id, voice] : voices_) {
    const std::optional<VuldoCreatureVoiceSubjectV01> subject = voice.Actor();
    // A death voice outlasts the dead and corpse states and ends with removal, whereas a living
    // voice ends as soon as the creature is not alive.
    const bool gone = !subject || !subject->Active || subject->Instance != voice.Instance ||
                      subject->State == VuldoAiState::Removed || (!voice.Death && !Alive(subject->State));
    if (gone)
      expired.push_back(id);
    else
      voice.Source->SetVolume(gain_ * Creatures::DistanceGain(subject->Position, listener));
  }
  // Erasing inside the loop above would invalidate its iterator, so the ids are gathered first.
  for (const std::string& id : expired) StopCreatureVocalization(id);
}

// A voice whose creature has gone keeps its last position until the next refresh removes it.
void Voices::FollowCreatures() {
  for (auto& [id, voice] : voices_)
    if (const std::optional<VuldoCreatureVoiceSubjectV01> subject = voice.Actor(); subject && subject->Active)
      voice.Source->SetPosition(subject->ScenePosition);
}

bool Voices::AnyBusy() const {
  return std::any_of(voices_.begin(), voices_.end(), [&](const auto& entry) {
    return entry.second.Source->IsPlaying() || Now() < entry.second.EndsAt;
  });
}

const engine::AudioSource* Voices::SourceOf(const std::string& stable_id) const {
  const auto found = voices_.find(stable_id);
  return found == voices_.end() ? nullptr : found->second.Source.get();
}

bool Voices::IsDeathVoice(const std::string& stable_id) const {
  const auto found = voices_.find(stable_id);
  return found != voices_.end() && found->second.Death;
}

}  // namespace vuldo
