/*
 * Shows a riddle page by page, takes the typed answer on its last page, and then shows the
 * response. ShowDescriptiveRiddle stores the riddle and opens the panel; each Draw splits the
 * current text into pages, draws one and passes the page count and any press to HandleInput, which
 * turns pages, edits the answer or commits it. A non-empty response_ marks the response stage:
 * after its last page a right answer closes the panel and a wrong one returns to the answer line.
 * The page index and the opening animation live in the host's shared state.
 */
#include "shell/panels/riddle_panel.h"

#include <algorithm>
#include <vector>

#include <fmt/format.h>

#include "base/text/strings.h"
#include "classic_ui/renderer.h"
#include "classic_ui/screens/dialogue_screens.h"
#include "frontend/text/text_entry.h"
#include "shell/panels/panel_host.h"
#include "shell/panels/quest_dialogue_panel.h"

namespace vuldo {
namespace {

// The typed character as UTF-8.
std::string Utf8(char32_t c) {
  // The lead byte tells the length and each further byte carries six bits: U+00E9 becomes 0xC3
  // 0xA9.
  std::string out;
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
  return out;
}

// Draw's keys begin with "RIDDLE|", so the cleared key matches none of them and the next page
// drawn plays the opening animation from its start.
void RestartReveal(PanelSharedState& shared, double now) {
  shared.SourceDialoguePresentationKey.clear();
  shared.SourceDialoguePresentationStarted = now;
}

}  // namespace

void RiddlePanel::Reset() {
  riddle_.reset();
  answer_.clear();
  response_.clear();
  correct_ = false;
  riddle_pages_ = 1;
  answer_submitted_ = false;
  leave_requested_ = false;
  keyboard_was_shown_ = false;
  answer_frame_ = -1;
  pointer_.Reset();
}

// The field is cancelled before the reset, so that a leave_requested_ set by its Cancel callback
// does not stay for the next riddle.
void RiddlePanel::OnClosed() {
  if (VuldoTextEntryV01* field = AnswerField()) field->Cancel();
  Reset();
}

VuldoTextEntryV01* RiddlePanel::AnswerField() const {
  VuldoTextEntryV01* field = hooks_.TextEntry;
  return field != nullptr && field->Active() && field->Context() == VuldoTextEntryContextV01::Riddle
             ? field
             : nullptr;
}

// Needs hooks_.TextEntry to be set, which HandleInput checks. The callbacks only leave flags for
// the next HandleInput call, which has the host to act on. keyboard_was_shown_ brings the keyboard
// back for another try if it was up before.
void RiddlePanel::BeginAnswerEntry() {
  VuldoTextEntryRequestV01 request;
  request.Context = std::string(VuldoTextEntryContextV01::Riddle);
  request.MaxLength = MaximumAnswerLength;
  request.Submit = [this](const std::string& text) {
    answer_ = text;
    answer_submitted_ = true;
  };
  request.Cancel = [this] { leave_requested_ = true; };
  answer_.clear();
  hooks_.TextEntry->Begin(std::move(request), keyboard_was_shown_);
}

// Counts every byte that is not a UTF-8 continuation byte, so the two bytes of U+00E9 are one
// character and the length limit is in characters.
std::size_t RiddlePanel::CharacterCount() const {
  return static_cast<std::size_t>(std::count_if(answer_.begin(), answer_.end(), [](char byte) {
    return (static_cast<unsigned char>(byte) & 0xC0) != 0x80;
  }));
}

// The riddle and the answer are gone after this, so callers return at once.
void RiddlePanel::Close(PanelHost& host) {
  Reset();
  host.CloseSourcePanel();
}

void RiddlePanel::ShowDescriptiveRiddle(PanelHost& host, VuldoDescriptiveTextEntryV01 riddle) {
  Reset();
  riddle_ = std::move(riddle);
  host.Shared().SourceDialoguePage = 0;
  host.Shared().SourceDialoguePresentationKey.clear();
  host.SetPanelDirect(PanelId::Riddle);
}

// Returns a reference into response_ or riddle_, which a reset or a new response invalidates; the
// static empty string serves when there is neither.
const std::string& RiddlePanel::ShownText() const {
  static const std::string none;
  if (!response_.empty()) return response_;
  return riddle_ ? riddle_->Text : none;
}

bool RiddlePanel::OnAnswerLine(const PanelSharedState& shared, std::int32_t page_count) const {
  return riddle_ && response_.empty() && shared.SourceDialoguePage == page_count - 1;
}

// When no result comes back, the answer and the page stay as they are. Otherwise the response
// starts on its own first page, whatever page the riddle was on.
void RiddlePanel::CommitSourceRiddleAnswer(PanelHost& host, double now) {
  if (!riddle_ || !hooks_.CommitAnswer) return;
  const std::optional<VuldoDescriptiveRiddleResultV02> result = hooks_.CommitAnswer(*riddle_, answer_);
  if (!result) return;
  correct_ = result->Correct;
  response_ = result->Response;
  host.Shared().SourceDialoguePage = 0;
  RestartReveal(host.Shared(), now);
}

void RiddlePanel::Draw(PanelDrawContext& context) {
  VuldoClassicGameStartRendererV01* renderer = context.Renderer;
  PanelHost& host = context.Host;
  if (!riddle_ || renderer == nullptr) {
    Close(host);
    return;
  }
  PanelSharedState& shared = host.Shared();
  if (VuldoTextEntryV01* field = AnswerField()) answer_ = field->Text();
  VuldoClassicDialogueScreensV01 screens(renderer->Screens().Boxes());
  const std::string& shown = ShownText();
  std::vector<std::string> pages =
      IsBlank(shown) ? std::vector<std::string>{std::string()} : screens.SourceDialoguePages(shown);
  // At least one page is kept, even for blank text, so that the clamp below has a valid range.
  if (pages.empty()) pages.emplace_back();
  const auto page_count = static_cast<std::int32_t>(pages.size());
  // Remembered only while the riddle is shown, because page_count later counts the response's
  // pages and a wrong answer must find the riddle's last page again.
  if (response_.empty()) riddle_pages_ = page_count;
  shared.SourceDialoguePage = std::clamp(shared.SourceDialoguePage, 0, page_count - 1);
  if (context.Pass.IsRenderEvent()) {
    std::string page = pages[static_cast<std::size_t>(shared.SourceDialoguePage)];
    // The answer is added to the drawn page only. It changes neither the page count nor the key
    // below, which uses the unchanged text, so typing does not restart the animation.
    if (OnAnswerLine(shared, page_count)) page += "\n\n> " + answer_ + "_";
    const std::string key =
        fmt::format("RIDDLE|{}|{}|{}|{}", riddle_->EventId, response_.empty() ? "False" : "True",
                    shared.SourceDialoguePage, shown);
    const float progress = SourceDialogueOpenProgress(shared, key, context.Pass.RealTime,
                                                      hooks_.Pixelation && hooks_.Pixelation());
    const std::vector<std::string> choices{std::string(ContinueChoice)};
    screens.ComposeQuestDialogue(Speaker, page, choices, 0, false, progress);
  }
  // A press on the answer line brings the text field's keyboard up; without a field it is left alone.
  VuldoClassicPointV01 point;
  const bool pressed = (!OnAnswerLine(shared, page_count) || hooks_.TextEntry != nullptr) &&
                       TryConsumeSourcePointer(context, point);
  HandleInput(context.Pass, host, page_count, pressed);
}

// Escape and the field's flags come first, then the answer through the field. What follows serves
// page turning and, without a field, typing straight into answer_.
void RiddlePanel::HandleInput(const VuldoClassicPassV01& pass, PanelHost& host, std::int32_t page_count,
                              bool pressed) {
  if (!riddle_) return;
  PanelSharedState& shared = host.Shared();
  pointer_.Track(true, pass.MouseX, pass.MouseY);
  VuldoClassicEventV01* event = pass.Event;
  if (pass.KeyDown() && event->Key == VuldoClassicKeyV01::Escape) {
    event->Used = true;
    Close(host);
    return;
  }
  if (leave_requested_) {
    Close(host);
    return;
  }
  if (answer_submitted_) {
    answer_submitted_ = false;
    answer_frame_ = pass.Frame;
    // The result is ignored on purpose: this confirm belongs to the Return that submitted the
    // answer and must not turn the response's page.
    menu_.ConsumeMenuConfirm();
    CommitSourceRiddleAnswer(host, pass.RealTime);
    return;
  }
  // The field's Return comes to the panel's later calls of its frame as well, where it would turn the
  // response.
  if (pass.Frame == answer_frame_) {
    menu_.ConsumeMenuConfirm();
    if (pass.KeyDown() && event->IsEnter()) event->Used = true;
    return;
  }
  if (hooks_.TextEntry != nullptr && OnAnswerLine(shared, page_count)) {
    VuldoTextEntryV01* field = AnswerField();
    if (field == nullptr) {
      BeginAnswerEntry();
      field = AnswerField();
    }
    // If the field did not become active for the riddle, the call ends and the next one tries
    // again.
    if (field == nullptr) return;
    // The field takes the keys; the menu's confirm of its Return or Space is taken with them.
    menu_.ConsumeMenuConfirm();
    if (pressed) field->ShowKeyboard();
    keyboard_was_shown_ = field->KeyboardShown();
    answer_ = field->Text();
    return;
  }
  const bool key_confirm = pass.KeyDown() && event->IsEnter();
  // The menu's confirm is this frame's Return or Space as well: it is taken on every call, so that a later
  // call of the same frame does not confirm the response that this key just brought; and on the answer line
  // a key typed into the answer, a space among them, confirms nothing.
  const bool menu_confirm = menu_.ConsumeMenuConfirm();
  // A space typed on the answer line may arrive as a menu confirm too; typed then wins and the
  // space goes into the answer. A confirm without a key press still commits.
  const bool typed = pass.KeyDown() && !key_confirm && OnAnswerLine(shared, page_count);
  const bool confirm = key_confirm || (menu_confirm && !typed);
  if (!OnAnswerLine(shared, page_count)) {
    if (!confirm && !pressed) return;
    if (key_confirm) event->Used = true;
    // With three pages the index goes 0, 1, 2. On the riddle's last page this branch is not
    // reached, since that is the answer line.
    if (shared.SourceDialoguePage + 1 < page_count) {
      ++shared.SourceDialoguePage;
    } else if (!response_.empty()) {
      if (correct_) {
        Close(host);
        return;
      }
      // Clearing response_ makes the riddle the shown text again, and the page is set to its last
      // one, so the player can answer anew without paging through it.
      answer_.clear();
      response_.clear();
      shared.SourceDialoguePage = riddle_pages_ - 1;
    }
    RestartReveal(shared, pass.RealTime);
    return;
  }
  if (confirm) {
    if (key_confirm) event->Used = true;
    CommitSourceRiddleAnswer(host, pass.RealTime);
    return;
  }
  if (!pass.KeyDown()) return;
  if (event->Key == VuldoClassicKeyV01::Backspace) {
    event->Used = true;
    if (!answer_.empty()) {
      // Whole characters go: continuation bytes with their lead.
      while (!answer_.empty() && (static_cast<unsigned char>(answer_.back()) & 0xC0) == 0x80)
        answer_.pop_back();
      if (!answer_.empty()) answer_.pop_back();
    }
    return;
  }
  const char32_t c = event->Character;
  // Control characters are not text; their events stay unused.
  if (c == 0 || c < 0x20 || c == 0x7F) return;
  event->Used = true;
  // At the limit a further character is dropped, though its key press is already marked used.
  if (CharacterCount() < MaximumAnswerLength) answer_ += Utf8(c);
}

}  // namespace vuldo
