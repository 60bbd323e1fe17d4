// Development traces: two append-only sinks that record, one compact JSON object a line, what happens in
// development runs of the game-start flow. The attribute sink takes the character's attribute snapshots;
// the lifecycle sink takes the steps of a hot new game, from the world's unloading to the entry into
// gameplay.
//
// Each sink accepts each (event, transaction) pair once and checks that the event comes from its own build.
// Both are switched off when the program is compiled: a sink made the ordinary way is disabled for its whole
// life and writes nothing. The constructor that takes a `DevelopmentTraceSwitch` is the way to run them
// switched on, for example under test.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <string_view>
#include <utility>

#include "base/error.h"
#include "base/json/fields.h"
#include "base/time/ticks.h"
#include "newgame/attribute_trace.h"

namespace vuldo {

// Takes one line, without its line end.
using DevelopmentTraceLineWriter = std::function<void(const std::string& line)>;

// What the program was built and started as. A sink is enabled only when it is compiled in, the run may
// trace, and tracing was asked for.
struct DevelopmentTraceSwitch {
  bool CompileTimeEnabled = false;
  bool Editor = false;
  bool DevelopmentBuild = false;
};

class VuldoDevelopmentAttributeTraceV01 {
 public:
  static constexpr std::string_view RelativeDirectory = "VuldoDevelopmentAttributeTraceV01";
  static constexpr std::string_view FileName = "ATTRIBUTE_TRACE_V01.jsonl";
  static constexpr bool CompileTimeEnabled = false;

  // A blank root is an argument error for "persistentDataRoot".
  VuldoDevelopmentAttributeTraceV01(std::string_view persistent_data_root, std::string_view build_identity,
                                    bool requested_enabled, DevelopmentTraceLineWriter test_line_writer = {});
  // With the given switch in place of the compiled one. An enabled sink writes through the given line writer,
  // else appends to `OutputPath`, making its folder before the first append.
  VuldoDevelopmentAttributeTraceV01(std::string_view persistent_data_root, std::string_view build_identity,
                                    bool requested_enabled, DevelopmentTraceLineWriter line_writer,
                                    const DevelopmentTraceSwitch& trace_switch);
  // The default writer holds the sink.
  VuldoDevelopmentAttributeTraceV01(const VuldoDevelopmentAttributeTraceV01&) = delete;
  VuldoDevelopmentAttributeTraceV01& operator=(const VuldoDevelopmentAttributeTraceV01&) = delete;

  // True when the event was accepted and written. A disabled sink returns false for any event. An event of
  // another build is an invalid-data error; a blank event or transaction id an argument error.
  bool Emit(const VuldoAttributeTraceEventV01& event, std::string_view transaction_identity);

  bool Enabled() const { return enabled_; }
  const std::string& BuildIdentity() const { return build_identity_; }
  const std::string& OutputPath() const { return output_path_; }
  std::size_t AcceptedEventCount() const { return deduplicator_.AcceptedCount(); }

 private:
  void AppendLine(const std::string& line);

  VuldoAttributeTraceDeduplicatorV01 deduplicator_;
  DevelopmentTraceLineWriter write_line_;
  bool enabled_ = false;
  bool folder_made_ = false;
  std::string build_identity_;
  std::string output_path_;
};

namespace VuldoLifecycleTraceEventIdsV01 {
inline constexpr std::string_view HotNewGameRequested = "HOT_NEW_GAME_REQUESTED";
inline constexpr std::string_view WorldUnloadStarted = "WORLD_UNLOAD_STARTED";
inline constexpr std::string_view WorldUnloadCompleted = "WORLD_UNLOAD_COMPLETED";
inline constexpr std::string_view IlvraCinematicBound = "ILVRA_CINEMATIC_BOUND";
inline constexpr std::string_view IlvraCinematicConsumed = "ILVRA_CINEMATIC_CONSUMED";
inline constexpr std::string_view ActivateDungeonStarted = "ACTIVATE_DUNGEON_STARTED";
inline constexpr std::string_view BootstrapAdoptStarted = "BOOTSTRAP_ADOPT_STARTED";
inline constexpr std::string_view BootstrapAdoptCompleted = "BOOTSTRAP_ADOPT_COMPLETED";
inline constexpr std::string_view BootstrapAdoptFailed = "BOOTSTRAP_ADOPT_FAILED";
inline constexpr std::string_view PlayableRebound = "PLAYABLE_REBOUND";
inline constexpr std::string_view ViewportApplied = "VIEWPORT_APPLIED";
inline constexpr std::string_view GameplayEntered = "GAMEPLAY_ENTERED";

inline constexpr std::array<std::string_view, 12> All = {
    HotNewGameRequested,    WorldUnloadStarted,     WorldUnloadCompleted,  IlvraCinematicBound,
    IlvraCinematicConsumed, ActivateDungeonStarted, BootstrapAdoptStarted, BootstrapAdoptCompleted,
    BootstrapAdoptFailed,   PlayableRebound,        ViewportApplied,       GameplayEntered,
};
}  // namespace VuldoLifecycleTraceEventIdsV01

// One step of a hot new game; the member order is the key order of its line.
struct VuldoLifecycleTraceEventV01 {
  std::string EventId;
  std::int64_t EventSequence = 0;
  DateTimeOffset Utc;
  std::string BuildIdentity;
  std::string TraceTransactionId;
  std::int64_t SessionId = 0;
  bool HotSession = false;
  std::string GameStartState;
  std::string CurrentMapId;
  std::string LoaderState;
  std::int32_t GeneratedRootCount = 0;
  std::int32_t EnvironmentOwnerCount = 0;
  std::int32_t PopulationOwnerCount = 0;
  bool ControllerBound = false;
  bool ControllerEnabled = false;
  bool CameraObjectActive = false;
  bool CameraComponentEnabled = false;
  bool HudActive = false;
  float ViewportX = 0;
  float ViewportY = 0;
  float ViewportWidth = 0;
  float ViewportHeight = 0;
  std::string EnvironmentPolicyIdentity;
  // From `NormalizeException`; empty without a failure.
  std::string ExceptionType;
  std::string ExceptionIdentityHash;

  bool operator==(const VuldoLifecycleTraceEventV01&) const = default;
};
VULDO_FIELDS(VuldoLifecycleTraceEventV01, EventId, EventSequence, Utc, BuildIdentity, TraceTransactionId,
             SessionId, HotSession, GameStartState, CurrentMapId, LoaderState, GeneratedRootCount,
             EnvironmentOwnerCount, PopulationOwnerCount, ControllerBound, ControllerEnabled,
             CameraObjectActive, CameraComponentEnabled, HudActive, ViewportX, ViewportY, ViewportWidth,
             ViewportHeight, EnvironmentPolicyIdentity, ExceptionType, ExceptionIdentityHash)

class VuldoDevelopmentLifecycleTraceV01 {
 public:
  static constexpr std::string_view RelativeDirectory = "VuldoDevelopmentLifecycleTraceV01";
  static constexpr std::string_view FileName = "HOT_NEW_GAME_LIFECYCLE_TRACE_V01.jsonl";
  static constexpr bool CompileTimeEnabled = false;

  VuldoDevelopmentLifecycleTraceV01(std::string_view persistent_data_root, std::string_view build_identity,
                                    bool requested_enabled, DevelopmentTraceLineWriter test_line_writer = {});
  // With the given switch; an enabled sink without a line writer writes through `AppendDurable`.
  VuldoDevelopmentLifecycleTraceV01(std::string_view persistent_data_root, std::string_view build_identity,
                                    bool requested_enabled, DevelopmentTraceLineWriter line_writer,
                                    const DevelopmentTraceSwitch& trace_switch);
  // The default writer holds the sink.
  VuldoDevelopmentLifecycleTraceV01(const VuldoDevelopmentLifecycleTraceV01&) = delete;
  VuldoDevelopmentLifecycleTraceV01& operator=(const VuldoDevelopmentLifecycleTraceV01&) = delete;

  // True when the event was accepted and written. An unregistered id, another build's event, a blank
  // transaction or the second outcome of one adoption are invalid-data errors. A failed write records
  // nothing, so the event may be emitted again.
  bool Emit(const VuldoLifecycleTraceEventV01& event);

  bool Enabled() const { return enabled_; }
  const std::string& BuildIdentity() const { return build_identity_; }
  const std::string& OutputPath() const { return output_path_; }
  std::size_t AcceptedEventCount() const { return accepted_.size(); }

  static bool EnabledForBuild(bool is_editor, bool is_development_build, bool requested_enabled);
  // The type name and identity hash of a failure for an event's exception fields; empty texts for none. The
  // type name is the stable name of the error's kind.
  static std::pair<std::string, std::string> NormalizeException(const Error* error);
  // Appends the line and a line end to `OutputPath` and flushes it to the disk; the folder must exist.
  void AppendDurable(const std::string& line);

 private:
  std::set<std::string, std::less<>> accepted_;
  DevelopmentTraceLineWriter write_line_;
  bool enabled_ = false;
  bool folder_made_ = false;
  std::string build_identity_;
  std::string output_path_;
};

}  // namespace vuldo
