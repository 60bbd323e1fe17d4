// The fixed world that the screens tool composes its screens over: the classic interface of the activated
// copy, its rules, and one small character with an inventory, a journal, a map and a spell of our own making.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "classic_ui/cinematics/family_runtime.h"
#include "classic_ui/renderer.h"
#include "classic_ui/screens/inventory_layout.h"
#include "classic_ui/screens/paper_doll.h"
#include "rules/rpg/registry.h"
#include "rules/rpg/rule_state.h"
#include "source/maps/questionnaire.h"
#include "world/automap/automap_records.h"

namespace vuldo {

class VuldoContentContext;

class VuldoScreenWorldV01 {
 public:
  explicit VuldoScreenWorldV01(VuldoContentContext& content);

  VuldoClassicGameStartRendererV01& Renderer() { return *renderer_; }
  VuldoClassicScreenContextV01& Context() { return renderer_->Screens(); }
  VuldoClassicLogicalCanvasV01& Canvas() { return renderer_->Compositor().Canvas(); }
  // Read from the copy on first use.
  const VuldoGlobalRpgRegistryV01& Rules();

  const VuldoGlobalRpgStateV01& Character();
  const VuldoPaperDollCompositionV01& PaperDoll() const { return paper_doll_; }
  const std::vector<VuldoClassicInventoryLineV02>& Inventory() const { return inventory_; }
  const std::vector<std::string>& Journal() const { return journal_; }
  // Two rooms joined by a corridor, with a door, a stair down and two notes, the player in the west room.
  const std::shared_ptr<const VuldoAutomapProjectionV02>& Map() const { return map_; }
  const VuldoQuestionV01& Question() const { return question_; }
  std::vector<std::string> ClassNames();
  const std::string& CharacterName() const { return name_; }

  // The film's visible frame `frame`, decoded through the cinematic runtime as the game decodes it.
  VuldoClassicPicture FilmFrame(std::string_view family, std::int32_t frame, bool reverse);

 private:
  VuldoContentContext& content_;
  std::unique_ptr<VuldoClassicGameStartRendererV01> renderer_;
  std::optional<VuldoGlobalRpgRegistryV01> rules_;
  std::optional<VuldoGlobalRpgStateV01> character_;
  std::string name_ = "Ayla Venn";
  VuldoPaperDollCompositionV01 paper_doll_;
  std::vector<VuldoClassicInventoryLineV02> inventory_;
  std::vector<std::string> journal_;
  std::shared_ptr<const VuldoAutomapProjectionV02> map_;
  VuldoQuestionV01 question_;
  std::unique_ptr<VuldoDirectCinematicFamilyRuntimeV07> films_;
};

}  // namespace vuldo
