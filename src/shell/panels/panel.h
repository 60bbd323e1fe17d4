// An in-game panel: one screen over the world, opened by name through the panel host.
//
// At most one panel is open at a time. A panel is one class and one registration with the host; the host
// knows panels only through this interface, so it names none of them. Panels draw in the interface pass and
// may close themselves, or drop the whole game, while they draw: hold no reference across `Draw`.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/geometry/native_rect.h"
#include "classic_ui/interface_input.h"

namespace vuldo {

class PanelHost;
class VuldoClassicGameStartRendererV01;
class VuldoClassicInputOwnershipV01;
class VuldoTextEntryV01;

// The identifiers of the in-game panels, compared as exact strings.
namespace PanelId {
inline constexpr std::string_view Death = "DEATH";
inline constexpr std::string_view Pause = "PAUSE";
inline constexpr std::string_view SaveLoad = "SAVELOAD";
inline constexpr std::string_view LevelUp = "LEVELUP";
inline constexpr std::string_view Ulmara = "ULMARA";
inline constexpr std::string_view Rest = "REST";
inline constexpr std::string_view Character = "CHARACTER";
inline constexpr std::string_view Status = "STATUS";
inline constexpr std::string_view Spellmaker = "SPELLMAKER";
inline constexpr std::string_view QuestDialogue = "QUESTDIALOGUE";
inline constexpr std::string_view Inventory = "INVENTORY";
inline constexpr std::string_view Drop = "DROP";
inline constexpr std::string_view Spellbook = "SPELLBOOK";
inline constexpr std::string_view UseItem = "USEITEM";
inline constexpr std::string_view Dialogue = "DIALOGUE";
inline constexpr std::string_view StoryIntro = "STORYINTRO";
inline constexpr std::string_view WorldMap = "WORLDMAP";
inline constexpr std::string_view Journal = "JOURNAL";
inline constexpr std::string_view Riddle = "RIDDLE";
inline constexpr std::string_view Service = "SERVICE";
inline constexpr std::string_view LevelUpNotice = "LEVELUPNOTICE";
inline constexpr std::string_view EntryNotice = "ENTRYNOTICE";
inline constexpr std::string_view Automap = "AUTOMAP";
inline constexpr std::string_view Container = "CONTAINER";
}  // namespace PanelId

// How the classic frame is shown after a panel has drawn.
enum class PanelPresentation : std::int32_t {
  // The panel presents itself.
  Itself = 0,
  // A full classic screen with the classic pointer.
  FullScreen = 1,
  // The gameplay overlay over the 3D view.
  GameplayOverlay = 2,
  // The world map's own presentation.
  WorldMap = 3,
};

// Whether a panel shown so hides every pixel of the 3D view, which then need not be drawn: the full classic
// screen and the world map lay opaque black over the whole screen before their picture. The overlay leaves
// the view beside it, and a panel that presents itself may show the world.
constexpr bool HidesWorld(PanelPresentation presentation) {
  return presentation == PanelPresentation::FullScreen || presentation == PanelPresentation::WorldMap;
}

// What a panel change means to one panel.
enum class PanelTransition : std::int32_t {
  // The change neither opened nor closed this panel.
  Unrelated = 0,
  Opened = 1,
  Closed = 2,
};

// The state that the list, dialogue and service panels share on purpose: the spellmaker writes the service
// panel's detail line, and every panel change resets the selection. One record, owned by the host.
struct PanelSharedState {
  std::int32_t SelectedInventoryRow = 0;
  // Shown instead of a list's default detail text after a right-click or West press.
  std::string SelectedItemInformation;
  std::int32_t SourceDialoguePage = 0;
  bool SourceQuestDialogueChoicesVisible = false;
  // The opening animation of the classic dialogue boxes: the content key it last played for, and when it
  // began (real seconds since start-up). An empty key plays it again.
  std::string SourceDialoguePresentationKey;
  double SourceDialoguePresentationStarted = 0.0;
  // The building notice being shown, its queued pages, and the frame it opened in (-1 for none).
  std::string SourceBuildingNoticeText;
  std::vector<std::string> SourceBuildingNoticePages;
  std::int32_t SourceBuildingNoticeOpenedFrame = -1;
};

// One interface-pass call as a panel sees it.
struct PanelDrawContext {
  // The classic renderer that the panel composes with; never null in the running game.
  VuldoClassicGameStartRendererV01* Renderer = nullptr;
  const VuldoClassicPassV01& Pass;
  PanelHost& Host;
  // Grants each pointer press to one control; null where no press may act.
  VuldoClassicInputOwnershipV01* Ownership = nullptr;
};

// The classic screen's primary pointer press of this call (the virtual pointer's press or a left mouse-down
// granted by the ownership), at its logical point; (-1, -1) and false without one or without a renderer.
bool TryConsumeSourcePointer(PanelDrawContext& context, VuldoClassicPointV01& point);
// The same, taken only when the point lies in `region` (left and top edges inside, right and bottom outside).
bool TryConsumeSourcePointerIn(PanelDrawContext& context, const VuldoNativeRectV01& region);
// A mouse press of `button` that no control took yet, taken, at its logical point on the classic screen;
// none for any other event.
std::optional<VuldoClassicPointV01> PressAt(PanelDrawContext& context, std::int32_t button);
// Whether the classic input ownership grants this pass's press to the panel, taking it: a press begun in
// play, such as the stroke of a sword or the click on a pile in the frame in which the panel opened, is
// refused until it is let go. Granted where there is no ownership.
bool PressGranted(PanelDrawContext& context);

// The yes-or-no question box over the panel, with `prompt`; the answer that Return takes, Yes when
// `accept`, carries the menus' focus frame, as the arrows move it.
void DrawYesNoQuestion(VuldoClassicGameStartRendererV01& renderer, std::string_view prompt, bool accept);

// What of a panel's own state names a menu of its own: the keyboard focus starts afresh when it changes.
struct PanelFocusState {
  bool OverwritePending = false;
  std::int32_t ServiceStage = 0;
  bool PurchasePending = false;
  bool NegotiationChoiceOpen = false;

  bool operator==(const PanelFocusState&) const = default;
};

// Keeps the pointer off text that comes up where it rests: from the first call with the text shown, the
// pointer stays hidden until the mouse moves. Without the text it shows, and the next text starts afresh.
class RestingPointer {
 public:
  void Track(bool text_shown, float mouse_x, float mouse_y) {
    if (!text_shown) {
      Reset();
    } else if (!at_) {
      at_.emplace(mouse_x, mouse_y);
      resting_ = true;
    } else if (*at_ != std::pair(mouse_x, mouse_y)) {
      resting_ = false;
    }
  }
  void Reset() {
    at_.reset();
    resting_ = false;
  }
  bool Shown() const { return !resting_; }

 private:
  std::optional<std::pair<float, float>> at_;
  bool resting_ = false;
};

class IPanel {
 public:
  virtual ~IPanel() = default;
  // Composes the panel and handles the pass's event.
  virtual void Draw(PanelDrawContext& context) = 0;
  virtual PanelPresentation Presentation() const = 0;
  // Told of every toggle, and of every switch, with what it meant to this panel.
  virtual void OnToggled(PanelTransition transition) { (void)transition; }
  virtual void OnSwitched(PanelTransition transition) { (void)transition; }
  // Told of every close of the open panel, whichever it was: each panel resets its own state.
  virtual void OnClosed() {}
  // True while this panel takes Escape itself (a text entry being typed, a riddle): the gameplay Escape
  // then neither closes it nor opens the pause screen.
  virtual bool OwnsEscape() const { return false; }
  // True for the panels that Escape, Pause and the shortcuts may not leave: the death, the level-up notice,
  // and the two attribute sheets.
  virtual bool RefusesEscape() const { return false; }
  // The text field the panel types into, when it has one.
  virtual VuldoTextEntryV01* TextField() { return nullptr; }
  virtual PanelFocusState FocusState() const { return {}; }
  // Whether the classic screen draws its pointer over the panel.
  virtual bool PointerShown() const { return true; }
};

}  // namespace vuldo
