/*
 * Turns a snapshot of the game into text that a scripted run can write to disk or wait on. Both
 * commands call `snapshot` anew each time they run, so they see the state of that moment. `until`
 * passes its words through ParseUntil, compares MemberText with the wanted value and keeps its
 * progress between calls in one shared record. That record must be cleared whenever a wait ends,
 * or the next wait would start with the old count.
 */
#include "shell/script_state.h"

#include <fmt/format.h>
#include <fmt/ranges.h>

#include <chrono>
#include <memory>
#include <vector>

#include "base/error.h"
#include "base/files/files.h"
#include "base/json/serialize.h"
#include "base/text/parse.h"
#include "base/text/strings.h"

namespace vuldo::VuldoScriptStateRuntimeV01 {
namespace {

template <class T>
std::string TextOf(const std::optional<T>& value) {
  // An absent value and a string that is itself "null" give the same text.
  if (!value) return "null";
  if constexpr (std::is_same_v<T, std::string>) {
    return *value;
  } else {
    // A bool comes out as "true" or "false", so a script waits with `until foe_dead true`.
    return fmt::format("{}", *value);
  }
}

struct UntilRequest {
  std::string Name;
  std::string Value;
  std::uint64_t Frames = DefaultUntilFrames;
};

// Splits "cell_x 12 600" into name "cell_x", value "12" and 600 frames. Blanks in a row count as
// one, because the value is joined again from its words.
UntilRequest ParseUntil(std::string_view rest) {
  std::vector<std::string_view> words = Split(Trim(rest), ' ', SplitOptions::RemoveEmpty);
  RequireData(words.size() >= 2, "SCRIPT_UNTIL_ARGUMENTS_REQUIRED");
  UntilRequest request;
  request.Name = std::string(words.front());
  // With only two words the last is the value even when it is a number: "gold 50" waits for 50
  // with the default frames.
  if (words.size() >= 3) {
    if (const auto frames = TryParseInteger<std::uint64_t>(words.back())) {
      request.Frames = *frames;
      words.pop_back();
    }
  }
  // The name is already copied and the frame count removed, so what remains is the value, with at
  // least one word.
  words.erase(words.begin());
  request.Value = Join(words, " ");
  return request;
}

}  // namespace

std::string MemberText(const VuldoScriptStateV01& state, std::string_view name) {
  if (name == "screen") return state.Screen;
  if (name == "panel") return TextOf(state.Panel);
  if (name == "map_id") return TextOf(state.MapId);
  if (name == "level") return TextOf(state.Level);
  if (name == "location") return TextOf(state.Location);
  if (name == "cell_x") return TextOf(state.CellX);
  if (name == "cell_y") return TextOf(state.CellY);
  if (name == "heading") return TextOf(state.Heading);
  if (name == "health") return TextOf(state.Health);
  if (name == "foe") return TextOf(state.Foe);
  if (name == "foe_health") return TextOf(state.FoeHealth);
  if (name == "foe_dead") return TextOf(state.FoeDead);
  if (name == "world_minutes") return TextOf(state.WorldMinutes);
  if (name == "weather") return TextOf(state.Weather);
  if (name == "gold") return TextOf(state.Gold);
  if (name == "experience") return TextOf(state.Experience);
  // A list that is present but empty reads as empty text, not as "null".
  if (name == "quest_items") return state.QuestItems ? Join(*state.QuestItems, ",") : "null";
  if (name == "journal") return state.Journal ? Join(*state.Journal, " | ") : "null";
  if (name == "body") return TextOf(state.Body);
  if (name == "feet") return TextOf(state.Feet);
  if (name == "magicka") return TextOf(state.Magicka);
  if (name == "effects") return state.Effects ? fmt::format("{}", fmt::join(*state.Effects, ",")) : "null";
  if (name == "spell") return TextOf(state.Spell);
  if (name == "fatigue") return TextOf(state.Fatigue);
  if (name == "strength") return TextOf(state.Strength);
  if (name == "conditions") return state.Conditions ? Join(*state.Conditions, ",") : "null";
  if (name == "resistances")
    return state.Resistances ? fmt::format("{}", fmt::join(*state.Resistances, ",")) : "null";
  if (name == "items") return TextOf(state.Items);
  if (name == "artifacts") return state.Artifacts ? Join(*state.Artifacts, ",") : "null";
  if (name == "repairs") return TextOf(state.Repairs);
  if (name == "citizens") return TextOf(state.Citizens);
  if (name == "guards") return TextOf(state.Guards);
  if (name == "dialogue") return TextOf(state.Dialogue);
  if (name == "automap_notes") return state.AutomapNotes ? Join(*state.AutomapNotes, "|") : "null";
  if (name == "messages") return state.Messages ? Join(*state.Messages, "|") : "null";
  if (name == "status") return state.Status;
  if (name == "notice") return state.Notice;
  if (name == "text") return state.Text;
  if (name == "music") return state.Music;
  if (name == "sound") return state.Sound;
  if (name == "sounds") return fmt::format("{}", state.Sounds);
  if (name == "escaped_errors") return fmt::format("{}", state.EscapedErrors);
  if (name == "streaming") return state.Wilderness ? state.Wilderness->ContinuousStreamingResult : "";
  if (name == "colliders")
    return state.Wilderness ? fmt::format("{}", state.Wilderness->ContinuousCollisionProxyCount) : "";
  // A misspelt name thus fails on the first call of `until` instead of waiting for the timeout.
  Throw(ErrorKind::InvalidData, "SCRIPT_STATE_MEMBER_UNKNOWN:" + std::string(name));
}

void Register(engine::InputScript& script, std::function<VuldoScriptStateV01()> snapshot) {
  script.Register("state", [snapshot](std::string_view rest) {
    const std::string_view file = Trim(rest);
    RequireData(!file.empty(), "SCRIPT_STATE_FILE_REQUIRED");
    WriteFile(std::filesystem::path(file), json::Write(snapshot(), json::Canonical));
    return engine::ScriptCommandResult::Done;
  });
  // The frames that the running `until` has waited, and when it began; one `until` runs at a time.
  struct Waited {
    std::uint64_t Frames = 0;
    std::chrono::steady_clock::time_point Began;
  };
  // Shared ownership keeps the record alive after Register returns, and lets each call of the
  // handler continue the same wait.
  auto waited = std::make_shared<Waited>();
  script.Register("until", [snapshot, waited](std::string_view rest) {
    const UntilRequest request = ParseUntil(rest);
    const std::string now = MemberText(snapshot(), request.Name);
    // Tested before the timeout, so a value that arrives on the last allowed call still succeeds.
    if (now == request.Value) {
      *waited = {};
      return engine::ScriptCommandResult::Done;
    }
    const auto clock = std::chrono::steady_clock::now();
    if (waited->Frames == 0) waited->Began = clock;
    const auto at_display_rate = std::chrono::duration<double>(static_cast<double>(request.Frames) / 60.0);
    // Both limits must be reached. With 3600 frames, a run at 600 frames a second has counted them
    // after 6 seconds but waits on to 60; one at 30 a second passes 60 seconds at frame 1800 and
    // waits on to 3600.
    if (waited->Frames >= request.Frames && clock - waited->Began >= at_display_rate) {
      // Copied before the reset, since the message reports the frames really waited, which can
      // exceed those requested.
      const std::uint64_t frames = waited->Frames;
      *waited = {};
      Throw(ErrorKind::InvalidData,
            fmt::format("SCRIPT_UNTIL_TIMED_OUT: {} is \"{}\", not \"{}\", after {} frames", request.Name,
                        now, request.Value, frames));
    }
    ++waited->Frames;
    return engine::ScriptCommandResult::CallAgain;
  });
}

}  // namespace vuldo::VuldoScriptStateRuntimeV01
