/*
 * Builds the item, service, conversation and status panels and enters them in the panel registry
 * under their ids. The panels reach the rest of the frame through hooks: small lambdas that read
 * the session's parts at the moment of the call, so a panel registered once can follow the game as
 * it starts and stops. Hooks that need a running game answer null, false or nothing while there is
 * none. The order of construction matters, because later panels borrow the spellbook modal, the
 * spellmaker and the dialogue world made before them.
 */
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "frontend/input/input_router.h"
#include "gameplay/controller/session.h"
#include "gameplay/people/conversation.h"
#include "settings/game_settings.h"
#include "shell/frame/gameplay_frame.h"
#include "shell/items/item_texts.h"
#include "shell/panels/character_panels.h"
#include "shell/panels/inventory_panel.h"
#include "shell/panels/service_panel.h"
#include "shell/panels/spellmaker_panel.h"
#include "source/world/world_locations.h"

namespace vuldo {

void GameplayFrame::RegisterItemPanels() {
  // Holds the router's pointer by value, not a reference to a local, so the copies in the
  // spellbook and inventory hooks remain usable after this method returns.
  const auto consume_panel_action = [input = services_.Input](std::string_view button) {
    return input->ConsumeControllerPanelAction(button);
  };
  const auto ready_spell = [this](std::uint8_t spell_id) {
    if (actions_ != nullptr) actions_->ReadySelectedSpell(spell_id, true);
  };
  // The frame owns the modal, while the inventory and spellmaker hooks take only its raw pointer:
  // it has to exist before both and must not be replaced while they are in use.
  spellbook_modal_ = std::make_unique<SpellbookModal>(
      *item_world_, *menu_input_,
      SpellbookModalHooks{.ConsumePanelAction = consume_panel_action,
                          .ReadySpell = ready_spell,
                          .PutAwaySpell =
                              [this] {
                                if (actions_ != nullptr && RuntimeRunning()) actions_->PutAwaySpell();
                              },
                          .EnterInputState = [this] { EnterClassicInputState(); }});
  // The equipment screen answers all four of its modes.
  InventoryPanelHooks inventory_hooks{.ConsumePanelAction = consume_panel_action,
                                      .Modal = spellbook_modal_.get()};
  const auto inventory = std::make_shared<InventoryPanel>(*item_world_, *item_actions_, *menu_input_,
                                                          std::move(inventory_hooks));
  // One instance stands behind all four ids, so whatever state it keeps is common to the four
  // modes.
  for (const std::string_view id : {PanelId::Inventory, PanelId::UseItem, PanelId::Drop, PanelId::Spellbook})
    panels_.Register(std::string(id), inventory);
  panels_.Register(std::string(PanelId::Container),
                   std::make_shared<ContainerPanel>(*item_world_, *item_actions_, *menu_input_));
  panels_.Register(std::string(PanelId::Character),
                   std::make_shared<CharacterPanel>(*item_world_, *item_actions_, *menu_input_));
  // The guild's spellmaker, opened from its service menu and leaving back to it.
  const auto spellmaker = std::make_shared<SpellmakerPanel>(
      *item_world_, *menu_input_,
      SpellmakerPanelHooks{
          .OpenServices = [this]() -> vuldo::Services* { return RuntimeRunning() ? parts_.Venues : nullptr; },
          .EnterInputState = [this] { EnterClassicInputState(); },
          .Modal = spellbook_modal_.get(),
          .TextEntry = services_.TextEntry});
  // The service hooks below capture this panel as a raw pointer, and the local shared pointer ends
  // with the method: the registered one has to keep the panel alive.
  panels_.Register(std::string(PanelId::Spellmaker), spellmaker);
  ServicePanelHooks service_hooks{
      .Venues = [this]() -> vuldo::Services* { return RuntimeRunning() ? parts_.Venues : nullptr; },
      .Stealing = [this]() -> Theft* { return RuntimeRunning() ? parts_.Stealing : nullptr; },
      .CloseRumors =
          [this] {
            // Closes the talk only when it is an inn rumour; another conversation held by the same
            // object stays open.
            if (RuntimeRunning() && parts_.Talk->IsInnRumor()) parts_.Talk->CloseCitizenDialogue();
          },
      .OpenRumors = [this] { return RuntimeRunning() && parts_.Talk->OpenActiveInnRumors(); },
      .DrawRumors =
          [this](PanelDrawContext& context) {
            // The result tells the caller whether the rumours were drawn. The panel in inn_rumors_
            // is created further down, which works because the member is read when the hook runs
            // and not when it is built.
            if (!RuntimeRunning() || !parts_.Talk->IsInnRumor() || inn_rumors_ == nullptr) return false;
            inn_rumors_->Draw(context);
            return true;
          },
      .RumorsPointerShown = [this] { return inn_rumors_ == nullptr || inn_rumors_->PointerShown(); },
      .BeginSpellmaker =
          [panel = spellmaker.get()](PanelHost& host) { return panel->BeginSourceSpellmaker(host); },
      .EnterInputState = [this] { EnterClassicInputState(); },
      .ConsumeBargain =
          [input = services_.Input] {
            // The intent is asked first and ends the test when it is down, so a controller press
            // is consumed only when the intent did not already answer.
            return input->IntentDown(VuldoInputIntentV01::Bargain) ||
                   input->ConsumeControllerPanelAction("West");
          },
      .Pixelation = [this] { return settings_ != nullptr && settings_->PixelationEnabled; },
      .TextEntry = services_.TextEntry};
  panels_.Register(
      std::string(PanelId::Service),
      std::make_shared<ServicePanel>(*item_world_, *item_actions_, *menu_input_, std::move(service_hooks)));
  // Both dialogue panels below hold a reference to this world, so it must outlive them. It asks
  // for the conversation through a hook, which gives null without a running game.
  citizen_dialogue_world_ = std::make_unique<CitizenDialogueWorld>(
      [this]() -> Conversation* { return RuntimeRunning() ? parts_.Talk : nullptr; },
      [this] { return settings_ != nullptr && settings_->PixelationEnabled; });
  // Of the two panels built on this world only this one is registered. The other stays in
  // inn_rumors_ and is drawn through the DrawRumors hook, with a callback that does nothing to the
  // host.
  panels_.Register(std::string(PanelId::Dialogue),
                   std::make_shared<CitizenDialoguePanel>(*citizen_dialogue_world_, *menu_input_));
  // The inn's panel draws its keeper's rumours and takes its menu back when they end.
  inn_rumors_ =
      std::make_unique<CitizenDialoguePanel>(*citizen_dialogue_world_, *menu_input_, [](PanelHost&) {});
  StatusPanelHooks status_hooks{
      .LocationName = [this](std::string_view id) -> std::optional<std::string> {
        // The lookup itself may be unset, and it may return null; both cases end as no name, just
        // like an id the registry does not find.
        const VuldoWorldLocationRegistryV02* locations =
            services_.Locations ? services_.Locations() : nullptr;
        const VuldoWorldLocationDefinitionV02* location = locations ? locations->Find(id) : nullptr;
        if (location == nullptr) return std::nullopt;
        return location->DisplayName();
      },
      .GameplayStatus = [this]() -> std::optional<VuldoGameplayStatusProjectionV02> {
        // The order counts: the record is touched only once the runtime is known to run, and a
        // record without Rpg gives no status at all.
        if (!RuntimeRunning() || parts_.Record->Rpg == nullptr) return std::nullopt;
        return parts_.Record->CurrentGameplayStatus();
      }};
  panels_.Register(std::string(PanelId::Status),
                   std::make_shared<StatusPanel>(*item_world_, *menu_input_, std::move(status_hooks)));
}

}  // namespace vuldo
