/*
 * Two trace sinks turn accepted events into single JSON lines appended to a file under a given
 * root; the lifecycle sink also syncs each line to disk. Each public constructor delegates to one
 * that takes an explicit switch, settles there whether the sink is on, and picks either the
 * supplied writer or the file writer. Emit returns at once when the sink is off; otherwise it
 * checks the event, refuses repeats and then writes. The output folder is created at the first
 * file write, not at construction.
 */
#include "tools/world_graph/development_traces.h"

#include <algorithm>

#include <fmt/core.h>

#include "base/files/files.h"
#include "base/hash/sha256.h"
#include "base/json/serialize.h"
#include "base/text/strings.h"

namespace vuldo {
namespace {

// One compact object a line, keys as declared; the line end is the writer's.
constexpr json::WriteOptions kLineForm{
    .Indented = false, .Names = json::KeyCase::Unchanged, .LineFeedAtEnd = false};

// Runs in the constructors' initializer lists, before the sink knows whether it is on, so a blank
// root is an error even for a disabled trace. It only composes the path and does not touch the
// disk.
std::string TraceOutputPath(std::string_view root, std::string_view directory, std::string_view file) {
  RequireArgument(!IsBlank(root), "persistentDataRoot", "Persistent trace root is required.");
  return (std::filesystem::path(root) / directory / file).string();
}

// The flag is set after the folder is created, so if creation throws, the next line tries again.
void MakeFolderOnce(const std::string& output_path, bool& made) {
  if (made) return;
  CreateFolders(std::filesystem::path(output_path).parent_path());
  made = true;
}

}  // namespace

// Sets only the compile-time part of the switch; its other members keep their declared defaults.
VuldoDevelopmentAttributeTraceV01::VuldoDevelopmentAttributeTraceV01(
    std::string_view persistent_data_root, std::string_view build_identity, bool requested_enabled,
    DevelopmentTraceLineWriter test_line_writer)
    : VuldoDevelopmentAttributeTraceV01(persistent_data_root, build_identity, requested_enabled,
                                        std::move(test_line_writer),
                                        DevelopmentTraceSwitch{.CompileTimeEnabled = CompileTimeEnabled}) {}

VuldoDevelopmentAttributeTraceV01::VuldoDevelopmentAttributeTraceV01(
    std::string_view persistent_data_root, std::string_view build_identity, bool requested_enabled,
    DevelopmentTraceLineWriter line_writer, const DevelopmentTraceSwitch& trace_switch)
    : build_identity_(build_identity),
      output_path_(TraceOutputPath(persistent_data_root, RelativeDirectory, FileName)) {
  enabled_ = trace_switch.CompileTimeEnabled &&
             VuldoDevelopmentLifecycleTraceV01::EnabledForBuild(
                 trace_switch.Editor, trace_switch.DevelopmentBuild, requested_enabled);
  // A disabled sink keeps an empty `write_line_`, which Emit never reaches because it tests
  // `enabled_` first.
  if (!enabled_) return;
  if (line_writer) {
    write_line_ = std::move(line_writer);
  } else {
    // Captures `this`, so the writer is valid only while the object stays at its address.
    write_line_ = [this](const std::string& line) { AppendLine(line); };
  }
}

void VuldoDevelopmentAttributeTraceV01::AppendLine(const std::string& line) {
  MakeFolderOnce(output_path_, folder_made_);
  AppendFile(output_path_, line + "\n");
}

bool VuldoDevelopmentAttributeTraceV01::Emit(const VuldoAttributeTraceEventV01& event,
                                             std::string_view transaction_identity) {
  // Comes before the checks, so a disabled sink returns false even for an event that an enabled
  // one would reject with an error.
  if (!enabled_) return false;
  // Checked before the deduplicator is asked, so an event from another build does not use up its
  // event and transaction pair.
  RequireData(event.BuildIdentity == build_identity_,
              "Attribute trace build identity does not match its owning sink.");
  if (!deduplicator_.TryAccept(event.EventId, transaction_identity)) return false;
  write_line_(json::Write(event, kLineForm));
  return true;
}

VuldoDevelopmentLifecycleTraceV01::VuldoDevelopmentLifecycleTraceV01(
    std::string_view persistent_data_root, std::string_view build_identity, bool requested_enabled,
    DevelopmentTraceLineWriter test_line_writer)
    : VuldoDevelopmentLifecycleTraceV01(persistent_data_root, build_identity, requested_enabled,
                                        std::move(test_line_writer),
                                        DevelopmentTraceSwitch{.CompileTimeEnabled = CompileTimeEnabled}) {}

VuldoDevelopmentLifecycleTraceV01::VuldoDevelopmentLifecycleTraceV01(
    std::string_view persistent_data_root, std::string_view build_identity, bool requested_enabled,
    DevelopmentTraceLineWriter line_writer, const DevelopmentTraceSwitch& trace_switch)
    : build_identity_(build_identity),
      output_path_(TraceOutputPath(persistent_data_root, RelativeDirectory, FileName)) {
  enabled_ = trace_switch.CompileTimeEnabled &&
             EnabledForBuild(trace_switch.Editor, trace_switch.DevelopmentBuild, requested_enabled);
  if (!enabled_) return;
  if (line_writer) {
    write_line_ = std::move(line_writer);
  } else {
    // This writer asks for a disk sync on each line, unlike the attribute sink's plain append, and
    // likewise depends on the object staying in place.
    write_line_ = [this](const std::string& line) {
      MakeFolderOnce(output_path_, folder_made_);
      AppendDurable(line);
    };
  }
}

// Used by both sinks. A request alone is not enough: with neither the editor nor a development
// build the result is false.
bool VuldoDevelopmentLifecycleTraceV01::EnabledForBuild(bool is_editor, bool is_development_build,
                                                        bool requested_enabled) {
  return requested_enabled && (is_editor || is_development_build);
}

// Returns the error's kind name and a hash over kind and message, so equal errors can be matched
// without the message text being returned. A null error gives two empty strings.
std::pair<std::string, std::string> VuldoDevelopmentLifecycleTraceV01::NormalizeException(
    const Error* error) {
  if (error == nullptr) return {};
  std::string type_name(ErrorKindName(error->Kind()));
  // Computed before the return moves `type_name` away.
  std::string hash = Sha256HexLower(fmt::format("{}\n{}", type_name, error->Message()));
  return {std::move(type_name), std::move(hash)};
}

void VuldoDevelopmentLifecycleTraceV01::AppendDurable(const std::string& line) {
  AppendFile(output_path_, line + "\n", /*sync_to_disk=*/true);
}

bool VuldoDevelopmentLifecycleTraceV01::Emit(const VuldoLifecycleTraceEventV01& event) {
  namespace Ids = VuldoLifecycleTraceEventIdsV01;
  if (!enabled_) return false;
  // An unregistered id, a foreign build or a blank transaction throws before anything is recorded,
  // so a corrected event can still be emitted.
  RequireData(std::ranges::find(Ids::All, event.EventId) != Ids::All.end(),
              "Lifecycle trace event ID is not registered.");
  RequireData(event.BuildIdentity == build_identity_,
              "Lifecycle trace build identity does not match its owning sink.");
  RequireData(!IsBlank(event.TraceTransactionId), "Lifecycle trace transaction identity is required.");

  // An event id is accepted once per transaction: "T1|X" blocks a second X in T1 but not one in
  // T2.
  std::string key = fmt::format("{}|{}", event.TraceTransactionId, event.EventId);
  if (accepted_.contains(key)) return false;
  const bool completed = event.EventId == Ids::BootstrapAdoptCompleted;
  if (completed || event.EventId == Ids::BootstrapAdoptFailed) {
    // Looks for the opposite outcome in the same transaction: once T1 has completed, a failure for
    // T1 throws, while one for T2 is accepted. Repeating the same outcome has already returned
    // false above.
    const std::string_view other = completed ? Ids::BootstrapAdoptFailed : Ids::BootstrapAdoptCompleted;
    RequireData(!accepted_.contains(fmt::format("{}|{}", event.TraceTransactionId, other)),
                "Bootstrap adoption trace outcomes are mutually exclusive.");
  }
  write_line_(json::Write(event, kLineForm));
  // Recorded only after the write succeeded, so an event whose write threw can be emitted again.
  accepted_.insert(std::move(key));
  return true;
}

}  // namespace vuldo
