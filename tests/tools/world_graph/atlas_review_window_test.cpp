/*
 * Drives the atlas review window through a scene, one frame at a time, and checks when it opens,
 * draws and closes. Game owns the scene, a manual clock and the input state, and its Frame method
 * feeds in one key press and runs one frame. A test binds the controller to Shell, whose
 * review_open flag records what the controller tells the game, and compares that flag with the
 * model's own state. Errors from scene hooks gather in a list that both tests look at last.
 */
#include "tools/world_graph/atlas_review_window.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/error.h"
#include "base/time/clock.h"
#include "engine/input/input_state.h"
#include "engine/interface/interface_pass.h"
#include "engine/scene/node.h"
#include "engine/scene/scene.h"
#include "shell/world/atlas_review.h"
#include "support/temp_dir.h"

namespace vuldo {
namespace {

namespace Runtime = VuldoAtlasReviewRuntimeV01;

class Shell final : public IAtlasReview {
 public:
  void SetAtlasReviewInterfaceOpen(bool open) override { review_open = open; }
  bool AtlasReviewInterfaceOpen() const override { return review_open; }
  bool TryLoadAtlasReviewMap(std::string_view, std::optional<std::string_view>,
                             std::optional<std::string_view>, std::optional<VuldoMapPositionV01>,
                             std::string&) override {
    return false;
  }
  bool TryArriveAtMap(std::string_view, std::string&) override { return false; }
  bool review_open = false;
};

// The window's tests select no map.
class NoMaps final : public IVuldoRuntimeMapProviderV01 {
 public:
  bool CanProvide(std::string_view) const override { return false; }
  VuldoRuntimeMapProductPtr Require(std::string_view map_id) const override {
    RequireOperation(false, "NO_MAP:{}", map_id);
    return nullptr;
  }
};

// An index of the starting dungeon alone.
std::string OneMapIndex() {
  VuldoAtlasReviewEntryV01 entry;
  entry.MapId = "VULDO-MAP-STARTING-DUNGEON-0001";
  entry.LocationId = "LOC";
  entry.ProvinceId = "P";
  entry.LocationClass = "dungeon";
  entry.MapFamily = "FIXED_STARTING_DUNGEON";
  entry.SourceKind = "KIND";
  entry.LevelIds = {entry.MapId + ":L000"};
  entry.ArrivalAnchorIds = {entry.MapId + ":start"};
  entry.ValidationDisposition = "HUMAN_ACCEPTED_EXACT";
  entry.PackageRelativePath = "start.json";
  entry.Bootstrap = true;
  // The counts stand for one entry in total, none materialized and one physical. They have to
  // agree with the list for Check to accept the index.
  VuldoAtlasReviewIndexV01 index{
      "VULDO_ATLAS_REVIEW_INDEX_V01", "PASS", "VULDO_COMPLETE_WORLD_GRAPH_COMPILER_V01", 1, 0, 1, {entry}};
  return Runtime::Serialize(Runtime::Check(index));
}

struct Game {
  explicit Game(bool development)
      : window(scene.CreateNode("shell").AddComponent<VuldoAtlasReviewWindowV01>(input, development,
                                                                                 folder.Path())) {
    scene.System<engine::InterfacePass>();  // as the loop makes it, before the first frame
  }
  // One frame in which `key` went down.
  void Frame(std::string_view key = {}) {
    // BeginFrame comes ahead of the key so that the press belongs to this frame, and the release
    // follows RunFrame so that the key is not still down in the next one.
    input.BeginFrame();
    if (!key.empty()) input.OnKeyDown(engine::KeyFromName(key), false);
    clock.Advance(std::chrono::milliseconds(16));
    scene.RunFrame();
    if (!key.empty()) input.OnKeyUp(engine::KeyFromName(key));
  }

  // Members are built in this order. The window is created from the scene, the input and the
  // folder, so these have to stand above it, and the scene in turn holds the clock's address and
  // reports into errors.
  testing::TempDirectory folder;
  ManualMonotonicClock clock;
  std::vector<engine::HookError> errors;
  engine::InputState input;
  engine::Scene scene{engine::SceneSetup{
      .Clock = &clock, .Screen = {1280, 800}, .Errors = [this](const engine::HookError& e) {
        errors.push_back(e);
      }}};
  VuldoAtlasReviewWindowV01& window;
  Shell shell;
};

TEST(AtlasReviewWindow, F10OpensItOverTheGameEscapeClosesItAndASessionEndsItSilently) {
  Game game(true);
  VuldoAtlasReviewControllerV01& model = game.window.Model();
  model.Bind(&game.shell, std::make_shared<NoMaps>());
  model.InitializeIndexForTests(OneMapIndex(), false);
  game.Frame();
  // Bound and indexed but not yet opened, the window adds nothing to the drawing.
  EXPECT_TRUE(game.scene.System<engine::InterfacePass>().LastDrawing().Batches.empty());

  game.Frame("F10");
  EXPECT_TRUE(model.IsOpen());
  EXPECT_TRUE(game.shell.review_open);
  game.Frame();
  EXPECT_FALSE(game.scene.System<engine::InterfacePass>().LastDrawing().Batches.empty()) << "drawn when open";
  // An 18-pixel margin on each side of the 1280 by 800 screen: 1280 - 36 = 1244 and 800 - 36 =
  // 764.
  EXPECT_EQ(game.window.Placement(), (engine::ScreenRect{18, 18, 1244, 764}));

  game.Frame("Escape");
  EXPECT_FALSE(model.IsOpen());
  EXPECT_FALSE(game.shell.review_open);
  game.Frame("F10");
  // Escape makes the controller clear the shell's flag, while a session boundary closes the model
  // alone, so review_open stays true from the F10 before.
  game.window.OnSessionBoundary(false);
  EXPECT_FALSE(model.IsOpen());
  EXPECT_TRUE(game.shell.review_open) << "the shell clears its own flag at a new session";
  for (const auto& e : game.errors) ADD_FAILURE() << e.Message << " in " << e.Where;
}

TEST(AtlasReviewWindow, OutsideADevelopmentBuildF10DoesNothing) {
  Game game(false);
  // The controller is bound here too, so a missing shell is not the reason why F10 has no effect.
  game.window.Model().Bind(&game.shell, std::make_shared<NoMaps>());
  game.Frame("F10");
  game.Frame();
  EXPECT_FALSE(game.window.Model().IsOpen());
  EXPECT_FALSE(game.shell.review_open);
  EXPECT_TRUE(game.scene.System<engine::InterfacePass>().LastDrawing().Batches.empty());
  EXPECT_TRUE(game.errors.empty());
}

}  // namespace
}  // namespace vuldo
