// The enhanced HUD of play: the quick menu of items, spells and favourites and the small map beside the
// classic bar, with the quick menu's keys and buttons.
//
// The frame draws it in each interface pass of the enhanced profile. The arrows move the selection and the
// tab and Return uses the selection, with no panel open and the world taking input; a click or the pad's
// press acts on the HUD's buttons while it is interactive. Using the selection readies a spell that is still
// known, or uses or equips an item, only while the gameplay runtime runs. The quick menu is made again when
// its refresh falls due and at once after a use; the minimap follows the player in repaints only.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "shell/hud/enhanced_minimap.h"
#include "shell/hud/enhanced_quick_menu.h"

namespace vuldo {

namespace engine {
class InputState;
class Painter;
}  // namespace engine
class AutomapTracker;
class GameSession;
class ItemActions;
class IWorldSession;
class PanelHost;
class SimulationGate;
class VuldoClassicGameStartRendererV01;
class VuldoClassicInputOwnershipV01;
class VuldoGameplayPresentationGeometryV01;
class VuldoGlobalRpgRegistryV01;
struct VuldoClassicPassV01;

class EnhancedHudDriver {
 public:
  // What the HUD reaches; every member outlives it.
  struct Links {
    GameSession* Session = nullptr;
    VuldoClassicGameStartRendererV01* Renderer = nullptr;
    // The polled keys, for Return's press; may be null.
    const engine::InputState* Polled = nullptr;
    // Grants each pointer press of the classic screens to one control; may be null.
    VuldoClassicInputOwnershipV01* Ownership = nullptr;
    PanelHost* Panels = nullptr;
    ItemActions* Items = nullptr;
    const SimulationGate* Gate = nullptr;
    const AutomapTracker* Automap = nullptr;
    // The world the game is played in, with its loader; may be null.
    IWorldSession* World = nullptr;
    // The rules data, null until they are read.
    std::function<const VuldoGlobalRpgRegistryV01*()> Registry;
    // Whether the gameplay runtime runs and holds its record.
    std::function<bool()> RuntimeRunning;
    // Readies a known spell.
    std::function<void(std::uint8_t spell_id)> ReadySpell;
  };

  explicit EnhancedHudDriver(Links links);

  // One interface pass: the keys and buttons, the minimap, and the HUD composed and, with a painter,
  // presented.
  void Draw(const VuldoGameplayPresentationGeometryV01& geometry, bool interactive, engine::Painter* painter);
  // The quick menu is made again at its next draw.
  void ForceRefresh() { quick_.ForceRefresh(); }
  // A new or loaded game: the minimap forgets the old one.
  void ResetForSession() { minimap_.Clear(); }

 private:
  // The quick menu's keys: the arrows move the selection and the tab, Return uses the selection.
  void HandleQuickMenuKeys(const VuldoClassicPassV01& pass);
  // The enhanced HUD's action under this frame's left click or the pad's press; none without one.
  VuldoEnhancedHudActionV01 EnhancedHudActionPressed(const VuldoGameplayPresentationGeometryV01& geometry,
                                                     const VuldoClassicPassV01& pass);
  // What a pressed action of the enhanced HUD does: a panel, a tab, a page of the list or a use.
  void ActOnEnhancedHud(VuldoEnhancedHudActionV01 action);
  // The minimap beside the classic bar, made again around the player.
  void RefreshMinimap(const VuldoGameplayPresentationGeometryV01& geometry, const VuldoClassicPassV01& pass);
  // The quick menu and the minimap composed and, with a painter, presented.
  void PresentEnhancedHud(const VuldoGameplayPresentationGeometryV01& geometry, bool interactive,
                          engine::Painter* painter);
  // The items tab's entries: the runtime's inventory in order.
  std::vector<VuldoEnhancedHudEntryV01> ItemEntries() const;
  // The magic tab's entries: the known spells with their casting costs.
  std::vector<VuldoEnhancedHudEntryV01> SpellEntries() const;
  // Readies the selected spell, or uses or equips the selected item without taking it off.
  void ActivateQuickSelection();

  Links links_;
  EnhancedQuickMenu quick_;
  EnhancedMinimap minimap_;
};

}  // namespace vuldo
