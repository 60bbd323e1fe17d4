/*
 * Runs character creation as a state machine whose current screen is draft_->Screen. Frame handles
 * keys and controller, while Draw composes the screen and then handles the pointer; both write the
 * player's choices into the draft, mostly let creation::Advance or creation::Back pick the next
 * screen, and announce it through Enter, which keeps the session in step. Begin must run first,
 * since Frame and Draw do nothing without a draft. The results wait to be collected: a finished
 * draft in TakeConfirmed, a wish to leave from the first screen in TakeLeaveRequest.
 */
#include "shell/character_creation.h"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <utility>

#include "base/error.h"
#include "base/log/log.h"
#include "base/text/article.h"
#include "base/text/case.h"
#include "base/text/strings.h"
#include "classic_ui/screens/creation_sheet_screens.h"
#include "classic_ui/screens/identity_screens.h"
#include "classic_ui/screens/questionnaire_screens.h"
#include "classic_ui/screens/stat_fields.h"
#include "newgame/attribute_rows.h"
#include "newgame/loadout.h"
#include "newgame/questionnaire.h"
#include "rules/combat/player_attack.h"
#include "rules/rpg/attributes.h"
#include "rules/rpg/character_runtime.h"

namespace vuldo {
namespace {

using Screen = VuldoGameStartScreenV01;
namespace creation = VuldoCharacterCreationRuntimeV01;
namespace rows = VuldoAttributeNativeRowRegistryV03;

// What each race's homeland is told of, in the race dialogs after the province is chosen: its land, its
// trade and its people's temper.
constexpr std::string_view RaceLore[8] = {
    "Thy people cut timber and tar in the dark pine hills of the north-west. They are quiet and stubborn, "
    "and kin comes before crown.",
    "Thy people ride the red steppe and trade in horses, leather and salt. Hospitality is their law; they "
    "laugh quickly and take offence quicker.",
    "Thy people graze the high moors and mine iron in the fells. They are blunt and hardy, and keep an oath "
    "to "
    "the letter and no further.",
    "Thy people live on stilts above the misty fens, trading in eels, reeds and rare herbs. They bargain in "
    "whispers and never in haste.",
    "Thy people grind glass and lenses on the white cliffs of their isle. Every tavern there holds a "
    "lecture, "
    "and every lecture a quarrel.",
    "Thy people keep the old forest, where ferns grow taller than a man. They are gentle healers who hate "
    "waste and loud voices.",
    "Thy people lead caravans between the oasis towns of the southern desert. To them a promise is a debt, "
    "and family honour is everything.",
    "Thy people fish and dive for pearls in the warm marshes of the south-east. They love music and dice, "
    "and "
    "never answer a question straight.",
};

// Class codes whose rules set the class apart beyond its health, magic and gear.
constexpr std::uint8_t kBarbarianCode = 15;
constexpr std::uint8_t kKnightCode = 17;
constexpr std::uint8_t kSpelldrinkerCode = 35;
constexpr std::uint8_t kHealerCode = 36;
constexpr std::uint8_t kAcrobatCode = 201;

// Maximum spell points over intelligence, in words that follow "thy spell points will be", the words of
// the character sheet.
std::string MagickaInWords(std::int32_t per_hundred, std::string_view intelligence) {
  // Only these ratios have a phrase of their own; another one is given as a number, so 125 reads
  // "125 in a hundred of thy intelligence".
  switch (per_hundred) {
    case 100:
      return fmt::format("equal to thy {}", intelligence);
    case 150:
      return fmt::format("one and a half times thy {}", intelligence);
    case 175:
      return fmt::format("one and three quarters times thy {}", intelligence);
    case 200:
      return fmt::format("twice thy {}", intelligence);
    case 300:
      return fmt::format("three times thy {}", intelligence);
    default:
      return fmt::format("{} in a hundred of thy {}", per_hundred, intelligence);
  }
}

// "a dagger, a staff or a mace": each name in lower case after its article, "or" before the last.
std::string NamesInWords(const std::vector<std::string>& names) {
  std::string out;
  for (std::size_t i = 0; i < names.size(); ++i) {
    // The separator goes in front of each name but the first, and the last one gets "or", so two
    // names read "a dagger or a staff" without a comma. An empty list gives an empty string, which
    // the callers rule out beforehand.
    if (i > 0) out += i + 1 == names.size() ? " or " : ", ";
    const std::string lower = ToLower(names[i]);
    out += fmt::format("{} {}", IndefiniteArticle(lower), lower);
  }
  return out;
}

std::string ArmourInWords(const VuldoClassEquipmentPermissionV01& permission) {
  // The subtype is the heaviest armour allowed, with 0 for plate, 1 for chain and 2 for leather,
  // and the lighter kinds follow from it. The exception takes leather away again: 0 then leaves
  // plate or chain, and 2 leaves nothing.
  switch (permission.MinimumAllowedArmorSubtype) {
    case 0:
      return permission.KnightLeatherException ? "plate or chain" : "any armour";
    case 1:
      return permission.KnightLeatherException ? "chain" : "chain or leather";
    case 2:
      return permission.KnightLeatherException ? "no armour" : "only leather";
    default:
      return "no armour";
  }
}

std::string ShieldsInWords(const VuldoGlobalRpgRegistryV01& registry,
                           const VuldoClassEquipmentPermissionV01& permission) {
  std::vector<std::string> names;
  for (const VuldoShieldDefinitionV01& shield : registry.Shields)
    if (permission.AllowedShieldIds.contains(shield.OriginalType)) names.push_back(shield.OriginalName);
  if (names.empty()) return "no shield";
  // Comparing counts is enough, because names holds one entry for each permitted shield of the
  // registry.
  if (names.size() == registry.Shields.size()) return "any shield";
  return NamesInWords(names);
}

std::string WeaponsInWords(const VuldoGlobalRpgRegistryV01& registry,
                           const VuldoClassEquipmentPermissionV01& permission) {
  std::vector<std::string> names;
  for (const VuldoWeaponDefinitionV01& weapon : registry.Weapons)
    if (permission.AllWeapons || permission.AllowedWeaponIds.contains(weapon.OriginalId))
      names.push_back(weapon.OriginalName);
  // AllWeapons puts the whole registry into the list, so it reads the same as a permission that
  // names each weapon singly.
  if (names.size() == registry.Weapons.size()) return "any weapon";
  if (names.empty()) return "no weapon but thy fists";
  return NamesInWords(names);
}

// What the rules give the class beyond health, magic and gear; empty for a class without such a rule.
std::string GiftsInWords(std::uint8_t code) {
  namespace critical = VuldoOriginalCriticalStrikeRuntimeV01;
  // The tests are independent of each other, so a class can collect several sentences: a code
  // matched above still goes through the critical strike test at the end.
  std::vector<std::string> gifts;
  if (code == kBarbarianCode) gifts.emplace_back("No disease takes hold of thee, and no poisoning spell.");
  if (code == kKnightCode)
    gifts.emplace_back("No paralysis takes hold of thee, and each day thou mendest thy worn gear a little.");
  if (code == kSpelldrinkerCode)
    gifts.emplace_back("Spells cast at thee may give thee spell points, but rest gives none back.");
  if (code == kHealerCode) gifts.emplace_back("Thy wounds close faster than others' at rest.");
  if (code == critical::MonkFullClassCode || code == kAcrobatCode)
    gifts.emplace_back("Foes find thee hard to hit while thou art young in thy calling.");
  // The archer's code is compared before the mask is tested, so that the archer is told of bow and
  // dagger and cannot also receive the sentence for the other weapons.
  if (code == critical::ArcherFullClassCode)
    gifts.emplace_back("With a bow or a dagger thy blows may land as critical strikes, for triple harm.");
  else if ((code & critical::EligibilityMask) != 0)
    gifts.emplace_back(
        "With any weapon but a bow or a dagger thy blows may land as critical strikes, for triple harm.");
  return Join(gifts, " ");
}

}  // namespace

std::string ClassGuidance(const VuldoGlobalRpgRegistryV01& registry, std::int32_t class_id,
                          std::string_view people) {
  const VuldoClassDefinitionV01& character_class = registry.Class(class_id);
  // The class is a calling, not a name: "a ranger of the Vellan", as a "mage" or a "knight" would read.
  const std::string calling = ToLower(character_class.OriginalName);
  // Stands for a class that is not spell capable; otherwise it is replaced below.
  std::string magic = "cast no spells";
  if (character_class.SpellCapable) {
    // The highest encoded value reads as 100 percent, so the magicka found is per hundred of intelligence.
    constexpr std::uint8_t full = 255;
    // With intelligence at a full hundred the maximum is itself the ratio: a class that gets 175
    // points here is told "one and three quarters times".
    const std::int32_t magicka =
        VuldoCharacterRuntimeV01::DerivedStatsKeepingHealth(class_id, full, full, full, {}).MaximumMagicka;
    const std::string intelligence =
        ToLower(registry.Attributes.at(static_cast<std::size_t>(VuldoAttributeIdV01::Intelligence)));
    magic = fmt::format("cast spells: thy spell points will be {}", MagickaInWords(magicka, intelligence));
  }
  // If no entry matches the class, the pointer stays null and the sentence on gear is left out
  // altogether.
  const VuldoClassEquipmentPermissionV01* permission = nullptr;
  for (const VuldoClassEquipmentPermissionV01& entry : registry.ClassEquipmentPermissions)
    if (entry.ClassId == class_id) permission = &entry;
  // A hit die below 1 is shown as 1, so the range cannot run backwards: a die of 0 reads "1 to 1",
  // a die of 8 "1 to 8".
  std::string text = fmt::format("As {} {} of the {}, thou wilt gain 1 to {} health with each level and {}.",
                                 IndefiniteArticle(calling), calling, people,
                                 std::max<std::int32_t>(1, character_class.HitDie), magic);
  if (permission != nullptr)
    text += fmt::format(" Thou mayst wear {}, bear {} and wield {}.", ArmourInWords(*permission),
                        ShieldsInWords(registry, *permission), WeaponsInWords(registry, *permission));
  const std::string gifts = GiftsInWords(character_class.FullClassCode);
  if (!gifts.empty()) text += " " + gifts;
  return text;
}

CharacterCreation::CharacterCreation(GameSession& session, IShellAudio& audio,
                                     VuldoClassicGameStartRendererV01& renderer, InputRouter& input,
                                     VuldoClassicInputOwnershipV01& ownership, VuldoTextEntryV01& text)
    : session_(session),
      audio_(audio),
      renderer_(renderer),
      input_(input),
      ownership_(ownership),
      text_(text) {}

// Two ranges over the enumeration's order, with the bounds included. A screen added to the
// enumeration belongs to creation only if its value falls inside one of them.
bool CharacterCreation::IsCreationState(Screen state) {
  return (state >= Screen::ClassPath && state <= Screen::Confirmation) ||
         (state >= Screen::RaceMapSelect && state <= Screen::RaceTransitionToAttributes);
}

void CharacterCreation::Begin(const CharacterCreationData& data, std::uint32_t seed, double now) {
  RequireArgument(data.Registry != nullptr, "data", "CHARACTER_CREATION_REGISTRY_REQUIRED");
  ResetForSession();
  // The data is kept by address and read on later screens, so it must outlive the creation. It is
  // set after the reset and before the class lists are built.
  data_ = &data;
  draft_ = creation::New(seed);
  // A class id is a position in the registry's class list. The ids are sorted by name and the
  // registry stays as it is; the stable sort leaves classes of equal name in registry order.
  class_ids_.resize(Registry().Classes.size());
  std::iota(class_ids_.begin(), class_ids_.end(), 0);
  std::stable_sort(class_ids_.begin(), class_ids_.end(), [&](std::int32_t a, std::int32_t b) {
    return Registry().Classes[static_cast<std::size_t>(a)].OriginalName <
           Registry().Classes[static_cast<std::size_t>(b)].OriginalName;
  });
  // Filled from the sorted ids, so that row k of class_names_ and row k of class_ids_ mean the
  // same class. The list screen draws from one and chooses from the other.
  for (const std::int32_t id : class_ids_)
    class_names_.push_back(Registry().Classes[static_cast<std::size_t>(id)].OriginalName);
  Enter(Screen::ClassPath, now);
}

void CharacterCreation::ResetForSession() {
  // Comes before the draft is dropped, because the name entry's Cancel callback steps back through
  // the draft.
  if (text_.Active()) text_.Cancel();
  draft_.reset();
  confirmed_.reset();
  leave_requested_ = false;
  questions_.clear();
  labels_.clear();
  class_names_.clear();
  class_ids_.clear();
  selected_answer_.Reset();
  scroll_line_ = class_first_ = class_selected_ = active_row_ = portrait_ = 0;
  // Both times lie in the past: no refusal is showing, and the name's caret restarts the first
  // time it is drawn.
  points_left_until_ = -1.0;
  caret_since_ = -1.0;
  caret_text_.clear();
  hovered_race_ = -1;
  over_central_ = false;
}

std::optional<VuldoCharacterCreationDraftV01> CharacterCreation::TakeConfirmed() {
  std::optional<VuldoCharacterCreationDraftV01> taken = std::move(confirmed_);
  // Moving out of an optional does not empty it. Without this reset a second call would hand over
  // a moved-from draft.
  confirmed_.reset();
  return taken;
}

// Reading clears the request, so it is reported once.
bool CharacterCreation::TakeLeaveRequest() { return std::exchange(leave_requested_, false); }

void CharacterCreation::Enter(Screen screen, double now) {
  // The draft and the session each hold the current screen and are set together here. A caller
  // that writes draft_->Screen itself must reach Enter afterwards, or the session keeps the old
  // screen.
  draft_->Screen = screen;
  session_.ScreenState = screen;
  entered_ = now;
  // The pointer's resting place is learned anew on each visit to the race map, so a position left
  // over from an earlier visit does not count as movement.
  if (screen == Screen::RaceMapSelect) {
    pointer_rest_.reset();
    pointer_left_rest_ = over_central_ = false;
  }
  audio_.PlayPregameCue(screen);
}

// The share of the opening animation that has run since Enter: 0.5 when half of OpenSeconds has
// passed, then held at 1. Without pixelation a screen is fully open at once.
float CharacterCreation::Progress(double now) const {
  if (!renderer_.PixelationEnabled()) return 1.0f;
  return static_cast<float>(std::clamp((now - entered_) / OpenSeconds, 0.0, 1.0));
}

std::string CharacterCreation::ClassName() const {
  const std::int32_t id = draft_->Choice.ClassId;
  // A negative id means that no class is chosen yet, which gives an empty name.
  return id >= 0 ? Registry().Class(id).OriginalName : std::string();
}

void CharacterCreation::BeginQuestionnaire(double now) {
  // A generator of its own, so that the creation stream stays untouched.
  VuldoRpgRngV01 rng(draft_->Choice.GenerationSeed);
  try {
    // The seed comes from the draft, so leaving the questionnaire and starting it again seeds the
    // selection the same way. On a failure Enter is not reached, and the labels already given are
    // untouched.
    questions_ = VuldoQuestionnaireRuntimeV01::SelectQuestions(data_->Questions, rng);
  } catch (const Error& error) {
    // The questionnaire's rules refuse the copy's questions: told, and the screen stays.
    session_.Status = error.Message();
    return;
  }
  labels_.clear();
  selected_answer_.Reset();
  scroll_line_ = 0;
  Enter(Screen::Questionnaire, now);
  session_.Status = fmt::format("QUESTION 1 OF {}", questions_.size());
}

void CharacterCreation::Answer(char label, double now) {
  // The number of labels is also the index of the current question. After the third answer it is
  // 3, questions_[3] is the fourth question, and the status reads "QUESTION 4". It must stay below
  // the number of questions while this screen is up, because Frame and DrawQuestion index with it.
  labels_.push_back(label);
  selected_answer_.Reset();
  scroll_line_ = 0;
  if (labels_.size() < questions_.size()) {
    // Restarts the opening animation for the next question. Enter is not called, so the screen's
    // cue is not played again.
    entered_ = now;
    session_.Status = fmt::format("QUESTION {} OF {}", labels_.size() + 1, questions_.size());
    return;
  }
  VuldoQuestionnaireScoreV01 score;
  try {
    score = VuldoQuestionnaireRuntimeV01::Score(questions_, labels_, data_->ClassVectors);
  } catch (const Error& error) {
    // No class for these answers: told, and the last question is asked again.
    labels_.pop_back();
    session_.Status = error.Message();
    return;
  }
  // Written only once scoring has succeeded, so a failed score does not touch the class chosen
  // before.
  draft_->Choice.ClassId = score.ClassId;
  draft_->Choice.ClassPath = VuldoCharacterCreationPathV01::Questionnaire;
  Enter(Screen::QuestionnaireResult, now);
  session_.Status = "CLASS " + ClassName();
}

void CharacterCreation::ChooseClass(std::int32_t class_id, double now) {
  draft_->Choice.ClassId = class_id;
  draft_->Choice.ClassPath = VuldoCharacterCreationPathV01::DirectClassSelection;
  // The class is the player's own pick: the questionnaire's verdict ("Thou wouldst survive longest as...")
  // is not theirs to accept, so the name comes next. Going back from the name returns to the list.
  draft_->Screen = Screen::ClassConfirmation;
  // The confirmation screen was set without Enter, so it is neither shown nor given a cue;
  // ConfirmClass advances from it in the same call.
  ConfirmClass(now);
}

// Opens the entry with callbacks that capture this object. They receive no time of their own and
// pass entered_, the moment the name screen opened, so after longer typing the next screen counts
// as already open.
void CharacterCreation::BeginNameEntry() {
  VuldoTextEntryRequestV01 request;
  request.Context = std::string(VuldoTextEntryContextV01::CharacterName);
  // The name stored in the draft is offered again, both when the player returns to this screen and
  // after a refused name.
  request.Initial = draft_->Choice.Name;
  request.MaxLength = static_cast<std::size_t>(creation::MaximumNameLength);
  request.Submit = [this](const std::string& name) {
    // Stored before the check, because Advance works on the draft. A refused name therefore stays
    // there and reappears for correction.
    draft_->Choice.Name = name;
    if (creation::Advance(*draft_)) {
      Enter(draft_->Screen, entered_);
    } else {
      std::string message;
      // Called for its message alone; the refusal itself came from Advance. The entry is then
      // opened anew, so that the player is not left without a field.
      creation::ValidateName(name, message);
      session_.Status = message;
      BeginNameEntry();
    }
  };
  request.Cancel = [this] { StepBack(entered_); };
  text_.Begin(std::move(request));
}

void CharacterCreation::ChooseRace(std::int32_t race_id, double now) {
  // Takes in the negative value for "no homeland" as well, so the map's answer to a press can be
  // passed on untested.
  if (race_id < 0 || race_id > 7) return;
  draft_->Choice.RaceId = race_id;
  hovered_race_ = race_id;
  if (creation::Advance(*draft_)) Enter(draft_->Screen, now);
}

void CharacterCreation::TraceDraft(std::string_view event, std::string_view method) const {
  // Leaves before the record is put together when tracing is off.
  if (!session_.AttributeTrace.Enabled()) return;
  // Null until a character has been rolled; otherwise it points into the draft and is good only as
  // long as the candidate stays there.
  const VuldoGlobalRpgStateV01* candidate = draft_->CandidateRpgState ? &*draft_->CandidateRpgState : nullptr;
  session_.AttributeTrace.Record(event, "CharacterCreation", method,
                                 {.Choice = &draft_->Choice,
                                  .Candidate = candidate,
                                  .RemainingPool = draft_->AttributePool,
                                  .Shown = candidate});
}

void CharacterCreation::RollCandidate(double now, std::string_view event) {
  VuldoCharacterCreationChoiceV01& choice = draft_->Choice;
  // The roll needs a portrait; the face is chosen later without rolling again.
  portrait_ = 0;
  choice.PortraitId = creation::PortraitId(choice.RaceId, choice.SexVariant, portrait_);
  try {
    // Runs for the first roll and for each reroll. On a failure the race is cleared along with the
    // map's highlight, so that the map opens as if nothing had been picked.
    creation::GenerateCandidate(Registry(), *draft_);
  } catch (const Error& error) {
    // The choices do not make a character of the rules registry: told, and the race is chosen again.
    session_.Status = error.Message();
    draft_->Choice.RaceId = -1;
    hovered_race_ = -1;
    over_central_ = false;
    Enter(Screen::RaceMapSelect, now);
    return;
  }
  // The sheet shows the gold and experience that the character starts with, which the commit gives it.
  draft_->CandidateRpgState->Gold = VuldoNewGameLoadoutResolverV01::StartingGold(*draft_);
  draft_->CandidateRpgState->Experience = VuldoStartingLoadoutAuthorityV01::InitialExperience;
  TraceDraft(event, "RollCandidate");
  // The highlight returns to the first attribute, since a new roll brings new values and a new
  // pool.
  active_row_ = 0;
  // Named outright and not reached through Advance, because a reroll comes from the later
  // statistics choice and has to return to the attributes.
  Enter(Screen::Attributes, now);
}

void CharacterCreation::AllocateSelected(std::int32_t delta) {
  // The row doubles as the attribute's id, and the clamp keeps it within the eight attributes.
  const auto attribute = static_cast<VuldoAttributeIdV01>(std::clamp(active_row_, 0, 7));
  // The handler reads the pool as the failed call left it. At zero the points were given up, which
  // is logged and accepted; with points remaining the error is a real one and goes on to the
  // caller.
  try {
    if (VuldoAttributeAllocationTransactionV02::Apply(Registry(), *draft_, attribute, delta))
      TraceDraft(VuldoAttributeTraceEventIdsV01::CharacterCreationAllocationChanged, "AllocateSelected");
  } catch (const Error& error) {
    // Filling the last attribute gives the rest of the pool up; that is no fault of the player's.
    if (draft_->AttributePool != 0) throw;
    LogInformation("CHARACTER_CREATION_POOL_GIVEN_UP:" + error.Message());
  }
}

void CharacterCreation::SetPortrait(std::int32_t index) {
  // The remainder of a negative number is negative in C++, hence the added ten: stepping back from
  // 0 gives -1, then 9, and stepping on from 9 gives 10, then 0.
  portrait_ = ((index % 10) + 10) % 10;
  VuldoCharacterCreationChoiceV01& choice = draft_->Choice;
  choice.PortraitId = creation::PortraitId(choice.RaceId, choice.SexVariant, portrait_);
  // The rolled candidate carries the portrait as well and has to follow the choice, because the
  // face is picked after the roll.
  if (draft_->CandidateRpgState) draft_->CandidateRpgState->PortraitMetadata = choice.PortraitId;
}

void CharacterCreation::FinishSheet(double now) {
  if (draft_->Screen == Screen::BonusPointAllocation) {
    // Unspent points keep the player on the sheet. The refusal is stored as an end time, and
    // DrawSheet shows it until then.
    if (draft_->AttributePool > 0) {
      session_.Status = std::string(VuldoClassicCreationSheetScreensV01::PointsLeftRefusal);
      points_left_until_ = now + VuldoClassicCreationSheetScreensV01::DoneRefusalSeconds;
      return;
    }
    if (creation::Advance(*draft_)) Enter(draft_->Screen, now);
    return;
  }
  // Done has no meaning on the other sheet screens, so a call from them changes nothing.
  if (draft_->Screen != Screen::Portrait) return;
  if (!creation::Advance(*draft_)) return;
  Enter(Screen::Confirmation, now);
  draft_->Confirmed = true;
  TraceDraft(VuldoAttributeTraceEventIdsV01::CharacterCreationAcceptRequested, "FinishSheet");
  // Copied last, so that the result carries the confirmation screen and the Confirmed flag. The
  // draft itself stays, and Draw goes on showing the sheet.
  confirmed_ = *draft_;
}

void CharacterCreation::StepBack(double now) {
  const Screen screen = draft_->Screen;
  // Nothing comes before the first screen, so the step back becomes a request to leave, which the
  // owner collects through TakeLeaveRequest.
  if (screen == Screen::ClassPath) {
    leave_requested_ = true;
    return;
  }
  const bool listed = draft_->Choice.ClassPath == VuldoCharacterCreationPathV01::DirectClassSelection;
  // A class picked from the list goes back to the list and not to the questionnaire's screens.
  if (screen == Screen::ClassConfirmation && listed) {
    Enter(Screen::DirectClass, now);
    return;
  }
  // Refusing the province takes the race back, so that the draft holds none while the map is open
  // again.
  if (screen == Screen::RaceProvinceConfirmation) draft_->Choice.RaceId = -1;
  if (creation::Back(*draft_)) {
    // Back has already changed the draft's screen here. For a listed class the confirmation is
    // passed over on the way back, as it was on the way forward.
    if (draft_->Screen == Screen::ClassConfirmation && listed) {
      Enter(Screen::DirectClass, now);
      return;
    }
    // Dropping the questions makes the next start select afresh; the code for the questionnaire
    // screen tolerates the empty list.
    if (draft_->Screen == Screen::QuestionnaireInstructions) questions_.clear();
    Enter(draft_->Screen, now);
    // The name screen is of no use without an open text entry, so returning to it opens one.
    if (draft_->Screen == Screen::Name) BeginNameEntry();
  }
}

std::string CharacterCreation::RaceDialogText(Screen screen) const {
  // The draft may hold -1 for no race, and the clamp keeps the look-ups below within their eight
  // entries.
  const std::int32_t race = std::clamp(draft_->Choice.RaceId, 0, 7);
  const std::string& province = data_->ProvinceNames.at(static_cast<std::size_t>(race));
  const std::string& people = Registry().Race(race).OriginalName;
  switch (screen) {
    case Screen::RaceProvinceInformation:
      return fmt::format("This is {}, the homeland of the {}.", province, people);
    case Screen::RaceProvinceConfirmation:
      return fmt::format("Wilt thou be one of the {}, born in the province of {}?", people, province);
    case Screen::RaceLorePage:
      return std::string(RaceLore[race]);
    case Screen::RaceClassGuidancePage:
      return ClassGuidance(Registry(), draft_->Choice.ClassId, people);
    case Screen::RaceFinalMessage:
      return fmt::format("Go then, {}. {} will remember thee, whatever the world makes of thee.",
                         draft_->Choice.Name, province);
    default:
      return {};
  }
}

VuldoNativeRectV01 CharacterCreation::FaceRectangle() const {
  const VuldoCharacterCreationChoiceV01& choice = draft_->Choice;
  const std::int32_t race = std::clamp(choice.RaceId, 0, 7);
  const VuldoClassicPointV01 origin =
      VuldoClassicUiResourcesV01::HeadOrigin(choice.SexVariant, race, portrait_);
  const VuldoClassicPicture head =
      renderer_.Screens().Resources().HeadFrame(choice.SexVariant, race, portrait_);
  // The rectangle has the size of the face now shown, so it changes with the portrait; without a
  // picture a field of 40 by 40 stays clickable.
  return {origin.X, origin.Y, head ? head->Width : 40, head ? head->Height : 40};
}

// Handles one frame of keys and controller. Most branches return as soon as they have acted, so
// that one press does not carry over into the screen it has just opened.
void CharacterCreation::Frame(double now, const engine::InputState& input,
                              std::vector<engine::InterfaceEvent> events) {
  if (!draft_) return;
  // While a name is being typed the text entry takes the whole frame, so letters and the back key
  // do not also drive the menus.
  if (text_.Active() && text_.Context() == VuldoTextEntryContextV01::CharacterName) {
    text_.HandleEvents(events);
    text_.HandleController(input);
    // Asked again after the events, because a submitted or cancelled name may have closed the
    // entry within this frame, and a refused one has opened a new one.
    input_.SetCapturing(text_.Active());
    return;
  }
  input_.SetCapturing(false);
  const Screen screen = draft_->Screen;
  // Going back is tested before the screens' own keys and works alike on all of them.
  if (input_.ConsumeSourceMenuBack()) {
    StepBack(now);
    return;
  }
  switch (screen) {
    case Screen::Questionnaire: {
      if (questions_.empty()) return;
      const VuldoQuestionV01& question = questions_[labels_.size()];
      for (const VuldoQuestionAnswerV01& answer : question.Answers) {
        // Labels are lower-case letters and the key names upper-case ones: 'b' - 'a' + 'A' gives
        // 'B'. The zero after it makes the pair a C string.
        const char key[2] = {static_cast<char>(answer.Label - 'a' + 'A'), 0};
        if (input.KeyWentDown(key)) {
          Answer(answer.Label, now);
          // Stops at the first key found. Answer has moved on to another question or screen, so
          // the loop must not go on with the old question's answers.
          return;
        }
      }
      const int step = input_.ConsumeSourceMenuNavigation();
      if (step != 0) {
        selected_answer_.Step(step, static_cast<std::int32_t>(question.Answers.size()));
        VuldoClassicQuestionnaireScreensV01 screens(renderer_.Screens());
        // The text scrolls along with the highlight, so that an answer reached by the keys is in
        // view.
        scroll_line_ =
            screens.QuestionnaireScrollForAnswer(question, selected_answer_.Answer(), scroll_line_);
      }
      if (input_.ConsumeSourceMenuConfirm())
        Answer(question.Answers[static_cast<std::size_t>(selected_answer_.Answer())].Label, now);
      return;
    }
    case Screen::DirectClass: {
      const auto count = static_cast<std::int32_t>(class_ids_.size());
      const int step = input_.ConsumeSourceMenuNavigation();
      if (step != 0) {
        class_selected_ = std::clamp(class_selected_ + step, 0, count - 1);
        // Moves the window just far enough to hold the selection. With six rows, a first row of 0
        // and a selection of 7 give 2, which shows rows 2 to 7; a first row of 2 and a selection
        // of 1 give 1.
        class_first_ = std::clamp(class_first_, class_selected_ - ClassListRows + 1, class_selected_);
        session_.Status = "CLASS LIST: " + class_names_[static_cast<std::size_t>(class_selected_)];
      }
      if (input_.ConsumeSourceMenuConfirm())
        ChooseClass(class_ids_[static_cast<std::size_t>(class_selected_)], now);
      return;
    }
    case Screen::Name:
      // Reached only when no name entry is active, and opens one again.
      BeginNameEntry();
      return;
    case Screen::RaceMapSelect: {
      const int step = input_.ConsumeSourceMenuNavigation() + input_.ConsumeSourceMenuHorizontal();
      if (step != 0) {
        // The first step from no highlight lands on race 0 whichever way it goes. After that the
        // eight wrap round: one back from 0 is 7, one on from 7 is 0.
        hovered_race_ = hovered_race_ < 0 ? 0 : (hovered_race_ + step + 8) % 8;
        over_central_ = false;
      }
      if (input_.ConsumeSourceMenuConfirm() && hovered_race_ >= 0) ChooseRace(hovered_race_, now);
      return;
    }
    // Takes no input: the draft passes through this screen at the next frame.
    case Screen::RaceCommit:
      if (creation::Advance(*draft_)) Enter(draft_->Screen, now);
      return;
    case Screen::RaceTransitionToAttributes:
      // The character is rolled here, and RollCandidate itself chooses the screen that follows.
      RollCandidate(now, VuldoAttributeTraceEventIdsV01::CharacterCreationInitialGenerated);
      return;
    case Screen::Attributes: {
      // The instruction tells the player to choose and raise with these keys: the first one takes the box
      // away and does what it says, so that the sheet shows while the points are given.
      const int step = input_.ConsumeSourceMenuNavigation();
      const int delta = input_.ConsumeSourceMenuHorizontal();
      if ((step == 0 && delta == 0) || !creation::Advance(*draft_)) return;
      Enter(draft_->Screen, now);
      // The row moves before the point is given, so when both keys come in one frame the point
      // goes to the new row.
      active_row_ = std::clamp(active_row_ + step, 0, 7);
      if (delta != 0) AllocateSelected(delta);
      return;
    }
    case Screen::BonusPointAllocation: {
      const int step = input_.ConsumeSourceMenuNavigation();
      if (step != 0) active_row_ = std::clamp(active_row_ + step, 0, 7);
      const int delta = input_.ConsumeSourceMenuHorizontal();
      if (delta != 0) AllocateSelected(delta);
      if (input_.ConsumeSourceMenuConfirm()) FinishSheet(now);
      return;
    }
    case Screen::Portrait: {
      // Both axes turn the faces, since there is just one row of them to go through.
      const int step = input_.ConsumeSourceMenuHorizontal() + input_.ConsumeSourceMenuNavigation();
      if (step != 0) SetPortrait(portrait_ + step);
      if (input_.ConsumeSourceMenuConfirm()) FinishSheet(now);
      return;
    }
    default:
      return;
  }
}

void CharacterCreation::PointOnSheet(VuldoClassicPointV01 point, double now) {
  const Screen screen = draft_->Screen;
  // Done is tested first, on whichever sheet screen takes presses; FinishSheet decides whether it
  // applies.
  if (DoneRectangle.Contains(point)) {
    FinishSheet(now);
    return;
  }
  if (screen == Screen::BonusPointAllocation) {
    const std::int32_t row = rows::SelectableRowAt(point.X, point.Y);
    if (row >= 0) {
      active_row_ = row;
      // A press on a row only selects it. The arrows are looked up for the active row, so another
      // attribute has to be selected before it can be changed.
      return;
    }
    const std::int32_t delta = rows::AdjustmentDeltaAt(active_row_, point.X, point.Y);
    if (delta != 0) AllocateSelected(delta);
  } else if (screen == Screen::Portrait && FaceRectangle().Contains(point)) {
    // SetPortrait wraps, so repeated presses on the face run through all ten and begin again.
    SetPortrait(portrait_ + 1);
  }
}

void CharacterCreation::Draw(double now) {
  if (!draft_) return;
  // A copy, because the drawing methods also handle the pointer and may change the draft's screen.
  // This call finishes with the screen it began, and the next one draws the new one.
  const Screen screen = draft_->Screen;
  switch (screen) {
    case Screen::ClassPath:
      DrawClassPath(now);
      break;
    case Screen::QuestionnaireInstructions:
      DrawQuestionnaireInstructions(now);
      break;
    case Screen::Questionnaire:
      DrawQuestion(now);
      break;
    case Screen::QuestionnaireResult:
      DrawQuestionnaireResult(now);
      break;
    case Screen::DirectClass:
      DrawClassList(now);
      break;
    case Screen::ClassConfirmation:
      DrawClassConfirmation(now);
      break;
    case Screen::Name:
      DrawName(now);
      break;
    case Screen::Sex:
      DrawGender(now);
      break;
    case Screen::RaceMapSelect:
      DrawRaceMap(now);
      break;
    case Screen::RaceProvinceConfirmation:
      DrawRaceConfirmation(now);
      break;
    case Screen::RaceProvinceInformation:
    case Screen::RaceLorePage:
    case Screen::RaceClassGuidancePage:
    case Screen::RaceFinalMessage:
      DrawRacePage(screen, now);
      break;
    case Screen::RaceCommit:
    case Screen::RaceTransitionToAttributes:
      // These two screens pass by themselves in Frame, so the map simply stays up with the chosen
      // race until then.
      VuldoClassicIdentityScreensV01(renderer_.Screens()).ComposeRaceMap(draft_->Choice.RaceId);
      break;
    case Screen::Attributes:
    case Screen::BonusPointAllocation:
    case Screen::StatisticsChoice:
    case Screen::AppearanceInstructions:
    case Screen::Portrait:
    case Screen::Confirmation:
      DrawSheet(screen, now);
      break;
    default:
      renderer_.ComposeBlack();
      break;
  }
}

bool CharacterCreation::Clicked(const VuldoNativeRectV01& rect) { return renderer_.Click(rect, &ownership_); }

std::optional<VuldoClassicPointV01> CharacterCreation::TakePress() {
  VuldoClassicPointV01 press;
  // The press is consumed, so it is kept in a local by callers that test it against several
  // targets.
  if (!renderer_.TryConsumePointerDown(0, ownership_, press)) return std::nullopt;
  return press;
}

std::optional<VuldoClassicPointV01> CharacterCreation::Pointer() const {
  VuldoClassicPointV01 pointer{-1, -1};
  if (!renderer_.TryPointer(pointer)) return std::nullopt;
  return pointer;
}

void CharacterCreation::MarkChoiceUnderPointer(std::initializer_list<VuldoNativeRectV01> choices) {
  VuldoKeyboardMenuFocusV01& focus = renderer_.KeyboardMenuFocus();
  const std::optional<VuldoClassicPointV01> pointer = Pointer();
  // While the keys lead, a mouse lying still over a choice must not pull the focus back to itself.
  if (!pointer || !focus.MouseLed()) return;
  for (const VuldoNativeRectV01& choice : choices)
    if (choice.Contains(*pointer)) focus.PreferTarget(choice);
}

void CharacterCreation::DrawClassPath(double now) {
  VuldoClassicQuestionnaireScreensV01(renderer_.Screens()).ComposeClassMethod(Progress(now));
  MarkChoiceUnderPointer({GenerateRectangle, SelectRectangle});
  // The path is stored as well as followed: StepBack reads it later to decide whether a class
  // returns to the list.
  if (Clicked(GenerateRectangle)) {
    draft_->Choice.ClassPath = VuldoCharacterCreationPathV01::Questionnaire;
    Enter(Screen::QuestionnaireInstructions, now);
  } else if (Clicked(SelectRectangle)) {
    draft_->Choice.ClassPath = VuldoCharacterCreationPathV01::DirectClassSelection;
    Enter(Screen::DirectClass, now);
  }
}

void CharacterCreation::DrawQuestionnaireInstructions(double now) {
  VuldoClassicQuestionnaireScreensV01(renderer_.Screens()).ComposeQuestionnaireInstructions(Progress(now));
  if (Clicked(ContinueRectangle)) BeginQuestionnaire(now);
}

void CharacterCreation::DrawQuestion(double now) {
  if (questions_.empty()) return;
  const float progress = Progress(now);
  const std::optional<VuldoClassicPointV01> pointer = Pointer();
  VuldoClassicQuestionnaireScreensV01 questionnaire(renderer_.Screens());
  const VuldoQuestionV01& question = questions_[labels_.size()];
  const std::int32_t maximum = questionnaire.QuestionnaireMaximumScrollLine(question);
  // Questions differ in length, so the scroll position is fitted to the present one before
  // anything is hit-tested or drawn with it.
  scroll_line_ = std::clamp(scroll_line_, 0, maximum);
  // A confirm takes the highlight: the answer under the pointer, unless the keys stepped since.
  selected_answer_.Point(
      pointer, pointer ? questionnaire.QuestionnaireAnswerAt(question, scroll_line_, *pointer) : -1);
  questionnaire.ComposeQuestion(question, scroll_line_, selected_answer_.Answer(), progress);

  // The scroll controls are tried before the answers, and a press that finds neither does nothing.
  const std::optional<VuldoClassicPointV01> press = TakePress();
  if (!press) return;
  std::int32_t target = 0;
  if (VuldoClassicQuestionnaireScreensV01::TryQuestionnaireScrollTargetAt(*press, scroll_line_, maximum,
                                                                          target))
    scroll_line_ = target;
  else if (const std::int32_t answer = questionnaire.QuestionnaireAnswerAt(question, scroll_line_, *press);
           answer >= 0)
    Answer(question.Answers[static_cast<std::size_t>(answer)].Label, now);
}

void CharacterCreation::DrawQuestionnaireResult(double now) {
  // The last question stays behind the verdict; without questions there is no background.
  const VuldoQuestionV01* background = questions_.empty() ? nullptr : &questions_.back();
  VuldoClassicQuestionnaireScreensV01(renderer_.Screens())
      .ComposeClassResult(ClassName(), background, Progress(now));
  MarkChoiceUnderPointer({ResultYesRectangle, ResultNoRectangle});
  if (Clicked(ResultYesRectangle)) {
    // The class is the questionnaire's: it needs no second confirmation.
    draft_->Screen = Screen::ClassConfirmation;
    ConfirmClass(now);
  } else if (Clicked(ResultNoRectangle)) {
    // Leaves the decision to StepBack, which undoes the verdict's screen in the same way as the
    // back key.
    StepBack(now);
  }
}

void CharacterCreation::DrawClassList(double now) {
  // Drawn before the pointer is looked at, so a mark moved by the mouse shows from the next frame
  // on.
  VuldoClassicQuestionnaireScreensV01(renderer_.Screens())
      .ComposeDirectClass(class_names_, class_first_, class_selected_, Progress(now));
  const auto count = static_cast<std::int32_t>(class_ids_.size());
  // The mark follows the mouse over the names, as a choice under the pointer does on the other screens.
  if (const std::optional<VuldoClassicPointV01> pointer = Pointer();
      pointer && renderer_.KeyboardMenuFocus().MouseLed())
    for (std::int32_t k = 0; k < ClassListRows; ++k)
      if (class_first_ + k < count && ClassListRectangle(k).Contains(*pointer))
        class_selected_ = class_first_ + k;
  const std::optional<VuldoClassicPointV01> press = TakePress();
  if (!press) return;
  if (const std::int32_t delta =
          VuldoClassicQuestionnaireScreensV01::DirectClassScrollDeltaAt(*press, count, class_first_)) {
    // The arrows turn the list a page of six names, so that three clicks reach any class; the selection
    // stays on a row that shows.
    class_first_ = std::clamp(class_first_ + delta * ClassListRows, 0, std::max(0, count - ClassListRows));
    // The selection is pulled into the new window: with rows 6 to 11 showing, a selection of 2
    // becomes 6.
    class_selected_ = std::clamp(class_selected_, class_first_, class_first_ + ClassListRows - 1);
    return;
  }
  for (std::int32_t k = 0; k < ClassListRows; ++k) {
    const std::int32_t index = class_first_ + k;
    // The last page may have fewer names than rows, and a press on an empty row must not index
    // past the list.
    if (index < count && ClassListRectangle(k).Contains(*press)) {
      class_selected_ = index;
      ChooseClass(class_ids_[static_cast<std::size_t>(index)], now);
      return;
    }
  }
}

// Seen by a class from the questionnaire when the player steps back from the name; on the way
// forward both paths call ConfirmClass without drawing this screen.
void CharacterCreation::DrawClassConfirmation(double now) {
  VuldoClassicQuestionnaireScreensV01(renderer_.Screens())
      .ComposeClassResultWithoutBackground(ClassName(), Progress(now));
  MarkChoiceUnderPointer({ResultYesRectangle, ResultNoRectangle});
  if (Clicked(ResultYesRectangle))
    ConfirmClass(now);
  else if (Clicked(ResultNoRectangle))
    StepBack(now);
}

void CharacterCreation::ConfirmClass(double now) {
  // The draft must stand on ClassConfirmation when this is called, which is why two callers set
  // that screen first. If Advance refuses, nothing changes and no name entry opens.
  if (!creation::Advance(*draft_)) return;
  Enter(draft_->Screen, now);
  BeginNameEntry();
}

void CharacterCreation::DrawName(double now) {
  // The stored name is shown when no entry is active, so the parchment does not go blank between
  // closing an entry and the next screen.
  const std::string& shown = text_.Active() ? text_.Text() : draft_->Choice.Name;
  // The caret stands still for a second once the parchment is open and after each change to the name, so
  // that the prompt reads as waiting for typing; then it blinks, on and off each half second.
  if (caret_since_ < entered_ || shown != caret_text_) {
    // The later of the two times: while the parchment is still opening, the steady second is
    // counted from the end of the opening.
    caret_since_ = std::max(now, entered_ + OpenSeconds);
    caret_text_ = shown;
  }
  const double steady = now - caret_since_;
  // During the opening the difference is negative and the caret shows. At 1.2 seconds the
  // remainder is 0.2 and it shows, at 1.7 it is 0.7 and it does not.
  const bool caret = steady < 1.0 || std::fmod(steady, 1.0) < 0.5;
  VuldoClassicIdentityScreensV01(renderer_.Screens()).ComposeName(ClassName(), shown, caret, Progress(now));
  // The mouse types on the on-screen keyboard.
  if (text_.Active() && TakePress()) text_.ShowKeyboard();
}

void CharacterCreation::DrawGender(double now) {
  VuldoClassicIdentityScreensV01(renderer_.Screens()).ComposeGender(Progress(now));
  MarkChoiceUnderPointer({MaleRectangle, FemaleRectangle});
  // Empty means that neither was clicked, which a plain bool could not tell from the male choice,
  // stored as false.
  std::optional<bool> female;
  if (Clicked(MaleRectangle))
    female = false;
  else if (Clicked(FemaleRectangle))
    female = true;
  if (!female) return;
  draft_->Choice.SexVariant = *female;
  if (creation::Advance(*draft_)) Enter(draft_->Screen, now);
}

void CharacterCreation::DrawRaceMap(double now) {
  VuldoClassicScreenContextV01& context = renderer_.Screens();
  const std::optional<VuldoClassicPointV01> pointer = Pointer();
  const VuldoClassicRaceMapMaskV01& map = renderer_.Compositor().RaceMap();
  // The pointer names what it is moved onto, and the province's pulse follows it: one resting where the
  // screen opened, as on the central province below the gender's Male, leaves the prompt to choose. The move
  // onto Male can come in the very frame of its press, so only a pointer that has left that spot counts as
  // moved. A press or the wheel where the pointer rests moves nothing, and the keys' homeland stays.
  if (pointer) {
    // The first position seen after the screen opened is the resting place against which later
    // ones are compared.
    if (!pointer_rest_) pointer_rest_ = *pointer;
    if (!(*pointer == *pointer_rest_)) pointer_left_rest_ = true;
  }
  if (pointer && pointer_left_rest_ && input_.MouseMoved()) {
    // Moving onto a spot without a homeland clears the highlight again, whether the keys or the
    // mouse had set it.
    hovered_race_ = map.RaceAt(pointer->X, pointer->Y);
    // The central province belongs to no race, so it counts only where RaceAt found none, and it
    // gets a prompt of its own.
    over_central_ = hovered_race_ < 0 && map.ProvinceAt(pointer->X, pointer->Y) == CentralProvince;
  }
  VuldoClassicIdentityScreensV01(context).ComposeRaceMap(hovered_race_);
  const std::string prompt =
      over_central_ ? fmt::format(fmt::runtime(CentralProvincePrompt),
                                  data_->ProvinceNames.at(static_cast<std::size_t>(CentralProvince)))
                    : std::string(RaceMapPrompt);
  context.Canvas().DrawCenteredText(context.Font("FONT_C"), prompt, RaceMapPromptCentre.X,
                                    RaceMapPromptCentre.Y, {211, 211, 211, 255}, true);
  // The press is looked up at its own position and not through the highlight, which may come from
  // the keys. Off the homelands ChooseRace ignores it.
  if (const std::optional<VuldoClassicPointV01> press = TakePress())
    ChooseRace(map.RaceAt(press->X, press->Y), now);
}

void CharacterCreation::DrawRaceConfirmation(double now) {
  const Screen screen = draft_->Screen;
  VuldoClassicIdentityScreensV01(renderer_.Screens())
      .ComposeRaceDialog(draft_->Choice.RaceId, RaceDialogText(screen), "Yes", "No", Progress(now));
  MarkChoiceUnderPointer({RaceYesRectangle, RaceNoRectangle});
  if (Clicked(RaceYesRectangle)) {
    if (creation::Advance(*draft_)) Enter(draft_->Screen, now);
  } else if (Clicked(RaceNoRectangle)) {
    // StepBack also clears the race, so No returns to a map without a choice.
    StepBack(now);
  }
}

// Serves the four pages that have nothing to choose: the screen picks the text, and a click on the
// continue field lets Advance find the page that follows.
void CharacterCreation::DrawRacePage(Screen screen, double now) {
  VuldoClassicIdentityScreensV01(renderer_.Screens())
      .ComposeRaceDialog(draft_->Choice.RaceId, RaceDialogText(screen), std::nullopt, std::nullopt,
                         Progress(now));
  if (Clicked(ContinueRectangle) && creation::Advance(*draft_)) Enter(draft_->Screen, now);
}

void CharacterCreation::DrawSheet(Screen screen, double now) {
  const float progress = Progress(now);
  VuldoClassicCreationSheetScreensV01 sheet(renderer_.Screens());
  const bool allocating = screen == Screen::BonusPointAllocation;
  // The rows are checked only while points are given out, the one screen on which PointOnSheet
  // looks up rows and arrows by position.
  if (allocating) rows::Validate(Registry().Attributes);
  // The sheet goes down first, and the boxes below are drawn over it.
  sheet.ComposeCharacterSheet(*draft_, Registry(), allocating, active_row_);
  switch (screen) {
    case Screen::Attributes:
      // The instruction speaks of bonus points only if the roll left some in the pool.
      sheet.DrawStatisticsInstruction(draft_->AttributePool > 0 ? BonusInstruction : NoBonusInstruction,
                                      progress);
      if (Clicked(ContinueRectangle) && creation::Advance(*draft_)) Enter(draft_->Screen, now);
      break;
    case Screen::StatisticsChoice:
      sheet.DrawStatisticsChoice(progress);
      MarkChoiceUnderPointer({SaveStatsRectangle, RerollStatsRectangle});
      if (Clicked(SaveStatsRectangle)) {
        if (creation::Advance(*draft_)) Enter(draft_->Screen, now);
      } else if (Clicked(RerollStatsRectangle)) {
        // Replaces the candidate without asking again and returns to the attributes with the new
        // roll.
        RollCandidate(now, VuldoAttributeTraceEventIdsV01::CharacterCreationRerolled);
      }
      break;
    case Screen::AppearanceInstructions:
      sheet.DrawAppearanceInstructions(progress);
      if (Clicked(ContinueRectangle) && creation::Advance(*draft_)) Enter(draft_->Screen, now);
      break;
    // No input is taken here: the finished draft already waits for TakeConfirmed, and the sheet
    // just stays in view.
    case Screen::Confirmation:
      break;
    default:
      // Checked against the allocation screen too, so a refusal that has not run out does not
      // follow the player to the portrait.
      if (allocating && now < points_left_until_)
        sheet.DrawDoneRefusal(VuldoClassicCreationSheetScreensV01::PointsLeftRefusal);
      if (const std::optional<VuldoClassicPointV01> press = TakePress()) PointOnSheet(*press, now);
      break;
  }
}

}  // namespace vuldo
