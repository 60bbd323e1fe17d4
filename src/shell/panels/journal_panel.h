// The JOURNAL panel: the player's journal, page by page on the logbook screen.
//
// The lines are the classic records of the running game's journal entries, with the player's name put in
// for "%pcn" and "%pcf" as they are shown; the stored entries keep their tokens. The entry of a quest that
// has ended keeps its place and its text, and a last line says "Done." or "Not done in time.". Advancing
// past the last page closes the journal.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "shell/panels/panel.h"
#include "shell/panels/panel_menu_input.h"

namespace vuldo {

class IJournalWorld {
 public:
  virtual ~IJournalWorld() = default;
  // The classic record of every journal entry of the running game, in order, an ended quest's with its
  // closing line.
  virtual std::vector<std::string> JournalRecords() const = 0;
  virtual std::string CharacterName() const = 0;
};

class GameSession;

// The journal of the session's running game; empty without one.
class SessionJournalWorld final : public IJournalWorld {
 public:
  // `session` must outlive this.
  explicit SessionJournalWorld(const GameSession& session) : session_(session) {}
  std::vector<std::string> JournalRecords() const override;
  std::string CharacterName() const override;

 private:
  const GameSession& session_;
};

class JournalPanel final : public IPanel {
 public:
  // Both must outlive the panel.
  JournalPanel(IJournalWorld& world, IPanelMenuInput& menu) : world_(world), menu_(menu) {}

  void Draw(PanelDrawContext& context) override;
  PanelPresentation Presentation() const override { return PanelPresentation::FullScreen; }
  void OnToggled(PanelTransition transition) override;
  void OnSwitched(PanelTransition transition) override;

  // The journal's lines as shown; remade only when the records or the name changed.
  const std::vector<std::string>& Lines();
  // The input of one interface call over `page_count` pages; `more_pressed` is a primary press on the
  // logbook's "more" corner.
  void HandleInput(const VuldoClassicPassV01& pass, PanelHost& host, std::int32_t page_count,
                   bool more_pressed);
  std::int32_t PageIndex() const { return page_index_; }

 private:
  IJournalWorld& world_;
  IPanelMenuInput& menu_;
  std::int32_t page_index_ = 0;
  std::vector<std::string> records_;
  std::string name_;
  std::vector<std::string> lines_;
  bool cached_ = false;
};

}  // namespace vuldo
