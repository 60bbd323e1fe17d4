#include "shell/hud/message_log.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <utility>

#include "base/text/case.h"
#include "base/text/strings.h"
#include "gameplay/controller/status_texts.h"
#include "rules/combat/player_attack.h"
#include "rules/items/item_presentation.h"
#include "shell/hud/reading_time.h"

namespace vuldo {
namespace {

using Type = VuldoPlayerMessageTypeV03;
namespace Status = GameplayStatus;

bool ContainsIgnoreCase(std::string_view text, std::string_view part) {
  return Contains(ToUpper(text), ToUpper(part));
}

char FoldAscii(char c) { return static_cast<char>(std::toupper(static_cast<unsigned char>(c))); }

// Replaces every occurrence of `from`, matched with ASCII letters in either case.
std::string ReplaceIgnoreCase(std::string_view text, std::string_view from, std::string_view to) {
  std::string out;
  std::size_t at = 0;
  while (at < text.size()) {
    const bool match = at + from.size() <= text.size() &&
                       std::equal(from.begin(), from.end(), text.begin() + static_cast<std::ptrdiff_t>(at),
                                  [](char a, char b) { return FoldAscii(a) == FoldAscii(b); });
    if (match && !from.empty()) {
      out += to;
      at += from.size();
    } else {
      out += text[at++];
    }
  }
  return out;
}

std::string_view WithoutFullStops(std::string_view text) {
  while (!text.empty() && text.back() == '.') text.remove_suffix(1);
  return text;
}

GameplayMessage Item(std::string text) { return GameplayMessage{Type::Item, std::move(text)}; }

// A theft's result, a lock's or a pocket's; nothing for any other status.
std::optional<GameplayMessage> TryTheftMessage(std::string_view status, const GameplayMessageNames& names) {
  // A lock the player tried to pick, a door's or a building's: the theft's result code says how it went. The
  // rules roll whether a failure was noticed wherever it happens, but only a settlement's guards come for it:
  // in a dungeon or the wilderness nobody caught the player.
  if (ContainsIgnoreCase(status, "LOCKPICK_SUCCESS")) return Item("You pick the lock.");
  const bool noticed = EndsWithIgnoreCase(status, "LOCKPICK_FAILED_NOTICED");
  if (noticed && names.GuardsAnswerTheft && names.GuardsAnswerTheft())
    return Item("Caught picking the lock!");
  if (noticed || EndsWithIgnoreCase(status, "LOCKPICK_FAILED_UNNOTICED"))
    return Item("You fail to pick the lock.");
  // A pocket picked on the street, told as a lock is: gold found, nothing of use, or a failure, caught or
  // not.
  if (StartsWithIgnoreCase(status, "PICKPOCKET_SUCCESS_GOLD_"))
    return Item("You steal " +
                std::string(status.substr(std::string_view("PICKPOCKET_SUCCESS_GOLD_").size())) + " gold.");
  if (EqualsIgnoreCase(status, "PICKPOCKET_SUCCESS_NOTHING_USEFUL"))
    return Item("You find nothing of value.");
  const bool pocket_noticed = EqualsIgnoreCase(status, "PICKPOCKET_FAILED_NOTICED");
  if (pocket_noticed && names.GuardsAnswerTheft && names.GuardsAnswerTheft())
    return Item("Caught picking a pocket!");
  if (pocket_noticed || EqualsIgnoreCase(status, "PICKPOCKET_FAILED_UNNOTICED"))
    return Item("You fail to pick the pocket.");
  if (EqualsIgnoreCase(status, "LOCK_ALREADY_TRIED_THIS_MAP"))
    return Item("You have already tried this lock.");
  if (EqualsIgnoreCase(status, "NOT_LOCKPICKABLE")) return Item("This lock cannot be picked.");
  return std::nullopt;
}

}  // namespace

std::optional<GameplayMessage> TrySourceGameplayMessage(std::string_view status,
                                                        const GameplayMessageNames& names) {
  if (status == VuldoOriginalCriticalStrikeRuntimeV01::Message)
    return GameplayMessage{Type::PlayerHit, std::string(VuldoOriginalCriticalStrikeRuntimeV01::Message),
                           "PLAYER", "ENEMY"};
  if (EqualsIgnoreCase(status, Status::DoorLocked) || EqualsIgnoreCase(status, "KEY_REQUIRED"))
    return GameplayMessage{Type::RubyRequired, "A key is required."};
  const bool door_open = ContainsIgnoreCase(status, Status::DoorOpenPrefix);
  if (door_open && ContainsIgnoreCase(status, "RUBY KEY ACCEPTED"))
    return GameplayMessage{Type::RubyUnlocksDoor, "The ruby key unlocks the door."};
  if (door_open && ContainsIgnoreCase(status, "KEY ACCEPTED"))
    return GameplayMessage{Type::RubyUnlocksDoor, "The key unlocks the door."};
  if (auto theft = TryTheftMessage(status, names)) return theft;
  if (EqualsIgnoreCase(status, "KEY PICKED UP") || StartsWithIgnoreCase(status, Status::KeyPickedUpPrefix))
    return GameplayMessage{Type::RubyAcquired, "You have found a key."};
  const bool picked_up = ContainsIgnoreCase(status, Status::PickedUpPrefix);
  if (picked_up && ContainsIgnoreCase(status, "RUBY"))
    return GameplayMessage{Type::RubyAcquired, "You have found a ruby key."};
  if (picked_up) {
    const std::string name = names.PickedUpItem ? names.PickedUpItem(status) : std::string();
    return Item(IsBlank(name) ? "You have picked up an item." : "You have picked up " + name + ".");
  }
  if (EqualsIgnoreCase(status, Status::WeaponReady)) return Item("Weapon ready.");
  if (EqualsIgnoreCase(status, Status::WeaponSheathed)) return Item("Weapon sheathed.");
  // Bare hands come up when nothing is equipped: the player is told why.
  if (EqualsIgnoreCase(status, Status::UnarmedHandsReady)) return Item("Fists ready: no weapon is equipped.");

  // These compare without their trailing full stops.
  const std::string upper = ToUpper(WithoutFullStops(status));
  // A ruler's fugitive or captive leaves the place once taken or freed, and the errand is then paid at the
  // court: the player is told both.
  static constexpr std::array<std::pair<std::string_view, std::string_view>, 7> Plain{{
      {Status::TooExhausted, "You are too exhausted to attack."},
      {Status::Paralyzed, "You are paralyzed."},
      {Status::ContractedDisease, "You have contracted a disease."},
      {Status::WeaponBroken, "Your weapon has broken."},
      {Status::LavaBurns, "The lava burns you."},
      {Status::QuestTargetCaptured, "You have captured your quarry. Return to the court for your reward."},
      {Status::QuestTargetRescued, "You have freed the captive. Return to the court for your reward."},
  }};
  for (const auto& [key, text] : Plain)
    if (upper == WithoutFullStops(key)) return Item(std::string(text));
  if (upper == WithoutFullStops(Status::YouHaveDied))
    return GameplayMessage{Type::PlayerDeath, "You have died."};

  if (ContainsIgnoreCase(status, Status::EnemyImpactPrefix) ||
      ContainsIgnoreCase(status, Status::PlayerDeadPrefix)) {
    const bool dead = ContainsIgnoreCase(status, Status::PlayerDeadPrefix);
    const std::string name = names.LastEnemyImpact ? names.LastEnemyImpact() : std::string();
    GameplayMessage message{
        dead ? Type::PlayerDeath : Type::EnemyDamagesPlayer,
        dead ? std::string("You have died.") : VuldoRpgItemPresentationV01::EnemyImpactMessageFor(name),
        IsBlank(name) ? std::string("ENEMY") : name, "PLAYER"};
    return message;
  }
  // A citizen killed on the street: the player is told, and told when the guard has been called, since the
  // guard comes out of sight within a second or so. It is the crime's line, not a blow's, so the guards'
  // blows do not push it out. It fills two rows of the message box, so that it stands there with the guards'
  // arrival, their blows and a death under them.
  if (StartsWithIgnoreCase(status, Status::CitizenDefeatedPrefix)) {
    const bool called = ContainsIgnoreCase(status, Status::GuardResponseQueued);
    return GameplayMessage{Type::Item,
                           called ? "Citizen killed! The guards are coming!" : "You have killed a citizen.",
                           "PLAYER", "CITIZEN"};
  }
  // The called guards stand on the street: told as they come, since a guard that strikes is named by its
  // class alone. One row of the message box, so that the crime's line stands above it until the death.
  if (EndsWithIgnoreCase(status, Status::GuardsAdmittedSuffix)) return Item("The guards are here!");
  if (ContainsIgnoreCase(status, Status::PlayerImpactPrefix))
    return GameplayMessage{Type::PlayerHit, "You strike your foe.", "PLAYER", "ENEMY"};
  if (EqualsIgnoreCase(status, Status::PlayerMiss))
    return GameplayMessage{Type::PlayerMiss, "You miss your foe.", "PLAYER", "ENEMY"};
  if (EqualsIgnoreCase(status, Status::PlayerBlowHarmless))
    return GameplayMessage{Type::PlayerMiss, "Your blow does not harm your foe.", "PLAYER", "ENEMY"};
  if (ContainsIgnoreCase(status, Status::ExperienceGainedPrefix))
    return Item(ReplaceIgnoreCase(status, Status::ExperienceGainedPrefix, "You gain ") + " experience.");
  if (ContainsIgnoreCase(status, Status::LevelAdvancedPrefix)) return Item("You have gained a level.");
  return std::nullopt;
}

void MessageLog::BeginFrame(std::int64_t frame, double real_time) {
  frame_ = frame;
  real_time_ = real_time;
  if (clock_known_) return;
  for (double& expiry : expiry_) expiry += real_time;
  clock_known_ = true;
}

void MessageLog::ResetForSession(std::int64_t session_id) {
  clock_known_ = false;
  messages_.clear();
  expiry_.clear();
  kinds_.clear();
  words_.clear();
  times_.clear();
  history_.clear();
  history_blow_.clear();
  events_.ResetForSession();
  event_sequence_ = 0;
  last_status_.clear();
  setting_line_.clear();
  scroll_offset_ = 0;
  session_id_ = session_id;
}

bool MessageLog::AddMessage(std::string_view text, VuldoPlayerMessageTypeV03 type, std::int64_t transaction,
                            std::string_view source, std::string_view target,
                            std::optional<std::int64_t> duration_ticks) {
  if (transaction == 0) transaction = ++event_sequence_;
  VuldoPlayerMessageEventV03 event;
  event.MessageEventId = ++event_sequence_;
  event.OwningGameSessionGenerationId = session_id_;
  event.OwningActionTransactionId = transaction;
  event.MessageType = type;
  event.SourceActorId = std::string(source);
  event.TargetActorId = std::string(target);
  event.CreationTick = frame_;
  event.ExpirationTick = frame_ + duration_ticks.value_or(DefaultDurationTicks);
  event.Text = std::string(text);
  if (!events_.TryEnqueue(event, session_id_)) return false;
  // A line with the words and the kind of the newest line, a blow or a refused try, takes its place and
  // counts them: the box changes with every one, also where the new line would only take the place of its
  // like. Scrolling back finds the counted line once too.
  const bool blow = IsBlow(type);
  std::int32_t times = 1;
  if (!words_.empty() && kinds_.back() == type && words_.back() == event.Text) {
    times = times_.back() + 1;
    if (!history_.empty() && history_.back() == messages_.back()) {
      history_.pop_back();
      history_blow_.pop_back();
    }
    EraseLine(messages_.size() - 1);
  }
  const double own = duration_ticks ? static_cast<double>(*duration_ticks) * SecondsPerTick : DefaultSeconds;
  const double reading = TextReadingSeconds(event.Text.size(), LeastReadingSeconds, MostReadingSeconds);
  expiry_.push_back((clock_known_ ? real_time_ : 0.0) + std::max(own, reading));
  std::string line = times > 1 ? fmt::format("{} (x{})", event.Text, times) : event.Text;
  Remember(line, blow);
  words_.push_back(std::move(event.Text));
  times_.push_back(times);
  messages_.push_back(std::move(line));
  kinds_.push_back(type);
  scroll_offset_ = 0;
  GiveWayToLinesThatMatter();
  while (messages_.size() > MaximumLines) EraseLine(0);
  return true;
}

void MessageLog::Remember(std::string text, bool blow) {
  history_.push_back(std::move(text));
  history_blow_.push_back(blow);
  if (history_.size() <= HistoryLines) return;
  history_.erase(history_.begin());
  history_blow_.erase(history_blow_.begin());
}

void MessageLog::Recall(std::string_view text) {
  if (IsBlank(text)) return;
  Remember(std::string(text), false);
  scroll_offset_ = 0;
}

bool MessageLog::IsBlow(VuldoPlayerMessageTypeV03 type) {
  using enum VuldoPlayerMessageTypeV03;
  return type == PlayerAttack || type == PlayerHit || type == PlayerMiss || type == EnemyAttack ||
         type == EnemyDamagesPlayer;
}

void MessageLog::SetBox(std::function<std::int32_t(std::string_view line)> rows_of, std::int32_t rows) {
  box_rows_of_ = std::move(rows_of);
  box_rows_ = rows;
}

bool MessageLog::Overflows(std::size_t from) const {
  if (messages_.size() - from > MaximumLines) return true;
  if (!box_rows_of_) return false;
  std::int32_t rows = 0;
  for (std::size_t i = from; i < messages_.size(); ++i) rows += std::max(1, box_rows_of_(messages_[i]));
  return rows > box_rows_;
}

bool MessageLog::Matters(std::size_t index) const {
  return !IsBlow(kinds_[index]) && !(clock_known_ && expiry_[index] <= real_time_);
}

std::optional<std::vector<std::string>> MessageLog::LinesWithin(std::int32_t rows) const {
  if (!box_rows_of_) return messages_;
  std::vector<std::string> lines;
  std::int32_t filled = 0;
  for (const std::string& line : messages_) filled += std::max(1, box_rows_of_(line));
  for (std::size_t i = 0; i < messages_.size(); ++i) {
    const bool newest = i + 1 == messages_.size();
    if (filled > rows && !newest && !Matters(i)) {
      filled -= std::max(1, box_rows_of_(messages_[i]));
      continue;
    }
    lines.push_back(messages_[i]);
  }
  if (filled > rows) return std::nullopt;
  return lines;
}

void MessageLog::GiveWayToLinesThatMatter() {
  // The oldest line that matters: the first that the new line would push out.
  std::size_t kept = 0;
  while (kept < messages_.size() && !Matters(kept)) ++kept;
  // The newest blow stays, so that the box still tells what struck last, also under the death told after it.
  std::size_t newest_blow = messages_.size();
  while (newest_blow > 0 && !IsBlow(kinds_[newest_blow - 1])) --newest_blow;
  if (newest_blow-- == 0) return;
  // While the oldest line that matters would not stand in the list and the box with all the lines under it,
  // the oldest blow under it gives way, but never the newest blow nor the new line.
  while (kept < newest_blow && Overflows(kept)) {
    std::size_t older_blow = kept + 1;
    while (older_blow < newest_blow && !IsBlow(kinds_[older_blow])) ++older_blow;
    if (older_blow == newest_blow) return;
    EraseLine(older_blow);
    --newest_blow;
  }
}

bool MessageLog::AddSetting(std::string_view text) {
  if (!messages_.empty() && messages_.back() == setting_line_) {
    if (!history_.empty() && history_.back() == messages_.back()) {
      history_.pop_back();
      history_blow_.pop_back();
    }
    EraseLine(messages_.size() - 1);
  }
  const bool told = AddMessage(text);
  setting_line_ = told ? messages_.back() : std::string();
  return told;
}

void MessageLog::EraseLine(std::size_t index) {
  const auto at = static_cast<std::ptrdiff_t>(index);
  messages_.erase(messages_.begin() + at);
  expiry_.erase(expiry_.begin() + at);
  kinds_.erase(kinds_.begin() + at);
  words_.erase(words_.begin() + at);
  times_.erase(times_.begin() + at);
}

void MessageLog::Expire(double real_time) {
  while (!expiry_.empty() && expiry_.front() <= real_time) EraseLine(0);
  events_.Expire(frame_);
}

void MessageLog::DropBlows() {
  for (std::size_t i = messages_.size(); i-- > 0;)
    if (IsBlow(kinds_[i])) EraseLine(i);
  for (std::size_t i = history_.size(); i-- > 0;)
    if (history_blow_[i]) {
      history_.erase(history_.begin() + static_cast<std::ptrdiff_t>(i));
      history_blow_.erase(history_blow_.begin() + static_cast<std::ptrdiff_t>(i));
    }
  scroll_offset_ = std::min(scroll_offset_, MostScroll());
}

void MessageLog::Hold(double seconds) {
  if (seconds <= 0.0) return;
  for (double& expiry : expiry_) expiry += seconds;
}

std::int32_t MessageLog::MostScroll() const {
  if (history_.empty()) return 0;
  // An empty box takes one step to show the newest lines again.
  return static_cast<std::int32_t>(history_.size()) - (messages_.empty() ? 0 : 1);
}

std::int32_t MessageLog::HiddenByScroll() const {
  const std::int32_t hidden = scroll_offset_ - (messages_.empty() ? 1 : 0);
  return std::clamp(hidden, 0, std::max(0, static_cast<std::int32_t>(history_.size()) - 1));
}

void MessageLog::ScrollUp() { scroll_offset_ = std::max(0, std::min(scroll_offset_ + 1, MostScroll())); }

std::vector<std::string> MessageLog::ScrolledBackLines() const {
  if (scroll_offset_ == 0 || history_.empty()) return {};
  return {history_.begin(), history_.end() - HiddenByScroll()};
}

void MessageLog::ScrollDown() { scroll_offset_ = std::max(0, scroll_offset_ - 1); }

bool MessageLog::ObserveStatus(std::string_view status) {
  if (status == last_status_) return false;
  last_status_ = std::string(status);
  return true;
}

}  // namespace vuldo
