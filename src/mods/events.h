// Game events raised to mods, and the two interfaces between the host and a script mod.
//
// Events run synchronously on the main thread inside the raiser's call. Only four kinds are raised by the
// game: `SaveWriting`, `SaveLoaded`, `DialogueResolving` and `HudComposing`; the rest are declared for mods.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "base/containers/enum_names.h"
#include "base/json/value.h"
#include "base/text/case.h"
#include "mods/manifest.h"

namespace vuldo {

enum class VuldoModEventKindV01 : std::int32_t {
  NewGameCreated = 0,
  SaveWriting = 1,
  SaveLoaded = 2,
  MapLoaded = 3,
  LocationEntered = 4,
  CombatResolving = 5,
  SpellCasting = 6,
  QuestTransitioning = 7,
  DialogueResolving = 8,
  ShopTransaction = 9,
  GameTick = 10,
  HudComposing = 11,
};
VULDO_ENUM(VuldoModEventKindV01, NewGameCreated, SaveWriting, SaveLoaded, MapLoaded, LocationEntered,
           CombatResolving, SpellCasting, QuestTransitioning, DialogueResolving, ShopTransaction, GameTick,
           HudComposing)

// One raised event, shared by all its handlers: each sees what earlier ones left.
struct VuldoModEventArgsV01 {
  VuldoModEventKindV01 Kind = VuldoModEventKindV01::NewGameCreated;
  std::string SubjectId;
  IgnoreCaseMap<json::Value> Parameters;
  bool Cancelled = false;
  std::optional<std::string> OverrideText;
  std::optional<double> OverrideNumericValue;
};

using VuldoModEventHandlerV01 = std::function<void(VuldoModEventArgsV01&)>;

// What a script mod may ask of the host. Every setter checks a capability of the mod's manifest and raises
// an invalid-operation error naming it when the manifest lacks it.
class IVuldoModContextV01 {
 public:
  virtual ~IVuldoModContextV01() = default;

  virtual std::string ModId() const = 0;
  virtual std::string ModVersion() const = 0;
  virtual std::string GameVersion() const = 0;
  virtual std::span<const VuldoModCapabilityV01> Capabilities() const = 0;
  // Needs `GameplayEvents`.
  virtual void Subscribe(VuldoModEventKindV01 kind, VuldoModEventHandlerV01 handler) = 0;
  // Needs `RulesOverride`.
  virtual void SetRuleOverride(std::string_view rule_key, std::string_view json_value) = 0;
  // Needs `UiOverride`.
  virtual void SetUiStringOverride(std::string_view key, std::string_view value) = 0;
  // Needs `SaveNamespace`; a value over 4 MiB of UTF-8 is refused.
  virtual void SetSaveData(std::string_view key, std::string_view json_value) = 0;
  // The mod's own saved value of the key, or nothing.
  virtual std::optional<std::string> TryGetSaveData(std::string_view key) const = 0;
  virtual void Log(std::string_view message) = 0;
};

// A script mod's entry object.
class IVuldoModV01 {
 public:
  virtual ~IVuldoModV01() = default;

  virtual void OnLoad(IVuldoModContextV01& context) = 0;
  virtual void OnUnload() = 0;
};

}  // namespace vuldo
