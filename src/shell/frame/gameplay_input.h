// Gameplay input: the panel shortcuts, and once a frame with no panel open the player's own input turned
// into movement, turning, looking, attacks, spells, interaction, inspection, steal mode and speed changes.
//
// Two control styles exist. The classic mouse profile walks by the screen zone under the held pointer,
// swings by mouse strokes with the weapon drawn, and turns with the keys. The modern and controller profiles
// move with analog strength, look with the mouse or the right stick, swing with the attack keys, and may
// switch to an interaction cursor that points at what to use; with that pointer off the view, as over the
// interface, E uses what the player faces.
#pragma once

#include <cstdint>
#include <functional>

#include "base/geometry/native_rect.h"
#include "engine/scene/math.h"
#include "frontend/input/intents.h"
#include "settings/game_settings.h"
#include "shell/panels/panel_host.h"

namespace vuldo {

namespace engine {
class Component;
class InputState;
}  // namespace engine
class GameSession;
class InputRouter;
class IWorldSession;
class PlayerActions;
struct Session;
class SimulationGate;
class VuldoClassicInputOwnershipV01;
class VuldoClassicScreenInputV01;
class VuldoGameplayPresentationGeometryV01;

// Nothing while the open panel refuses Escape (the death, the level-up notice, the attribute sheets).
// Escape or Pause goes to the host's Escape first. Each intent below closes the window that it opens,
// unless the window is taking typed text. With no panel open, WorldMap tries the world map and ends the
// step, else Inventory, Spellbook, CharacterSheet, Status, Automap, Journal and Rest toggle their panels in
// that order, so a later press in the same frame replaces an earlier one's panel.
void HandlePanelShortcuts(PanelHost& panels, bool escape_or_pause, std::int64_t frame,
                          const std::function<bool(VuldoInputIntentV01)>& intent_down,
                          const std::function<void()>& try_open_world_map);

class GameplayInput {
 public:
  // The pointer's stroke that swings, as a share of the screen's smaller side.
  static constexpr float StrokeShare = 0.06f;
  // Where the pad's virtual pointer starts when the interaction cursor is switched on, in the logical screen.
  static constexpr VuldoClassicPointV01 InteractionCursorPadStart{160, 170};

  struct Links {
    GameSession* Session = nullptr;
    InputRouter* Input = nullptr;
    const engine::InputState* Polled = nullptr;
    SimulationGate* Gate = nullptr;
    IWorldSession* World = nullptr;
    // The verbs; null while the world has no gameplay runtime.
    std::function<PlayerActions*()> Actions;
    // Whether the pointer (client pixels, top left) lies over the HUD of the current profile.
    std::function<bool(engine::Vec2 pointer)> PointerOverHud;
    // The selected speed tier is kept, and the control settings saved.
    std::function<void(std::int32_t tier)> SetSpeedTier;
    // The simulation pause applied again after the interaction cursor switched.
    std::function<void()> ResumeWorld;
    // The classic input ownership enters a new state.
    std::function<void()> EnterClassicInputState;
    // The pad's virtual pointer and the touch overlay as the classic screens see them; may be null.
    const VuldoClassicScreenInputV01* Screens = nullptr;
    // Grants each pointer press to one taker, so that a press held across a change of screen does not act
    // again in the world; may be null.
    VuldoClassicInputOwnershipV01* Ownership = nullptr;
  };

  // One frame's timing and screen.
  struct Frame {
    std::int64_t Number = 0;
    double DeltaSeconds = 0.0;
    double UnscaledDeltaSeconds = 0.0;
    std::int32_t ScreenWidth = 1;
    std::int32_t ScreenHeight = 1;
  };

  // The gameplay runtime the input drives, each null while the world has none: its record, whose weapon
  // says what the classic mouse does, the runtime as a component of the scene, which drives only enabled,
  // and whether the frame's input walks the player on.
  struct Runtime {
    const vuldo::Session* Record = nullptr;
    const engine::Component* Gameplay = nullptr;
    std::function<void(bool walking)> WalkOn;
  };

  explicit GameplayInput(Links links) : links_(std::move(links)) {}

  void Bind(Runtime runtime) { runtime_ = runtime; }

  // A held turn's yaw in degrees this frame, by the turning keys or, in the classic profile, the pointer
  // held in a turning zone: multiplier x turn x 1.5 for each sixtieth of a second that the frame took, a
  // steady 90 degrees a second from the press on. The frame counts up to the world's longest step, so that
  // a hold turns as far for its length at any frame rate, as walking does, and a stall does not spin the
  // view. `turn` is -1 to 1, left to right.
  static float ClassicTurnDegrees(float multiplier, float turn, const Frame& frame);
  // The sixtieths of a second that the frame took, up to the world's longest step: a held turning key or
  // stick turns this many frames' worth.
  static float FrameTurnScale(const Frame& frame);
  // Where the interaction cursor points, in client pixels with the origin at the top left: the pad's
  // virtual pointer while it is active, else the mouse (`mouse`, same pixels).
  static engine::Vec2 CursorPointer(const VuldoClassicScreenInputV01* screens,
                                    const VuldoGameplayPresentationGeometryV01& geometry, engine::Vec2 mouse);

  // The per-frame input step; nothing unless the runtime, rig, adapter and game are there, the runtime is
  // enabled and the input state allows camera input and world interaction. The player walks on only in a
  // frame whose movement is not nothing.
  void DriveGameplayInput(const VuldoGameSettingsV01& settings, const Frame& frame);

  // The movement zone under the pointer in the classic profile, 0..8, -1 for none.
  std::int32_t ClassicDirectionalArrowFrame() const { return arrow_frame_; }
  // A new or loaded game: no gesture under way, no arrow, and the view level.
  void ResetForSession();

 private:
  // The classic profile's zones, strokes and keys; returns the movement (strafe, forward).
  engine::Vec2 DriveClassic(const Frame& frame, bool over_hud, float classic_turn, PlayerActions& actions);
  // The modern and controller profiles; returns the movement (strafe, forward).
  // `pointer` is where the interaction cursor points (client pixels, top left) and `in_world` whether it lies
  // in the world view.
  engine::Vec2 DriveModern(const VuldoGameSettingsV01& settings, const Frame& frame, bool over_hud,
                           float analog_turn, engine::Vec2 pointer, bool in_world, PlayerActions& actions);
  // The interaction cursor's presses: interaction and inspection at the pointer.
  void DriveInteractionCursor(const Frame& frame, engine::Vec2 pointer, PlayerActions& actions);

  Links links_;
  Runtime runtime_;
  std::int32_t arrow_frame_ = -1;
  bool gesture_active_ = false;
  engine::Vec2 gesture_last_{0.0f};
};

}  // namespace vuldo
