#include "apps/game/random_play.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "base/error.h"
#include "base/log/log.h"
#include "base/text/parse.h"
#include "base/text/strings.h"
#include "engine/collision/collision_world.h"
#include "engine/platform/loop.h"
#include "gameplay/controller/bound_map.h"
#include "gameplay/controller/player_view.h"
#include "maps/model/package_index.h"
#include "shell/frame/gameplay_frame.h"
#include "shell/game_start_shell.h"
#include "shell/map_world_session.h"
#include "source/coordinate_bridge.h"

namespace vuldo {
namespace {

using engine::ScriptCommandResult;
using Screen = VuldoGameStartScreenV01;

constexpr std::int32_t SaveSlot = 8;
constexpr std::int32_t UnitsPerCell = VuldoCoordinateBridgeV01::VuldoUnitsPerCell;
// Frames after a map is bound before its ground is looked for: its colliders are built by then.
constexpr int SettleFrames = 30;
// Frames out of play (menus, a death, a questionnaire) before the run is put back in the game.
constexpr int OutOfPlayFrames = 3600;
// How far below the eye the ground may lie, in world units.
constexpr float GroundDepth = 1000.0f;

// Held for a while: walking, turning, jumping and running.
constexpr std::array<std::string_view, 10> MovementKeys = {"W",     "A",  "S",    "D",     "Left",
                                                           "Right", "Up", "Down", "Space", "Left Shift"};
// Tapped: the actions, the panels, the menus' keys and the number row.
constexpr std::array<std::string_view, 37> ActionKeys = {
    "E", "Q", "F",      "T",         "X",      "I",  "K", "C", "Tab", "J", "R",           "H", "M",
    "P", "B", "Escape", "Return",    "F5",     "F9", "1", "2", "3",   "4", "5",           "6", "7",
    "8", "9", "0",      "Backspace", "Delete", "Y",  "N", "L", "O",   "G", "Keypad Enter"};

enum class Held : std::uint8_t { Key, Mouse, Pad };

struct Release {
  std::uint64_t Frame = 0;
  Held Kind = Held::Key;
  std::string Key;
  int Button = 0;
};

struct Counts {
  std::uint64_t Frames = 0;
  std::uint64_t Checked = 0;
  std::uint64_t Saves = 0;
  std::uint64_t Loads = 0;
  std::uint64_t Returns = 0;
};

class RandomPlay {
 public:
  RandomPlay(engine::Loop& loop, VuldoGameStartShellV01* const& shell,
             const std::shared_ptr<VuldoMapWorldSessionV01>& world, QuitHook& quit_hook)
      : loop_(loop), shell_(shell), world_(world), quit_hook_(quit_hook) {}

  ScriptCommandResult Step(std::string_view rest) {
    if (!run_) Begin(rest);
    try {
      if (!Continue()) return ScriptCommandResult::CallAgain;
      End();
      return ScriptCommandResult::Done;
    } catch (...) {
      End();
      throw;
    }
  }

 private:
  struct Run {
    std::mt19937 Draws;
    std::uint64_t Length = 0;
    std::uint64_t Frame = 0;
    std::size_t Errors = 0;
    std::vector<Release> Releases;
    bool Saved = false;
    bool QuitAsked = false;
    int OutOfPlay = 0;
    // The status line as the last frame left it: a failure that the game caught and told there is a finding
    // too.
    std::string Status;
    // The map that the checks know, and how long it has been bound.
    std::string MapId;
    std::uint64_t Epoch = 0;
    int Bound = 0;
    std::shared_ptr<const VuldoNormalizedMapPackage> Package;
    std::unique_ptr<VuldoNormalizedMapPackageIndex> Index;
    Counts Count;
  };

  void Begin(std::string_view rest) {
    const std::vector<std::string_view> words = Split(Trim(rest), ' ', SplitOptions::RemoveEmpty);
    std::optional<std::uint32_t> seed;
    std::optional<std::uint64_t> length;
    if (words.size() == 2) {
      seed = TryParseInteger<std::uint32_t>(words[0]);
      length = TryParseInteger<std::uint64_t>(words[1]);
    }
    RequireData(seed && length, "SCRIPT_USAGE:wander SEED FRAMES");
    RequireOperation(shell_ != nullptr && shell_->Session().game != nullptr, "SCRIPT_GAME_REQUIRED");
    run_.emplace();
    run_->Draws.seed(*seed);
    run_->Length = *length;
    run_->Errors = loop_.ErrorCount();
    run_->Status = shell_->Session().Status;
    quit_hook_ = [this] { run_->QuitAsked = true; };
  }

  std::uint32_t Draw(std::uint32_t below) { return run_->Draws() % below; }
  float Between(float low, float high) {
    return low + (high - low) * static_cast<float>(run_->Draws() % 10001u) / 10000.0f;
  }

  // One frame; true when the run has ended well.
  bool Continue() {
    Run& run = *run_;
    // What the frame before did.
    RequireOperation(loop_.ErrorCount() == run.Errors, "RANDOM_PLAY_ERROR_ESCAPED:frame {}: {}", run.Frame,
                     LastError());
    CheckStatus();
    CheckPlayer();
    if (run.Frame >= run.Length) return true;
    ++run.Frame;
    ++run.Count.Frames;

    engine::ScriptedInput& input = loop_.Injected();
    for (auto release = run.Releases.begin(); release != run.Releases.end();) {
      if (release->Frame > run.Frame) {
        ++release;
        continue;
      }
      Press(input, *release, false);
      release = run.Releases.erase(release);
    }

    const GameSession& session = shell_->Session();
    const bool playing = session.game != nullptr && session.ScreenState == Screen::Gameplay;
    run.OutOfPlay = playing || session.ScreenState == Screen::Transition ? 0 : run.OutOfPlay + 1;
    if (run.QuitAsked || run.OutOfPlay > OutOfPlayFrames) {
      ReturnToGame();
      return false;
    }
    // As the save and load keys, which the game does not take while a rest runs (the rest takes the whole
    // frame, and its input with it) nor while a panel is open (a level-up's points all given but not yet
    // committed is no state to save).
    const bool may_save =
        playing && !shell_->Gameplay().RestRunning() && !shell_->Gameplay().Panels().AnyOpen();
    if (may_save && Draw(900) == 0) {
      // Nor while the character's death shows.
      if (session.game->Dungeon.Player.Alive) SaveGame();
      return false;
    }
    if (may_save && run.Saved && Draw(1500) == 0) {
      LoadGame();
      return false;
    }
    RandomInput(input);
    return false;
  }

  void RandomInput(engine::ScriptedInput& input) {
    Run& run = *run_;
    const std::uint32_t kind = Draw(100);
    if (kind < 35) return;
    if (kind < 60) {
      Hold(input,
           {run.Frame + 1 + Draw(90), Held::Key, std::string(MovementKeys[Draw(MovementKeys.size())])});
    } else if (kind < 70) {
      Hold(input, {run.Frame + 1 + Draw(4), Held::Key, std::string(ActionKeys[Draw(ActionKeys.size())])});
    } else if (kind < 72) {
      const char letter = static_cast<char>('a' + Draw(26));
      input.Text(std::string_view(&letter, 1));
    } else if (kind < 84) {
      const engine::ScreenSize screen = loop_.GetScene().Screen();
      input.MoveMouse({Between(0.0f, static_cast<float>(screen.Width)),
                       Between(0.0f, static_cast<float>(screen.Height))});
      const std::uint32_t button = Draw(10);
      if (button < 8)
        Hold(input,
             {run.Frame + 1 + Draw(20), Held::Mouse, {}, button < 6 ? 0 : static_cast<int>(button) - 5});
    } else if (kind < 90) {
      input.Look({Between(-120.0f, 120.0f), Between(-60.0f, 60.0f)});
    } else if (kind < 92) {
      input.Wheel(Draw(2) == 0 ? 1.0f : -1.0f);
    } else if (kind < 97) {
      Hold(input,
           {run.Frame + 1 + Draw(30), Held::Pad, {}, static_cast<int>(Draw(engine::kControllerButtonCount))});
    } else {
      const engine::Stick stick = Draw(2) == 0 ? engine::Stick::Left : engine::Stick::Right;
      input.SetStick(stick, Draw(3) == 0 ? engine::Vec2{0.0f} : engine::Vec2{Between(-1, 1), Between(-1, 1)});
    }
  }

  void Hold(engine::ScriptedInput& input, Release release) {
    for (const Release& held : run_->Releases)
      if (held.Kind == release.Kind && held.Key == release.Key && held.Button == release.Button) return;
    Press(input, release, true);
    run_->Releases.push_back(std::move(release));
  }

  static void Press(engine::ScriptedInput& input, const Release& release, bool down) {
    switch (release.Kind) {
      case Held::Key:
        input.Key(release.Key, down);
        break;
      case Held::Mouse:
        input.MouseButton(release.Button, down);
        break;
      case Held::Pad:
        input.PadButton(static_cast<engine::ControllerButton>(release.Button), down);
        break;
    }
  }

  void SaveGame() {
    try {
      shell_->SaveGameNow(SaveSlot);
    } catch (const Error& error) {
      RequireOperation(false, "RANDOM_PLAY_SAVE_FAILED:frame {}: {}", run_->Frame, error.Message());
    }
    run_->Saved = true;
    ++run_->Count.Saves;
  }

  void LoadGame() {
    try {
      shell_->LoadGame(SaveSlot);
    } catch (const Error& error) {
      RequireOperation(false, "RANDOM_PLAY_LOAD_FAILED:frame {}: {}", run_->Frame, error.Message());
    }
    run_->Bound = 0;
    ++run_->Count.Loads;
  }

  // After a quit or a long time in the menus: the last save, or a new game when there is none.
  void ReturnToGame() {
    run_->QuitAsked = false;
    run_->OutOfPlay = 0;
    ++run_->Count.Returns;
    if (run_->Saved) {
      LoadGame();
      return;
    }
    shell_->StartChampionGame();
    run_->Bound = 0;
  }

  // A save, a load, a journey or a map's preparation that failed: the game tells it on the status line
  // ("LOAD FAILED: ...", "TRANSITION FAILED: ...") and goes on, but in a sound sample world none may fail.
  void CheckStatus() {
    const std::string& status = shell_->Session().Status;
    if (status == run_->Status) return;
    run_->Status = status;
    RequireOperation(status.find(" FAILED: ") == std::string::npos, "RANDOM_PLAY_FAILURE_TOLD:frame {}: {}",
                     run_->Frame, status);
  }

  // The player stands in a cell of the level that is bound, with ground below.
  void CheckPlayer() {
    Run& run = *run_;
    const GameplayParts* play = world_ ? world_->Gameplay() : nullptr;
    const BoundMap* map = play != nullptr ? play->Map() : nullptr;
    const GameSession& session = shell_->Session();
    if (map == nullptr || !map->Package || !map->Complete() || session.game == nullptr ||
        session.ScreenState != Screen::Gameplay) {
      run.Bound = 0;
      return;
    }
    if (map->MapId != run.MapId || map->Epoch != run.Epoch || map->Package != run.Package) {
      run.MapId = map->MapId;
      run.Epoch = map->Epoch;
      run.Package = map->Package;
      run.Index = std::make_unique<VuldoNormalizedMapPackageIndex>(*map->Package);
      run.Bound = 0;
    }
    if (++run.Bound < SettleFrames) return;
    ++run.Count.Checked;
    const VuldoPoint2 at = play->View->PlayerPoint();
    const std::int32_t cell_x = at.X / UnitsPerCell;
    const std::int32_t cell_y = at.Y / UnitsPerCell;
    RequireOperation(at.X >= 0 && at.Y >= 0 && run.Index->CellAt(map->LevelId, cell_x, cell_y) != nullptr,
                     "RANDOM_PLAY_LEFT_THE_LEVEL:frame {}: {} level {} at {},{} (cell {},{})", run.Frame,
                     map->MapId, map->LevelId, at.X, at.Y, cell_x, cell_y);
    // From the eye, which stands above the feet: a ray from the feet starts on the floor and may miss it.
    const std::optional<engine::Ray> sight = play->View->EyeRay();
    RequireOperation(sight.has_value(), "RANDOM_PLAY_LEFT_THE_LEVEL:frame {}: {} the player has no eye",
                     run.Frame, map->MapId);
    const engine::Vec3 eye = sight->Origin;
    RequireOperation(std::isfinite(eye.x) && std::isfinite(eye.y) && std::isfinite(eye.z),
                     "RANDOM_PLAY_LEFT_THE_LEVEL:frame {}: {} the player's position is not a number",
                     run.Frame, map->MapId);
    const engine::Ray down{eye, {0.0f, -1.0f, 0.0f}};
    const bool ground = loop_.GetScene()
                            .System<engine::CollisionWorld>()
                            .Raycast(down, GroundDepth, engine::Triggers::Ignore)
                            .has_value();
    if (ground) return;
    const VuldoNormalizedCell& cell = *run.Index->CellAt(map->LevelId, cell_x, cell_y);
    RequireOperation(false,
                     "RANDOM_PLAY_FELL_THROUGH:frame {}: {} level {} at {},{} height {:.2f} (floor {}, "
                     "{}{}): no ground below",
                     run.Frame, map->MapId, map->LevelId, at.X, at.Y, eye.y, cell.FloorKind, cell.MapKind,
                     cell.Solid ? ", solid" : "");
  }

  static std::string LastError() {
    const std::vector<LogEvent> events = ProcessLog().RecentEvents();
    for (auto event = events.rbegin(); event != events.rend(); ++event)
      if (event->Level == LogLevel::Error) return event->Message;
    return "an error escaped a frame";
  }

  void End() {
    quit_hook_ = nullptr;
    if (!run_) return;
    engine::ScriptedInput& input = loop_.Injected();
    for (const Release& release : run_->Releases) Press(input, release, false);
    input.SetStick(engine::Stick::Left, engine::Vec2{0.0f});
    input.SetStick(engine::Stick::Right, engine::Vec2{0.0f});
    const Counts& count = run_->Count;
    std::printf(
        "wander: %llu frames, %llu checked in play, %llu saves, %llu loads, %llu returns to the game\n",
        static_cast<unsigned long long>(count.Frames), static_cast<unsigned long long>(count.Checked),
        static_cast<unsigned long long>(count.Saves), static_cast<unsigned long long>(count.Loads),
        static_cast<unsigned long long>(count.Returns));
    std::fflush(stdout);
    run_.reset();
  }

  engine::Loop& loop_;
  VuldoGameStartShellV01* const& shell_;
  const std::shared_ptr<VuldoMapWorldSessionV01>& world_;
  QuitHook& quit_hook_;
  std::optional<Run> run_;
};

}  // namespace

void RegisterRandomPlay(engine::InputScript& script, engine::Loop& loop, VuldoGameStartShellV01* const& shell,
                        const std::shared_ptr<VuldoMapWorldSessionV01>& world, QuitHook& quit_hook) {
  auto play = std::make_shared<RandomPlay>(loop, shell, world, quit_hook);
  script.Register("wander", [play](std::string_view rest) { return play->Step(rest); });
}

}  // namespace vuldo
