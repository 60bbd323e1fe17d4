// The atlas review window: the development build's map browser, drawn over the running game in front of the
// rest of the interface. F10 opens and closes it, Escape closes it, and a new session or the shell's end
// closes it without a word to the shell. What it shows and what its buttons do are the browsing model's;
// this component draws the model, turns presses into its calls and reads the two keys.
#pragma once

#include <filesystem>
#include <functional>

#include "engine/interface/painter.h"
#include "engine/scene/component.h"
#include "shell/session_interfaces.h"
#include "tools/world_graph/atlas_review_controller.h"

namespace vuldo {

namespace engine {
class InputState;
struct ScreenSize;
}  // namespace engine

class VuldoAtlasReviewWindowV01 final : public engine::Component, public ISessionBoundaryListener {
 public:
  // In front of the game's own interface, which draws at depth 0 and above.
  static constexpr int Depth = -2000;
  static constexpr std::string_view Title = "QYRN VULDO — DEVELOPMENT ATLAS REVIEW V01";

  // `development`: the run is a development build; without it the window switches itself off when made.
  VuldoAtlasReviewWindowV01(const engine::InputState& input, bool development,
                            std::filesystem::path application_data_path);

  VuldoAtlasReviewControllerV01& Model() { return model_; }
  const engine::ScreenRect& Placement() const { return window_; }

  void OnSessionBoundary(bool shutting_down) override;

 protected:
  void OnCreated() override;
  void OnUpdate() override;
  void OnInterfacePass() override;

 private:
  // Draws the window; a press leaves its call in `action`, made once the window is drawn.
  void Draw(engine::Painter& paint, const engine::ScreenSize& screen, std::function<void()>& action);
  void DrawFilters(engine::Painter& paint, std::function<void()>& action);
  void DrawNavigation(engine::Painter& paint, std::function<void()>& action);
  void DrawList(engine::Painter& paint, std::function<void()>& action);
  void DrawDetails(engine::Painter& paint, std::function<void()>& action);
  // A choice: its caption and a button with the current value that steps to the next.
  void DrawChoice(engine::Painter& paint, std::string_view caption,
                  VuldoAtlasReviewControllerV01::Choice choice, float width, std::function<void()>& action);

  const engine::InputState& input_;
  VuldoAtlasReviewControllerV01 model_;
  engine::ScreenRect window_{18.0f, 18.0f, 1180.0f, 760.0f};
  engine::Vec2 list_scroll_{0.0f};
  engine::Vec2 details_scroll_{0.0f};
};

}  // namespace vuldo
