// The sound player: short sounds by meaning, by cell, by door and by step, on one sound source.
//
// The current map level's sound table (its INF file's sound list) is bound by projecting the level; while a
// table is bound, an event with a selector plays that table's sound, and a table without the selector plays
// nothing. Without a table an event plays its fixed fallback file. Events without a selector play their own
// file everywhere. Sounds overlap as one-shots.
//
// A sound whose clip is still being made waits and plays once its clip exists; a combat sound that could not
// play within 0.1 s is dropped instead. Two requests of one event and resource wait as one. A cell sounds
// when it is entered, not while the player stands in it. Steps sound by distance walked, at most one every
// 0.48 s; outdoors they alternate left and right at the footsteps volume (× 0.4).
//
// Failures of lookups reach the caller; a clip that cannot be made is logged once and does not play. Main
// thread.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "audio/registry/audio_registry.h"
#include "audio/registry/door_footsteps.h"
#include "audio/runtime/clip_requests.h"
#include "engine/mixer/mixer.h"

namespace vuldo {

// A cell trigger of a map: the anchor and the selector it sounds in the level's table.
struct VuldoSoundTriggerAnchorV01 {
  std::string AnchorId;
  std::string LevelId;
  std::int32_t X = 0;
  std::int32_t Y = 0;
  std::optional<std::int32_t> SourceTriggerCallbackBSelector;
};

struct VuldoSoundPlayerServicesV01 {
  engine::Mixer* Mixer = nullptr;
  VuldoAudioClipRequestsV01* Clips = nullptr;
  // The engine's unscaled game time, in seconds.
  std::function<double()> UnscaledClock;
  // The map family of the last audio context, and whether that exterior lies under snow.
  std::function<std::string()> ContextMapFamily;
  std::function<bool()> SnowExterior;
  // Prewarms a sound resource (door and combat selectors of a new table).
  std::function<void(const std::string& resource)> QueuePrewarm;
};

class VuldoOriginalSoundPlayerV01 {
 public:
  struct PendingSoundRequest {
    std::string EventId;
    std::string Resource;
    std::string Diagnostic;
    // The event id, a line feed and the resource.
    std::string Identity;
    float VolumeScale = 1;
    double RequestedAt = 0;
  };

  static constexpr float OutdoorFootstepMaxVolumeScale = 0.4f;
  static constexpr double FootstepMinIntervalSeconds = 0.48;
  // A combat sound that has waited longer than this is dropped.
  static constexpr double CombatSoundMaximumWaitSeconds = 0.1;
  // The realtime combat events, in their prewarm order.
  static const std::vector<std::string_view>& CombatEvents();

  explicit VuldoOriginalSoundPlayerV01(VuldoSoundPlayerServicesV01 services);
  ~VuldoOriginalSoundPlayerV01();

  // The registry that later calls use; null unbinds. The retry of an unfound table starts again.
  void Bind(std::shared_ptr<const VuldoOriginalAudioRegistryV01> registry);
  void SetGain(float gain);
  // The footsteps setting, 0 to 1.
  void SetFootstepsVolume(float setting);

  // True when a table is bound for the level.
  bool TryProjectSoundTable(const std::string& map_id, const std::string& level_id,
                            const std::string& source_info_name = {});
  // Invalid operation "ORIGINAL_AUDIO_MAP_SOUND_TABLE_UNBOUND:<map>:<level>" when none is found.
  void ProjectSoundTable(const std::string& map_id, const std::string& level_id);
  // False only while the registry's cell sounds are still being built; the caller asks again.
  bool EnterCell(const std::string& map_id, const std::string& level_id, std::int32_t x, std::int32_t y,
                 const std::vector<VuldoSoundTriggerAnchorV01>& source_triggers = {});
  bool PlaySemanticEvent(const std::string& event_id);
  bool PlayDoorOpen(std::string_view original_source_word);
  bool PlayDoorClose(std::string_view original_source_word);
  bool ProjectFootstep(const std::string& map_id, const std::string& level_id, VuldoPoint2 current,
                       bool ordinary_ground_movement);
  bool ProjectSwimming(const std::string& map_id, const std::string& level_id, VuldoPoint2 current,
                       bool swimming);
  // Plays a resource as a transient sound; true when it plays or waits for its clip.
  bool TryPlayTransientSound(const std::string& event_id, const std::string& resource, float volume_scale);

  // The frame's steps: the retry of an unfound table, then the waiting sounds.
  void RetrySoundTable();
  void PumpPendingSounds();

  // Stops the sounds and forgets the cell, the waiting sounds and the steps; the table stays.
  void ClearTransient();
  // Also forgets the table.
  void ResetTable();
  bool TransientSoundIsBusy() const;

  const std::string& ActiveSoundTableMapId() const { return active_map_id_; }
  const std::string& ActiveSoundTableLevelId() const { return active_level_id_; }
  const std::string& ActiveSourceInfoName() const { return active_source_info_name_; }
  // The bound table's INF name; empty when none is bound.
  const std::string& ActiveSoundTableSourceInf() const { return active_table_inf_; }
  const std::string& LastSoundEventId() const { return last_event_id_; }
  const std::string& LastResolvedSoundResource() const { return last_resource_; }
  std::int32_t SoundPlayCount() const { return play_count_; }
  std::size_t PendingSoundCount() const { return pending_.size(); }
  float OutdoorFootstepVolumeScale() const { return outdoor_scale_; }
  const VuldoOriginalFootstepRuntimeV01& Footsteps() const { return footsteps_; }
  const VuldoOriginalFootstepRuntimeV01& Swimming() const { return swimming_; }

  static bool IsRealtimeCombatSound(std::string_view event_id);

 private:
  const VuldoOriginalAudioRegistryV01& RequireRegistry() const;
  std::optional<std::string> TryResourceForActiveSelector(std::int32_t selector) const;
  std::optional<std::string> TryResourceForSource(std::string_view source_name) const;
  bool PlaySourceSelector(const std::string& event_id, std::int32_t selector);
  bool PlayDoor(const std::string& event_id, std::optional<std::int32_t> selector);
  void CommitTransientSound(const std::string& event_id, std::shared_ptr<engine::AudioClip> clip,
                            float volume_scale);
  double Now() const { return services_.UnscaledClock ? services_.UnscaledClock() : 0.0; }

  VuldoSoundPlayerServicesV01 services_;
  std::shared_ptr<const VuldoOriginalAudioRegistryV01> registry_;
  std::shared_ptr<engine::AudioSource> source_;
  float gain_ = 1;
  float outdoor_scale_ = 0.5f * OutdoorFootstepMaxVolumeScale;
  std::string active_map_id_;
  std::string active_level_id_;
  std::string active_source_info_name_;
  std::string active_table_inf_;
  bool background_table_failed_ = false;
  std::string last_cell_identity_;
  std::string last_event_id_;
  std::string last_resource_;
  double busy_until_ = 0;
  std::int32_t play_count_ = 0;
  std::deque<PendingSoundRequest> pending_;
  std::set<std::string> pending_identities_;
  VuldoOriginalFootstepRuntimeV01 footsteps_;
  VuldoOriginalFootstepRuntimeV01 swimming_;
  double last_footstep_at_ = -std::numeric_limits<double>::infinity();
  std::int32_t outdoor_parity_ = 0;
};

}  // namespace vuldo
