/*
 * Turns game happenings (semantic events, doors, entered cells, steps, swimming) into one-shot
 * clips on a single effects source. TryProjectSoundTable picks the sound table of a map and level,
 * and the play methods resolve a selector or file name to a resource through it and the bound
 * registry. Resources then go through TryPlayTransientSound, which plays a ready clip at once or
 * queues a request that PumpPendingSounds plays later, so the pump has to be called regularly.
 * Bind comes before the play and projection calls, which raise or decline without a registry or
 * table. An empty active_table_inf_ means that no table is active, and several methods choose
 * their route by it.
 */
#include "audio/runtime/sound_player.h"

#include <algorithm>

#include <fmt/format.h>

#include "audio/registry/semantic_events.h"
#include "base/error.h"
#include "base/log/log.h"
#include "base/text/case.h"

namespace vuldo {
namespace {

using Player = VuldoOriginalSoundPlayerV01;
namespace Events = VuldoOriginalAudioSemanticEventV01;
namespace Doors = VuldoOriginalDoorAudioAuthorityV01;

constexpr std::string_view FootstepEvent = "PLAYER_FOOTSTEP";
// The door words of subtypes 0, 1 and 2, whose sounds a new table prewarms.
constexpr std::string_view PrewarmedDoorWords[] = {"0xB000", "0xB040", "0xB080"};

}  // namespace

// This list has two uses: a new table prewarms the sounds of these events, and PumpPendingSounds
// drops their requests once they have waited too long. Adding an event changes both.
const std::vector<std::string_view>& Player::CombatEvents() {
  static const std::vector<std::string_view> events = {"PLAYER_WEAPON_SWING",
                                                       "PLAYER_ARROW_RELEASE",
                                                       "WEAPON_OR_ARMOR_IMPACT",
                                                       "ACTOR_BODY_FALL",
                                                       "PLAYER_HIT",
                                                       "ENEMY_HIT",
                                                       "EXPLOSION",
                                                       "SPELL_PROJECTILE_RELEASE",
                                                       "SPELL_PROJECTILE_IMPACT",
                                                       "ARROW_IMPACT",
                                                       "PLAYER_DEATH_MALE",
                                                       "PLAYER_DEATH_FEMALE",
                                                       "DOOR_OPEN",
                                                       "DOOR_CLOSE"};
  return events;
}

// Creature vocalizations are matched by prefix because the part after the colon varies. They can
// go stale in the queue like the listed events, but are not among the sounds prewarmed from the
// list.
bool Player::IsRealtimeCombatSound(std::string_view event_id) {
  const auto& events = CombatEvents();
  return event_id.starts_with("CREATURE_VOCALIZATION:") ||
         std::find(events.begin(), events.end(), event_id) != events.end();
}

Player::VuldoOriginalSoundPlayerV01(VuldoSoundPlayerServicesV01 services) : services_(std::move(services)) {}

Player::~VuldoOriginalSoundPlayerV01() {
  if (source_) source_->Stop();
}

// Queued requests hold resource names found through the previous registry, so they are dropped
// together with their identities. Clearing the failure flag lets RetrySoundTable work again. The
// active table's ids and INF name stay; ResetTable clears those.
void Player::Bind(std::shared_ptr<const VuldoOriginalAudioRegistryV01> registry) {
  registry_ = std::move(registry);
  background_table_failed_ = false;
  pending_.clear();
  pending_identities_.clear();
}

// The source may not exist yet; CommitTransientSound applies the stored gain when it creates one.
void Player::SetGain(float gain) {
  gain_ = std::clamp(gain, 0.0f, 1.0f);
  if (source_) source_->SetVolume(gain_);
}

// Scales the steps of exteriors whose table has no ground sound. A setting of 0.5 gives half of
// OutdoorFootstepMaxVolumeScale.
void Player::SetFootstepsVolume(float setting) {
  outdoor_scale_ = std::clamp(setting, 0.0f, 1.0f) * OutdoorFootstepMaxVolumeScale;
}

const VuldoOriginalAudioRegistryV01& Player::RequireRegistry() const {
  RequireOperation(registry_ != nullptr, "ORIGINAL_AUDIO_REGISTRY_REQUIRED");
  return *registry_;
}

// A binding of the map and level wins; the table's INF name is the second choice. The caller must
// have a registry bound.
std::optional<std::string> Player::TryResourceForActiveSelector(std::int32_t selector) const {
  if (std::optional<std::string> resource =
          registry_->TryResourceForSelector(active_map_id_, active_level_id_, selector))
    return resource;
  return registry_->TryResourceForSourceInfSelector(active_table_inf_, selector);
}

// A linear search that ignores case and takes the first match. Without a registry it finds
// nothing, where RequireRegistry would raise.
std::optional<std::string> Player::TryResourceForSource(std::string_view source_name) const {
  if (!registry_) return std::nullopt;
  for (const VuldoOriginalAudioAssetV01& asset : registry_->Assets)
    if (EqualsIgnoreCase(asset.SourceName, source_name)) return asset.ResourceName;
  return std::nullopt;
}

bool Player::TryProjectSoundTable(const std::string& map_id, const std::string& level_id,
                                  const std::string& source_info_name) {
  const VuldoOriginalAudioRegistryV01& registry = RequireRegistry();
  // The same place with a table already found needs no new lookup or prewarm. While no table was
  // found the INF name is empty, so the same ids are looked up again.
  if (map_id == active_map_id_ && level_id == active_level_id_ && !active_table_inf_.empty()) return true;
  // The ids are stored before the lookup, so that RetrySoundTable still has them when it fails.
  active_map_id_ = map_id;
  active_level_id_ = level_id;
  active_source_info_name_ = source_info_name;

  const VuldoOriginalAudioSoundTableV01* table = nullptr;
  if (const auto bound = registry.TrySoundTableFor(map_id, level_id)) table = bound->Table;
  if (!table) table = registry.TrySoundTableForSourceInf(source_info_name);
  if (!table) {
    // Otherwise the new level's selectors would resolve against the table of the level before.
    active_table_inf_.clear();
    return false;
  }
  active_table_inf_ = table->SourceInf;

  if (services_.QueuePrewarm) {
    // Door words and events without a selector, and selectors the table lacks, are passed over
    // quietly.
    const auto prewarm = [&](std::optional<std::int32_t> selector) {
      if (!selector) return;
      if (const auto resource = registry.TryResourceForSourceInfSelector(active_table_inf_, *selector))
        services_.QueuePrewarm(*resource);
    };
    for (std::string_view word : PrewarmedDoorWords) {
      prewarm(Doors::OpenSelector(word));
      prewarm(Doors::ClosingMotionSelector(word));
      prewarm(Doors::ClosedTerminalSelector(word));
    }
    for (std::string_view event : CombatEvents()) prewarm(Events::TrySelectorFor(event));
  }
  return true;
}

// The strict form: a missing table raises. The ids are already stored by then, so RetrySoundTable
// can still find the table later.
void Player::ProjectSoundTable(const std::string& map_id, const std::string& level_id) {
  RequireOperation(TryProjectSoundTable(map_id, level_id), "ORIGINAL_AUDIO_MAP_SOUND_TABLE_UNBOUND:{}:{}",
                   map_id, level_id);
}

// Does work only while a place is known but its table is not. A table that is merely absent is
// looked up again on the next call; an error is logged once and stops the retries until Bind.
void Player::RetrySoundTable() {
  if (background_table_failed_ || active_map_id_.empty() || active_level_id_.empty() ||
      !active_table_inf_.empty())
    return;
  try {
    // The ids are what a new projection compares, so they are taken as copies.
    const std::string map = active_map_id_;
    const std::string level = active_level_id_;
    const std::string inf = active_source_info_name_;
    TryProjectSoundTable(map, level, inf);
  } catch (const Error& failure) {
    background_table_failed_ = true;
    LogError(fmt::format("ORIGINAL_AUDIO_BACKGROUND_REGISTRY_FAILED:{}:{}", ErrorKindName(failure.Kind()),
                         failure.Message()));
  }
}

// True means played or queued; false means that there is no clip to play.
bool Player::TryPlayTransientSound(const std::string& event_id, const std::string& resource,
                                   float volume_scale) {
  last_resource_ = resource;
  const std::string diagnostic = "SOUND_EVENT:" + event_id;
  bool materializing = false;
  std::shared_ptr<engine::AudioClip> clip = services_.Clips->LoadClip(resource, diagnostic, materializing);
  if (materializing) {
    // The same event and resource asked for again while its clip is being made joins the waiting
    // request, which keeps its first volume and time. Two such calls therefore give one sound, and
    // both return true.
    std::string identity = event_id + "\n" + resource;
    if (pending_identities_.insert(identity).second)
      pending_.push_back({event_id, resource, diagnostic, std::move(identity), volume_scale, Now()});
    return true;
  }
  if (!clip) return false;
  CommitTransientSound(event_id, std::move(clip), volume_scale);
  return true;
}

void Player::CommitTransientSound(const std::string& event_id, std::shared_ptr<engine::AudioClip> clip,
                                  float volume_scale) {
  if (!source_) source_ = services_.Mixer->CreateSource(engine::AudioBus::Effects);
  source_->SetLoop(false);
  source_->SetVolume(gain_);
  // Overlapping sounds keep the latest end. A 2 s clip at time 10 gives 12; a 0.5 s clip at 11
  // would end at 11.5, so 12 stays. The length is read here because the clip is moved away on the
  // next line.
  busy_until_ = std::max(busy_until_, Now() + std::max(clip->Length(), 0.001));
  source_->PlayOneShot(std::move(clip), std::clamp(volume_scale, 0.0f, 1.0f));
  last_event_id_ = event_id;
  ++play_count_;
}

void Player::PumpPendingSounds() {
  // The count is taken up front because unfinished requests go back to the end of the queue. Each
  // request is thus looked at once per call, and the loop ends even when no clip is ready.
  for (std::size_t count = pending_.size(); count > 0; --count) {
    PendingSoundRequest request = std::move(pending_.front());
    pending_.pop_front();
    // A combat sound that comes long after its blow would mislead, so it is dropped; other sounds
    // wait as long as their clip takes.
    if (IsRealtimeCombatSound(request.EventId) &&
        Now() - request.RequestedAt > CombatSoundMaximumWaitSeconds) {
      pending_identities_.erase(request.Identity);
      continue;
    }
    bool materializing = false;
    std::shared_ptr<engine::AudioClip> clip =
        services_.Clips->LoadClip(request.Resource, request.Diagnostic, materializing);
    if (materializing) {
      pending_.push_back(std::move(request));
      continue;
    }
    // The identity has to go with the request, whether it plays or fails; if it stayed, later
    // requests for the same sound would be taken for duplicates and not queued.
    pending_identities_.erase(request.Identity);
    if (clip) CommitTransientSound(request.EventId, std::move(clip), request.VolumeScale);
  }
}

bool Player::TransientSoundIsBusy() const {
  return (source_ && source_->OneShotCount() > 0) || Now() < busy_until_;
}

// True means that the selector resolved to a resource, whether or not its clip could be made.
bool Player::PlaySourceSelector(const std::string& event_id, std::int32_t selector) {
  if (active_map_id_.empty() || active_level_id_.empty() || active_table_inf_.empty()) return false;
  const std::optional<std::string> resource = TryResourceForActiveSelector(selector);
  if (!resource) return false;
  TryPlayTransientSound(event_id, *resource, 1);
  return true;
}

// An event with a selector uses the active table, and a selector missing there is not replaced by
// the fallback file. The fallback serves when no table is active. An event without a selector must
// have a direct source, or the call raises.
bool Player::PlaySemanticEvent(const std::string& event_id) {
  const VuldoOriginalAudioRegistryV01& registry = RequireRegistry();
  std::optional<std::string_view> file;
  if (const std::optional<std::int32_t> selector = Events::TrySelectorFor(event_id)) {
    if (!active_table_inf_.empty()) return PlaySourceSelector(event_id, *selector);
    file = Events::TryFallbackSourceFor(event_id);
    if (!file) return false;
  } else {
    file = Events::TryDirectSourceFor(event_id);
    RequireOperation(file.has_value(), "ORIGINAL_AUDIO_SEMANTIC_EVENT_UNBOUND:{}", event_id);
  }
  return TryPlayTransientSound(event_id, registry.ResourceForSource(*file), 1);
}

// Follows the same choice as PlaySemanticEvent, but a door word without a selector returns false
// instead of raising.
bool Player::PlayDoor(const std::string& event_id, std::optional<std::int32_t> selector) {
  const VuldoOriginalAudioRegistryV01& registry = RequireRegistry();
  if (!selector) return false;
  if (!active_table_inf_.empty()) return PlaySourceSelector(event_id, *selector);
  const std::optional<std::string_view> file = Events::TryFallbackSourceForDoorSelector(*selector);
  if (!file) return false;
  return TryPlayTransientSound(event_id, registry.ResourceForSource(*file), 1);
}

bool Player::PlayDoorOpen(std::string_view original_source_word) {
  return PlayDoor("DOOR_OPEN", Doors::OpenSelector(original_source_word));
}

// The sound of the closing motion is preferred; the sound of the door falling shut stands in when
// the word has no motion sound.
bool Player::PlayDoorClose(std::string_view original_source_word) {
  std::optional<std::int32_t> selector = Doors::ClosingMotionSelector(original_source_word);
  if (!selector) selector = Doors::ClosedTerminalSelector(original_source_word);
  return PlayDoor("DOOR_CLOSE", selector);
}

bool Player::EnterCell(const std::string& map_id, const std::string& level_id, std::int32_t x, std::int32_t y,
                       const std::vector<VuldoSoundTriggerAnchorV01>& source_triggers) {
  const VuldoOriginalAudioRegistryV01& registry = RequireRegistry();
  const std::string identity = fmt::format("{}|{}|{}|{}", map_id, level_id, x, y);
  // Standing in a cell does not repeat its sounds: calls with the same map, level and position
  // return here until another cell is entered or ClearTransient forgets this one.
  if (identity == last_cell_identity_) return true;
  const std::optional<std::vector<VuldoOriginalAudioTriggerBindingV01>> bindings =
      registry.TryAt(map_id, level_id, x, y);
  // The cell is not remembered in this case, so the next call asks the registry again.
  if (!bindings) return false;
  last_cell_identity_ = identity;
  // Bindings from the registry replace the anchors' own selectors; the anchors are used only when
  // the registry knows the place but binds nothing to the cell.
  if (!bindings->empty()) {
    for (const VuldoOriginalAudioTriggerBindingV01& binding : *bindings)
      TryPlayTransientSound(binding.EventId, binding.ResourceName, 1);
    return true;
  }
  std::vector<const VuldoSoundTriggerAnchorV01*> here;
  for (const VuldoSoundTriggerAnchorV01& anchor : source_triggers)
    if (anchor.LevelId == level_id && anchor.X == x && anchor.Y == y && anchor.SourceTriggerCallbackBSelector)
      here.push_back(&anchor);
  // Sorting by id makes the playing order independent of the order in which the anchors were
  // passed.
  std::sort(here.begin(), here.end(), [](const auto* a, const auto* b) { return a->AnchorId < b->AnchorId; });
  for (const VuldoSoundTriggerAnchorV01* anchor : here) {
    const std::int32_t selector = *anchor->SourceTriggerCallbackBSelector;
    if (const std::optional<std::string> resource = TryResourceForActiveSelector(selector))
      TryPlayTransientSound(fmt::format("VULDO-SOUND:{}:{}:{}", map_id, anchor->AnchorId, selector),
                            *resource, 1);
  }
  return true;
}

// The tracker decides when the movement amounts to a step, then the sound is chosen: the table's
// ground sound, else mud or snow outdoors, else the fallback file when no table is active. An
// interior whose table lacks a ground sound stays silent.
bool Player::ProjectFootstep(const std::string& map_id, const std::string& level_id, VuldoPoint2 current,
                             bool ordinary_ground_movement) {
  RequireRegistry();
  if (!footsteps_.Project(map_id, level_id, current, ordinary_ground_movement)) return false;
  const double now = Now();
  // The tracker has already taken the movement, so a step that comes too soon is dropped, not
  // postponed.
  if (now - last_footstep_at_ < FootstepMinIntervalSeconds) return false;
  const auto ground = VuldoOriginalFootstepRuntimeV01::OrdinaryGroundSourceSelector;
  if (!active_table_inf_.empty() && registry_->TryResourceForSourceInfSelector(active_table_inf_, ground)) {
    last_footstep_at_ = now;
    return PlaySourceSelector(std::string(FootstepEvent), ground);
  }
  const std::string family = services_.ContextMapFamily ? services_.ContextMapFamily() : std::string();
  const bool exterior = family.starts_with("SETTLEMENT_") || family == "WILDERNESS_COMPOSITION_BASE";
  if (exterior) {
    // With outdoor steps turned down to nothing, neither the interval nor the left and right order
    // advances.
    if (outdoor_scale_ <= 0.0001f) return false;
    last_footstep_at_ = now;
    // Alternates the two files: parity 0 plays SNOWL.VOC or MUDSTE.VOC, parity 1 SNOWR.VOC or
    // MUDSTEP.VOC.
    const bool even = outdoor_parity_++ % 2 == 0;
    const bool snow = services_.SnowExterior && services_.SnowExterior();
    const char* file = snow ? (even ? "SNOWL.VOC" : "SNOWR.VOC") : (even ? "MUDSTE.VOC" : "MUDSTEP.VOC");
    const std::optional<std::string> resource = TryResourceForSource(file);
    return resource && TryPlayTransientSound(std::string(FootstepEvent), *resource, outdoor_scale_);
  }
  if (!active_table_inf_.empty()) return false;
  last_footstep_at_ = now;
  const std::optional<std::string_view> fallback = Events::TryFallbackSourceFor(FootstepEvent);
  return fallback &&
         TryPlayTransientSound(std::string(FootstepEvent), registry_->ResourceForSource(*fallback), 1);
}

bool Player::ProjectSwimming(const std::string& map_id, const std::string& level_id, VuldoPoint2 current,
                             bool swimming) {
  // Leaving the water resets the tracker, so that the next swim is not measured from where the
  // last one ended.
  if (!swimming) {
    swimming_.Reset();
    return false;
  }
  if (!swimming_.Project(map_id, level_id, current, true)) return false;
  return PlaySemanticEvent("SWIMMING");
}

// Silences and forgets sounds and movement but keeps the gain and the active table. The current
// cell's triggers can play again afterwards.
void Player::ClearTransient() {
  busy_until_ = 0;
  if (source_) source_->Stop();
  last_cell_identity_.clear();
  last_event_id_.clear();
  last_resource_.clear();
  pending_.clear();
  pending_identities_.clear();
  footsteps_.Reset();
  swimming_.Reset();
  outdoor_parity_ = 0;
  // Minus infinity makes the time since the last step infinite, so the first step passes the
  // interval check at whatever time the clock shows.
  last_footstep_at_ = -std::numeric_limits<double>::infinity();
}

// With the ids empty RetrySoundTable stays idle, and the next projection does a full lookup even
// for the same place.
void Player::ResetTable() {
  active_map_id_.clear();
  active_level_id_.clear();
  active_source_info_name_.clear();
  active_table_inf_.clear();
}

}  // namespace vuldo
