/*
 * Parses a script into numbered lines and plays them into a ScriptedInput, one RunFrame call per
 * frame. RunFrame first sends the releases that are due, then hands lines to Run until one returns
 * a frame count other than 0. That count sets ready_at_, the frame before which no further line
 * starts. Presses and releases both go through PressByName, which picks the mouse, controller or
 * keyboard call from the name alone.
 */
#include "engine/platform/input_script.h"

#include <algorithm>
#include <exception>

#include "base/error.h"
#include "base/files/files.h"
#include "base/text/case.h"
#include "base/text/parse.h"
#include "base/text/strings.h"

namespace vuldo::engine {
namespace {

constexpr std::uint64_t kMaxScriptBytes = 16 * 1024 * 1024;

// The first word and the rest of the line, both trimmed.
std::pair<std::string_view, std::string_view> SplitFirst(std::string_view text) {
  text = Trim(text);
  const std::size_t blank = text.find_first_of(" \t");
  if (blank == std::string_view::npos) return {text, {}};
  return {text.substr(0, blank), Trim(text.substr(blank))};
}

// The words of the rest of a line.
std::vector<std::string_view> Words(std::string_view text) {
  std::vector<std::string_view> words;
  // Trimming before each test ends the loop on trailing blanks without adding an empty word.
  while (!(text = Trim(text)).empty()) {
    const auto [word, rest] = SplitFirst(text);
    words.push_back(word);
    text = rest;
  }
  return words;
}

[[noreturn]] void Bad(std::string_view what) { Throw(ErrorKind::Argument, std::string(what)); }

void RequireWords(const std::vector<std::string_view>& words, std::size_t least, std::size_t most,
                  std::string_view usage) {
  if (words.size() < least || words.size() > most) Bad(fmt::format("expected {}", usage));
}

float Number(std::string_view text) {
  const std::optional<float> value = TryParseFloat(text);
  if (!value) Bad(fmt::format("'{}' is not a number", text));
  return *value;
}

// Zero passes, so `wait 0` takes no time and the next line runs in the same frame.
int Count(std::string_view text) {
  const std::optional<int> value = TryParseInteger<int>(text);
  if (!value || *value < 0) Bad(fmt::format("'{}' is not a count of frames", text));
  return *value;
}

std::string_view RequireName(std::string_view rest) {
  if (rest.empty()) Bad("expected a key or button name");
  return rest;
}

// `Mouse0` to `Mouse6`, or -1.
int MouseButtonOf(std::string_view name) {
  // Exactly six characters match, so `Mouse10` gives -1, as `Mouse7` does, and PressByName goes on
  // to try such a name as a controller button or key.
  if (name.size() != 6 || !StartsWithIgnoreCase(name, "mouse")) return -1;
  const int button = name[5] - '0';
  return button >= 0 && button < kMouseButtonCount ? button : -1;
}

}  // namespace

InputScript InputScript::FromText(std::string_view text) { return InputScript(text); }

InputScript InputScript::FromFile(const std::filesystem::path& file) {
  return InputScript(ReadFileText(file, kMaxScriptBytes));
}

InputScript::InputScript(std::string_view text) {
  int number = 0;
  for (std::string_view line : Split(text, '\n')) {
    // Counted before blank lines and comments are skipped, so that errors report the line as
    // numbered in the script's text.
    ++number;
    line = Trim(line);
    if (line.empty() || line.front() == '#') continue;
    lines_.push_back({number, std::string(line)});
  }
}

void InputScript::Register(std::string name, ScriptCommand command) {
  // SplitFirst ends a command at its first blank or tab, so a name holding one could never be
  // matched.
  RequireArgument(!name.empty() && name.find_first_of(" \t") == std::string::npos, "name",
                  "SCRIPT_COMMAND_NAME_INVALID");
  commands_.insert_or_assign(std::move(name), std::move(command));
}

void InputScript::RunFrame(ScriptedInput& input) {
  ++frame_;
  // The index moves only past releases that stay, because erasing one shifts the next into its
  // place.
  for (std::size_t i = 0; i < releases_.size();) {
    if (releases_[i].Frame > frame_) {
      ++i;
      continue;
    }
    // The name is taken out before the erase destroys its entry.
    const std::string name = std::move(releases_[i].Name);
    releases_.erase(releases_.begin() + static_cast<std::ptrdiff_t>(i));
    PressByName(input, name, false);
  }
  // Checked after the releases, which must go out even while a command still holds the script
  // back.
  if (frame_ < ready_at_) return;
  while (next_ < lines_.size()) {
    const Line& line = lines_[next_];
    last_line_ = line.Number;
    int frames = 0;
    try {
      frames = Run(line, input);
    } catch (const Error& error) {
      Throw(ErrorKind::InvalidData,
            fmt::format("INPUT_SCRIPT_LINE_FAILED:{}: {}", line.Number, error.Message()));
    } catch (const std::exception& error) {
      Throw(ErrorKind::InvalidData,
            fmt::format("INPUT_SCRIPT_LINE_FAILED:{}: {}", line.Number, error.what()));
    }
    // next_ stays where it is, so the same line runs again in the next frame and Finished stays
    // false.
    if (frames < 0) {
      ready_at_ = frame_ + 1;
      return;
    }
    ++next_;
    if (frames > 0) {
      // With `wait 3` run in frame 1, ready_at_ becomes 4 and frames 2 and 3 run no command.
      ready_at_ = frame_ + static_cast<std::uint64_t>(frames);
      return;
    }
  }
}

bool InputScript::Finished() const {
  // The last command's time must pass too: after a final `wait 3` in frame 1, this turns true once
  // frame 3 has run. A script with no commands is finished before its first frame.
  return next_ >= lines_.size() && releases_.empty() && frame_ + 1 >= ready_at_;
}

int InputScript::Run(const Line& line, ScriptedInput& input) {
  const auto [command, rest] = SplitFirst(line.Text);
  // Looked up before the built-ins, which is how a registered command takes the place of one. The
  // match is case-sensitive.
  if (const auto found = commands_.find(command); found != commands_.end())
    return found->second(rest) == ScriptCommandResult::Done ? 0 : -1;

  const std::vector<std::string_view> words = Words(rest);
  const auto release_next_frame = [this](std::string_view name) {
    releases_.push_back({frame_ + 1, std::string(name)});
  };

  if (command == "wait") {
    RequireWords(words, 1, 1, "wait FRAMES");
    return Count(words[0]);
  }
  if (command == "key" || command == "pad") {
    std::string_view name = RequireName(rest);
    ControllerButton button{};
    // PressByName would also take key and mouse names, so `pad` has to turn those away itself.
    if (command == "pad" && !FindControllerButton(name, button))
      Bad(fmt::format("'{}' is not a controller button", name));
    // Pressing comes first because it throws on an unknown name, and then no release is queued.
    PressByName(input, name, true);
    release_next_frame(name);
    // Run in frame 1, the release goes out in frame 2 and the next command starts in frame 3, so
    // two presses of one key stay distinct.
    return 2;
  }
  if (command == "hold") {
    // Splitting at the last blank keeps blanks within the name: `Left Shift 3` gives `Left Shift`
    // and 3 frames.
    const std::size_t blank = rest.find_last_of(" \t");
    if (blank == std::string_view::npos) Bad("expected hold NAME FRAMES");
    const std::string_view name = Trim(rest.substr(0, blank));
    const int frames = Count(rest.substr(blank + 1));
    if (frames < 1) Bad("a hold lasts at least one frame");
    PressByName(input, name, true);
    releases_.push_back({frame_ + static_cast<std::uint64_t>(frames), std::string(name)});
    // One frame more than the hold: `hold A 3` in frame 1 releases in frame 4, and the next
    // command runs in frame 5.
    return frames + 1;
  }
  if (command == "down" || command == "up") {
    PressByName(input, RequireName(rest), command == "down");
    return 0;
  }
  if (command == "drop") {
    if (rest.empty()) Bad("expected drop PATH");
    input.Drop(rest);
    return 1;
  }
  if (command == "type") {
    if (rest.empty()) Bad("expected type TEXT");
    input.Text(rest);
    return 1;
  }
  if (command == "mouse") {
    RequireWords(words, 2, 2, "mouse X Y");
    input.MoveMouse({Number(words[0]), Number(words[1])});
    return 0;
  }
  if (command == "click") {
    RequireWords(words, 2, 3, "click X Y [BUTTON]");
    const int button = words.size() == 3 ? Count(words[2]) : 0;
    // Count has already refused negative numbers, so only the upper bound is left to check.
    if (button >= kMouseButtonCount) Bad(fmt::format("there is no mouse button {}", button));
    // Both coordinates are parsed before any input is sent, so a bad number leaves the pointer and
    // the button as they were.
    const Vec2 position{Number(words[0]), Number(words[1])};
    if (!input.PointerCaptured()) input.MoveMouse(position);
    input.MouseButton(button, true);
    release_next_frame(fmt::format("Mouse{}", button));
    return 2;
  }
  if (command == "look") {
    RequireWords(words, 2, 2, "look DX DY");
    input.Look({Number(words[0]), Number(words[1])});
    return 1;
  }
  if (command == "wheel") {
    RequireWords(words, 1, 1, "wheel N");
    input.Wheel(Number(words[0]));
    return 1;
  }
  if (command == "stick") {
    RequireWords(words, 3, 3, "stick left|right X Y");
    if (!EqualsIgnoreCase(words[0], "left") && !EqualsIgnoreCase(words[0], "right"))
      Bad(fmt::format("'{}' is not a stick", words[0]));
    const Vec2 value{Number(words[1]), Number(words[2])};
    if (std::abs(value.x) > 1.0f || std::abs(value.y) > 1.0f) Bad("a stick reads -1 to 1");
    input.SetStick(EqualsIgnoreCase(words[0], "left") ? Stick::Left : Stick::Right, value);
    return 0;
  }
  if (command == "shot") {
    if (rest.empty()) Bad("expected shot FILE");
    input.Shot(std::filesystem::path(std::string(rest)));
    return 1;
  }
  if (command == "quit") {
    RequireWords(words, 0, 0, "quit");
    input.Quit();
    return 0;
  }
  Bad(fmt::format("unknown command '{}'", command));
}

// The order decides between names: one that is both a controller button and a key goes to the
// controller.
void PressByName(ScriptedInput& input, std::string_view name, bool down) {
  if (const int button = MouseButtonOf(name); button >= 0) return input.MouseButton(button, down);
  ControllerButton pad{};
  if (FindControllerButton(name, pad)) return input.PadButton(pad, down);
  if (KeyFromName(name) == 0) Bad(fmt::format("'{}' is not a key name", name));
  input.Key(name, down);
}

}  // namespace vuldo::engine
