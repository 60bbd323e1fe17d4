#include "sample/texts/quest_core.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "population/dialogue/token_dispatch.h"
#include "quests/generated/generated_quest_generator.h"
#include "sample/sample_context.h"
#include "sample/sample_data.h"
#include "sample/steps.h"
#include "support/error_matchers.h"

namespace vuldo {
namespace {

// The written families and artifacts with one record changed: its `key` lines dropped, or its `nth` line of
// that key replaced by "key: text", or a line "key: text" added when it has none.
struct TextChange {
  bool Artifacts;
  std::string Record;
  std::string Key;
  int Nth;  // -1 drops every line of the key
  std::string Text;
};

void Apply(SampleBlocks& blocks, const TextChange& change) {
  std::vector<std::string>& lines = blocks.at(change.Record);
  const std::string prefix = change.Key + ": ";
  if (change.Nth < 0) {
    std::erase_if(lines, [&](const std::string& line) { return line.starts_with(prefix); });
    return;
  }
  int seen = 0;
  for (std::string& line : lines) {
    if (!line.starts_with(prefix) || seen++ != change.Nth) continue;
    line = prefix + change.Text;
    return;
  }
  lines.push_back(prefix + change.Text);
}

class SampleQuestCoreTexts : public ::testing::Test {
 protected:
  void SetUp() override {
    AddSampleWorldLists(context_);
    quest_ = MakeSampleMainQuest(context_.World);
  }

  SampleContext context_;
  SampleMainQuest quest_;
  SampleBlocks families_ = ReadSampleBlocks("quest_families.txt", false);
  SampleBlocks artifacts_ = ReadSampleBlocks("artifacts.txt", false);
};

TEST_F(SampleQuestCoreTexts, TheWrittenFamiliesAndArtifactsPass) {
  const SampleQuestCore core = MakeSampleQuestCore(quest_, families_, artifacts_);
  EXPECT_EQ(core.Artfact1.size(), 16u * 15u);
  EXPECT_EQ(core.Artfact2.size(), 16u * 15u);
}

// Each kind of errand text has its own speaker, and none of them is the player. A lapsed errand is told to
// the player: by the court's speaker when the player comes back to a palace, on the screen when tavern work
// runs out. The journal's line is also what the giver says when asked about an open errand, so it tells
// the player what to do and names neither the giver nor the giver's own. The item of a fetch is handed over,
// and a delivery or an escort is paid, by the one at its far end: that one speaks to the player and neither
// names itself nor calls the giver's kin its own.
TEST_F(SampleQuestCoreTexts, EachKindOfTextSpeaksInItsSpeakersVoice) {
  const std::regex to_player(R"(\b[Yy]ou(r)?\b)");
  const std::regex as_player(R"((^|[.:] )I |\bme\b)");
  const std::regex names_the_giver(R"(\b(I|[Mm]e|[Mm]y|their)\b|%(n|t|tq|fq|rf)\b|member of the court)");
  const std::regex names_the_target(R"(%nr\b|\b[Mm]y %r\b)");
  const struct {
    std::string_view Branch;
    std::string_view Families;  // the types whose text this speaker says: digits, or "" for all
    bool ToPlayer;
    const std::regex* Forbidden;
    std::size_t Count;
  } kinds[] = {
      {"FAILURE", "", true, &as_player, 9},
      {"JOURNAL", "", true, &names_the_giver, 9},
      {"ITEM_PICKUP", "1", true, &names_the_target, 2},
      {"COMPLETION", "03", false, &names_the_target, 4},
  };
  for (const auto& kind : kinds) {
    const std::string prefix = std::string(kind.Branch) + ": ";
    std::size_t said = 0;
    for (const auto& [record, lines] : families_) {
      const char type = record.back();
      if (type == '2') continue;  // never offered
      if (!kind.Families.empty() && kind.Families.find(type) == std::string_view::npos) continue;
      for (const std::string& line : lines) {
        if (!line.starts_with(prefix)) continue;
        ++said;
        if (kind.ToPlayer) {
          EXPECT_TRUE(std::regex_search(line, to_player)) << record << ": " << line;
        }
        EXPECT_FALSE(std::regex_search(line, *kind.Forbidden)) << record << ": " << line;
      }
    }
    EXPECT_EQ(said, kind.Count) << kind.Branch;
  }
}

// The informant of an artifact is met at the counter: the keeper of the inn makes his offer. So a rumour that
// names him says that he keeps the inn, and never sends the player looking for a guest among the tables.
TEST_F(SampleQuestCoreTexts, ARumourThatNamesTheInformantSaysHeKeepsTheInn) {
  const std::regex keeper(R"(%nt is kept by %an\b)");
  const std::regex among_guests(R"(\b(guest|regular|singer)\b|is where %an)");
  std::size_t naming = 0;
  for (const auto& [record, lines] : artifacts_)
    for (const std::string& line : lines) {
      if (!line.starts_with("rumour: ") || line.find("%an") == std::string::npos) continue;
      ++naming;
      EXPECT_TRUE(std::regex_search(line, keeper)) << record << ": " << line;
      EXPECT_FALSE(std::regex_search(line, among_guests)) << record << ": " << line;
    }
  EXPECT_GE(naming, 16u);
}

// No errand puts a thing in the pack, and nobody walks with the player: a delivery ends when its recipient
// is told, a fetch when its giver hears that the thing is on its way, a hunt when the creature is dead, an
// escort when the one at its end hears who is coming, a capture when the fugitive yields and a rescue when
// the captive is freed, and neither of those two follows the player. So no text hands the player a thing or
// a person, asks the player to carry, bring or show one, or to walk with, lead or guard someone on the road.
TEST_F(SampleQuestCoreTexts, NoErrandPromisesAThingOrAPersonInHand) {
  const struct {
    std::string_view Families;  // the types whose texts are checked: digits, or "" for all
    std::regex Promise;
  } promises[] = {
      {"",
       std::regex(
           R"(\b([Cc]arry|[Bb]ring|[Tt]ake|[Ff]etch|[Dd]eliver|[Rr]ecover|pick up)( it| the %(mi|omq))\b)")},
      {"", std::regex(R"(\b(Here|This|That) is the %(mi|omq)\b)")},
      {"", std::regex(R"(%(mi|omq) (carried|delivered|fetched|recovered)\b)")},
      {"", std::regex(R"(\b(parcel|on my table|proof|head of|has it)\b)")},
      {"345",
       std::regex(R"(\b([Bb]r(ing|ought)|[Tt]ake|[Dd]rag|[Ll]ead|[Ss]ee|[Kk]eep|[Ww]alk (beside|with)|)"
                  R"([Gg]o along with) ((my|their|the|the court's) )?(%r|%nc|them|him)\b)")},
      {"345",
       std::regex(
           R"(\b(in chains|[Ee]scort(ed|s)?|[Gg]uard the (journey|road)|this is %nc|br(ing|ought) (back|home))\b)")},
      {"345", std::regex(R"(%(r|nc)\b[^.?!]* (is|are) (here|safe)\b)")},
  };
  std::size_t checked = 0;
  for (const auto& [record, lines] : families_) {
    const char type = record.back();
    if (type == '2') continue;  // never offered
    for (const std::string& line : lines) {
      ++checked;
      for (const auto& [families, promise] : promises) {
        if (!families.empty() && families.find(type) == std::string_view::npos) continue;
        EXPECT_FALSE(std::regex_search(line, promise)) << record << ": " << line;
      }
    }
  }
  EXPECT_GT(checked, 60u);
}

// The journal is what the player reads later of the errand the giver asked for, so it carries the same news
// as every offer of its family: the one at the far end hears that a thing is ready, is asked to send it
// back, or is told to expect a guest. An offer that asks for other news, or a journal that tells another
// errand, sends the player off with two stories. The news of a thing that is ready is told in those words:
// "take them the news" leaves the player asking which.
TEST_F(SampleQuestCoreTexts, EachJournalCarriesTheNewsOfEveryOffer) {
  const struct {
    std::string_view Record;
    std::regex News;
  } errands[] = {
      {"palace 0", std::regex(R"(\bready to be sent for\b)")},
      {"tavern 0", std::regex(R"(\b([Tt]ell|hear that)\b.*\bready\b|\bready\b.*\btell %nr so\b)")},
      {"tavern 1", std::regex(R"(\bsen[dt]\b)")},
      {"tavern 3", std::regex(R"(\bexpect (a|my %r as a) guest\b|\bbed ready for a guest\b)")},
  };
  for (const auto& errand : errands) {
    std::size_t offers = 0;
    bool journal = false;
    for (const std::string& line : families_.at(std::string(errand.Record))) {
      const bool offer = line.starts_with("OFFER: ");
      if (!offer && !line.starts_with("JOURNAL: ")) continue;
      offers += offer ? 1 : 0;
      journal = journal || !offer;
      EXPECT_TRUE(std::regex_search(line, errand.News)) << errand.Record << ": " << line;
    }
    EXPECT_EQ(offers, 4u) << errand.Record;
    EXPECT_TRUE(journal) << errand.Record;
  }
}

// A tavern errand lapses on the screen, and its far end is paid or hands over by someone the player has not
// met, so those texts name only people the player was told of whichever offer was drawn: a person named
// there stands in every offer of the errand and in its journal. The lapse names the one at the far end,
// so that the offer, the journal and the lapse speak of the same person.
TEST_F(SampleQuestCoreTexts, ATavernErrandNamesLaterOnlyWhomItsOffersAndJournalName) {
  const std::regex person(R"(%(n|nr|fq|rf)\b)");
  const std::string_view later[] = {"FAILURE: ", "COMPLETION: ", "ITEM_PICKUP: "};
  const struct {
    std::string_view Record;
    std::string_view Lapse;  // the person the lapse names
  } errands[] = {{"tavern 0", "%nr"}, {"tavern 1", "%nr"}, {"tavern 3", "%nr"}};
  for (const auto& errand : errands) {
    const std::vector<std::string>& lines = families_.at(std::string(errand.Record));
    std::set<std::string> told;  // the people named by every offer and by the journal
    bool first = true;
    for (const std::string& line : lines) {
      if (!line.starts_with("OFFER: ") && !line.starts_with("JOURNAL: ")) continue;
      std::set<std::string> named;
      for (std::sregex_iterator it(line.begin(), line.end(), person), end; it != end; ++it)
        named.insert(it->str());
      if (first) told = named;
      std::erase_if(told, [&](const std::string& name) { return !named.contains(name); });
      first = false;
    }
    bool lapse = false;
    for (const std::string& line : lines) {
      if (std::ranges::none_of(later, [&](std::string_view prefix) { return line.starts_with(prefix); }))
        continue;
      for (std::sregex_iterator it(line.begin(), line.end(), person), end; it != end; ++it)
        EXPECT_TRUE(told.contains(it->str())) << errand.Record << " names " << it->str() << ": " << line;
      if (line.starts_with("FAILURE: ")) {
        lapse = true;
        EXPECT_NE(line.find(errand.Lapse), std::string::npos) << errand.Record << ": " << line;
      }
    }
    EXPECT_TRUE(lapse) << errand.Record;
  }
}

// The giver's town (%cn) is where the player comes back for the pay of a fetch, a capture, a rescue or a
// hunt, so their journals name it. A delivery or an escort is paid at its far end, and a tavern's errand
// never leaves the giver's town: a journal that named it there would read "the package from Miros" to a
// player standing in Miros.
TEST_F(SampleQuestCoreTexts, AJournalNamesTheGiversTownOnlyWhereThePlayerComesBack) {
  const std::regex giver_town(R"(%cn\b)");
  const struct {
    std::string_view Record;
    bool NamesTheTown;
  } journals[] = {
      {"palace 0", false}, {"palace 1", true},  {"palace 3", false}, {"palace 4", true},  {"palace 5", true},
      {"palace 6", true},  {"tavern 0", false}, {"tavern 1", true},  {"tavern 3", false},
  };
  for (const auto& journal : journals) {
    std::size_t lines = 0;
    for (const std::string& line : families_.at(std::string(journal.Record))) {
      if (!line.starts_with("JOURNAL: ")) continue;
      ++lines;
      EXPECT_EQ(std::regex_search(line, giver_town), journal.NamesTheTown) << journal.Record << ": " << line;
    }
    EXPECT_EQ(lines, 1u) << journal.Record;
  }
}

TEST_F(SampleQuestCoreTexts, RefuseAMissingBranchAndATokenThatTheRoleDoesNotSetAndNameTheRecord) {
  const struct {
    TextChange Change;
    std::string Message;
  } cases[] = {
      // Missing branches, which the game's validation would not notice.
      {{false, "palace 1", "ITEM_PICKUP", -1, ""},
       "SAMPLE_DATA_INVALID:quest_families.txt: palace 1: 0 ITEM_PICKUP entries, not 1"},
      {{false, "palace 0", "NO_OFFER", -1, ""},
       "SAMPLE_DATA_INVALID:quest_families.txt: palace 0: 0 NO_OFFER entries, not 1"},
      {{false, "tavern 3", "JOURNAL", -1, ""},
       "SAMPLE_DATA_INVALID:quest_families.txt: tavern 3: 0 JOURNAL entries, not 1"},
      {{false, "palace 3", "ITEM_PICKUP", 0, "Here it is."},
       "SAMPLE_DATA_INVALID:quest_families.txt: palace 3: a branch it has no use for: ITEM_PICKUP"},
      {{true, "artifact 5", "lore", -1, ""},
       "SAMPLE_DATA_INVALID:artifacts.txt: artifact 5: 0 lore entries, not 1"},
      {{true, "artifact 5", "acceptance", -1, ""},
       "SAMPLE_DATA_INVALID:artifacts.txt: artifact 5: 0 acceptance entries, not 1"},
      {{true, "shared", "refusal", -1, ""},
       "SAMPLE_DATA_INVALID:artifacts.txt: shared: 0 refusal entries, not 3"},
      // The powers against an errand bring their article ("the Crimson Legion").
      {{false, "palace 1", "OFFER", 1, "A servant sold the %mi to the %tg and fled by %da for %a gold."},
       "SAMPLE_DATA_INVALID:quest_families.txt: palace 1: OFFER: an article before %tg, whose names carry "
       "their "
       "own"},
      // Tokens: the monster's name only in the slaying family, the powers against an errand in every other,
      // and none of an errand's in a court's answer that it has no work.
      {{false, "palace 4", "OFFER", 1, "Capture %nc in %tan, who fed %mn, by %da for %a gold."},
       "SAMPLE_TEMPLATE_INVALID:palace 4 OFFER:1: the token %mn is not allowed here"},
      {{false, "palace 6", "JOURNAL", 0, "The %t of %cn wants %mn dead, for %o, by %da."},
       "SAMPLE_TEMPLATE_INVALID:palace 6 JOURNAL:0: the token %o is not allowed here"},
      {{false, "palace 0", "NO_OFFER", 0, "Nothing for you before %da."},
       "SAMPLE_TEMPLATE_INVALID:palace 0 NO_OFFER:0: the token %da is not allowed here"},
      {{false, "tavern 0", "FAILURE", 0, "You let %r down."},
       "SAMPLE_TEMPLATE_INVALID:tavern 0 FAILURE:0: the token %r is not allowed here"},
      // An artifact's dungeons: the map's only after acceptance, the artifact's only once the map is found.
      {{true, "artifact 5", "rumour", 1, "They say %art lies in %adn."},
       "SAMPLE_TEMPLATE_INVALID:artifact 5 rumour:1: the token %adn is not allowed here"},
      {{true, "artifact 5", "map hint", 0, "The map of %art shows %adn."},
       "SAMPLE_TEMPLATE_INVALID:artifact 5 map hint:0: the token %adn is not allowed here"},
      {{true, "artifact 5", "offer", 1, "Its map lies in %amn. %oap gold."},
       "SAMPLE_TEMPLATE_INVALID:artifact 5 offers:2: the token %amn is not allowed here"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Message);
    SampleBlocks families = families_;
    SampleBlocks artifacts = artifacts_;
    Apply(c.Change.Artifacts ? artifacts : families, c.Change);
    EXPECT_VULDO_ERROR(MakeSampleQuestCore(quest_, families, artifacts), ErrorKind::InvalidData, c.Message);
  }
  SampleBlocks families = families_;
  families.erase("tavern 2");
  EXPECT_VULDO_ERROR(MakeSampleQuestCore(quest_, families, artifacts_), ErrorKind::InvalidData,
                     "SAMPLE_DATA_INVALID:quest_families.txt: tavern 2: missing");
}

// The kinds of name that a text's tokens stand for, where the texts say so: people, artifacts, buildings
// and places.
enum class NameKind { Person, Thing, Building, Place };

const std::map<std::string, NameKind>& TokenKinds() {
  static const std::map<std::string, NameKind> kinds = {
      {"an", NameKind::Person},   {"n", NameKind::Person},     {"fn", NameKind::Person},
      {"pcf", NameKind::Person},  {"pcn", NameKind::Person},   {"rf", NameKind::Person},
      {"art", NameKind::Thing},   {"arc", NameKind::Thing},    {"nt", NameKind::Building},
      {"tl", NameKind::Building}, {"tem", NameKind::Building}, {"en", NameKind::Building},
      {"cn", NameKind::Place},    {"lp", NameKind::Place},     {"hc", NameKind::Place},
      {"mpr", NameKind::Place},   {"apr", NameKind::Place},    {"amn", NameKind::Place},
      {"adn", NameKind::Place},
  };
  return kinds;
}

// The places in a sentence that only some kinds of name fit, each with the kinds that fit it: someone "at
// %nt", a thing named beside what it is ("a book, %art,"), and what one is "in", never a person. Returns
// the first token that stands where its kind does not fit, or nothing.
std::optional<std::string> MisplacedName(const std::string& text) {
  using enum NameKind;
  static const struct {
    std::regex Pattern;
    std::vector<NameKind> Fits;
  } slots[] = {
      {std::regex(R"(%([a-z]+) at %(?:nt|tl|tem|en)\b)"), {Person}},
      {std::regex(R"(\b(?:book|tome|blade|bow|hammer|ring|shield|staff|key|shirt|plate|coffer|band|iron), )"
                  R"(%([a-z]+),)"),
       {Thing}},
      {std::regex(R"(%([a-z]+) is a (?:book|tome|blade|bow|hammer|ring|shield|staff|key|shirt|coffer)\b)"),
       {Thing}},
      {std::regex(R"(\b(?:in|near|through) %([a-z]+))"), {Thing, Building, Place}},
  };
  for (const auto& slot : slots)
    for (std::sregex_iterator it(text.begin(), text.end(), slot.Pattern), end; it != end; ++it) {
      const auto kind = TokenKinds().find((*it)[1].str());
      if (kind == TokenKinds().end()) continue;
      if (std::find(slot.Fits.begin(), slot.Fits.end(), kind->second) == slot.Fits.end())
        return "%" + kind->first;
    }
  return std::nullopt;
}

// Every text of the sample, the artifacts', the errands' and the citizens', names a person where a person
// stands, a thing where a thing does and a place where one goes: a rumour of a book takes the book's name.
TEST_F(SampleQuestCoreTexts, EveryTokenStandsWhereItsKindOfNameFits) {
  std::vector<std::string> texts;
  for (const SampleBlocks* blocks : {&artifacts_, &families_})
    for (const auto& [record, lines] : *blocks) texts.insert(texts.end(), lines.begin(), lines.end());
  AddCitizenTexts(context_);
  for (const SampleTemplateSection& section : context_.TemplateSections)
    texts.insert(texts.end(), section.Items.begin(), section.Items.end());
  EXPECT_GT(texts.size(), 600u);
  for (const std::string& text : texts) EXPECT_EQ(MisplacedName(text), std::nullopt) << text;

  const struct {
    std::string Text;
    std::optional<std::string> Misplaced;
  } cases[] = {
      {"There is a book, %an, that makes whoever reads it wiser.", "%an"},
      {"There is a book, %art, that makes whoever reads it wiser.", std::nullopt},
      {"%art is a book that makes whoever reads it wiser.", std::nullopt},
      {"%an is a ring of great power.", "%an"},
      {"They say %art at %nt knows the way.", "%art"},
      {"A smith in %an swears he mended %art.", "%an"},
      {"%an at %nt knows where %art lies.", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(MisplacedName(c.Text), c.Misplaced) << c.Text;
}

// A tavern's or a temple's name begins with a capital "The" ("The Jolly Haystack Tavern"), so %nt and %tem
// open a sentence or follow a colon, where a capital reads right. Returns the first token that stands
// mid-sentence, or nothing.
std::optional<std::string> NameMidSentence(const std::string& text) {
  static const std::regex name(R"(%(?:nt|tem)\b)");
  for (std::sregex_iterator it(text.begin(), text.end(), name), end; it != end; ++it) {
    const std::string before = text.substr(0, static_cast<std::size_t>(it->position()));
    if (!before.empty() && !std::regex_search(before, std::regex(R"([.!?:] $)"))) return it->str();
  }
  return std::nullopt;
}

TEST_F(SampleQuestCoreTexts, TavernsAndTemplesAreNamedWhereACapitalReadsRight) {
  std::vector<std::string> texts;
  for (const SampleBlocks* blocks : {&artifacts_, &families_})
    for (const auto& [record, lines] : *blocks) texts.insert(texts.end(), lines.begin(), lines.end());
  AddCitizenTexts(context_);
  for (const SampleTemplateSection& section : context_.TemplateSections)
    texts.insert(texts.end(), section.Items.begin(), section.Items.end());
  std::size_t named = 0;
  for (const std::string& text : texts) {
    EXPECT_EQ(NameMidSentence(text), std::nullopt) << text;
    named += std::regex_search(text, std::regex(R"(%(?:nt|tem)\b)"));
  }
  EXPECT_GT(named, 20u);

  const struct {
    std::string Text;
    std::optional<std::string> Misplaced;
  } cases[] = {
      {"%nt is where %an drinks.", std::nullopt},
      {"They say so. %tem has a cracked bell.", std::nullopt},
      {"%nt in %cn: %n asked me to go.", std::nullopt},
      {"Is it true? %nt is closed!", std::nullopt},
      {"%an at %nt knows where %art lies.", "%nt"},
      {"%tem needs a scribe, and so does %tem.", "%tem"},
      {"Buy %an a drink at %nt. The story is good.", "%nt"},
      {"%ntx at %cn", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(NameMidSentence(c.Text), c.Misplaced) << c.Text;
}

// The words that the quest generator fills into an errand's texts, by token, for every code it can be given:
// the object of tavern work, a court's mission item, the powers against it, the relation, the criminal's
// class, the quest type; and the creature of a palace quest, which the game takes from the creature list.
using Words = std::map<std::string, std::set<std::string>>;

Words GeneratedWords(bool palace, int type, const SampleBlocks& strings) {
  VuldoGeneratedQuestGenerationRequestV01 request;
  request.OriginalClassNames = strings.at("classes");
  VuldoGeneratedQuestCandidateV01 candidate;
  candidate.DialogueValues["%qf"] = "Ulmara Evermark";  // the speaker who stands against opposition code 7
  Words words;
  for (int code = 0; code < 24; ++code) {
    VuldoGeneratedQuestFactoryV01 factory;
    factory.Family = palace ? VuldoQuestFamilyV01::Palace : VuldoQuestFamilyV01::TavernWork;
    factory.SourceTypeIndex = type;
    factory.OriginalRelationCode = code;
    factory.OriginalClassCode = 24 + code % 18;
    factory.AuxiliaryRoll = code % 10;
    factory.OriginalConstructorBandIndex = code % 8;
    factory.OriginalRewardBandIndex = code % 5;
    factory.OriginalOpponentCode = (code + 3) % 8;
    VuldoQuestDialogueContextSnapshotV01 context;
    VuldoGeneratedQuestOfferGeneratorV01::SetOriginalGeneratedDialogueValues(request, factory, candidate,
                                                                             context);
    for (const auto& [token, value] : context.Values) words[token].insert(value);
  }
  if (palace && type >= 4)
    for (const std::string& creature : strings.at("creatures")) words["%mt"].insert(creature);
  return words;
}

// How a filled word must stand: a thing or a kin named bare after an article or a possessive ("the broken
// sword", "an Orc", "my cousin"); a name that brings its own article after none ("the the Crimson Legion");
// the quest type, a verb's phrase, after "to" ("to deliver something").
enum class WordPlace { AfterDeterminer, WithoutArticle, AfterTo };

WordPlace PlaceOf(const std::string& token) {
  if (token == "%tg" || token == "%o") return WordPlace::WithoutArticle;
  if (token == "%qt") return WordPlace::AfterTo;
  return WordPlace::AfterDeterminer;
}

struct Filled {
  std::string Text;
  // Each filled word: its token and where it begins in the text.
  std::vector<std::pair<std::string, std::size_t>> Words;
};

// `source` with each token of `values` replaced, tokens found as the dialogue resolver finds them.
Filled Fill(const std::string& source, const std::map<std::string, std::string>& values) {
  Filled filled;
  for (std::size_t at = 0; at < source.size();) {
    const auto match = source[at] == '%' ? VuldoCitizenDialogueStaticDispatchV01::TryDispatch(
                                               source, static_cast<std::int32_t>(at))
                                         : std::nullopt;
    if (!match) {
      filled.Text += source[at++];
      continue;
    }
    const auto value = values.find(match->DispatchToken);
    if (value != values.end()) {
      filled.Words.emplace_back(match->DispatchToken, filled.Text.size());
      filled.Text += value->second;
    } else {
      filled.Text += match->SourceSpelling;
    }
    at += static_cast<std::size_t>(match->TotalCharactersConsumed());
  }
  return filled;
}

bool StartsWithVowel(std::string_view word) {
  return !word.empty() && std::string_view("aeiouAEIOU").find(word.front()) != std::string_view::npos;
}

// The word that ends one space before `at`, empty when none does.
std::string WordBefore(const std::string& text, std::size_t at) {
  if (at < 2 || text[at - 1] != ' ') return {};
  const std::size_t space = text.rfind(' ', at - 2);
  const std::size_t start = space == std::string::npos ? 0 : space + 1;
  return text.substr(start, at - 1 - start);
}

// The first fault of a filled text: a sentence that begins in lower case, or a word that stands where it
// does not read.
std::optional<std::string> Misread(const Filled& filled) {
  const std::string& text = filled.Text;
  for (std::size_t at = 0; at < text.size(); ++at) {
    const bool starts = at == 0 || (at >= 2 && text[at - 1] == ' ' &&
                                    std::string_view(".?!").find(text[at - 2]) != std::string_view::npos);
    if (starts && std::islower(static_cast<unsigned char>(text[at])))
      return "a sentence begins in lower case: " + text.substr(at, 24);
  }
  static const std::set<std::string> Determiners = {"the",  "The", "my",   "My",   "our",  "their",
                                                    "your", "own", "this", "This", "that", "That"};
  static const std::set<std::string> Articles = {"the", "The", "a", "A", "an", "An"};
  for (const auto& [token, begin] : filled.Words) {
    const std::string before = WordBefore(text, begin);
    const std::string_view word = std::string_view(text).substr(begin);
    const bool a = before == "a" || before == "A";
    const bool an = before == "an" || before == "An";
    bool fits = false;
    switch (PlaceOf(token)) {
      case WordPlace::AfterDeterminer:
        fits = Determiners.contains(before) || before.ends_with("'s") || (a && !StartsWithVowel(word)) ||
               (an && StartsWithVowel(word));
        break;
      case WordPlace::WithoutArticle:
        fits = !Articles.contains(before);
        break;
      case WordPlace::AfterTo:
        fits = before == "to";
        break;
    }
    if (!fits) return token + " after \"" + before + "\": " + std::string(word.substr(0, 24));
  }
  return std::nullopt;
}

// Every errand's text, each branch of each family, reads with every word that the generator can fill into
// it: "pick up the broken sword", never "pick up broken sword".
TEST_F(SampleQuestCoreTexts, EveryErrandReadsWithEveryWordTheGeneratorFillsIn) {
  const SampleBlocks strings = ReadSampleBlocks("executable_strings.txt", false);
  std::size_t checked = 0;
  for (const auto& [record, lines] : families_) {
    const bool palace = record.starts_with("palace ");
    const int type = std::stoi(record.substr(record.find(' ') + 1));
    if (type == 2) continue;  // never offered
    const Words words = GeneratedWords(palace, type, strings);
    std::size_t most = 0;
    for (const auto& [token, values] : words) most = std::max(most, values.size());
    for (const std::string& line : lines) {
      const std::string source = line.substr(line.find(": ") + 2);
      for (std::size_t k = 0; k < most; ++k) {
        std::map<std::string, std::string> values;
        for (const auto& [token, all] : words)
          values[token] = *std::next(all.begin(), static_cast<std::ptrdiff_t>(k % all.size()));
        const Filled filled = Fill(source, values);
        EXPECT_EQ(Misread(filled), std::nullopt) << record << ": " << filled.Text;
        ++checked;
      }
    }
  }
  EXPECT_GT(checked, 1000u);
  EXPECT_GT(GeneratedWords(false, 1, strings).at("%omq").size(), 9u);

  // The faults the rule is there to find.
  const struct {
    std::string Text;
    std::string Token;
    std::string Value;
    bool Reads;
  } cases[] = {
      {"Would you pick up %omq for me?", "%omq", "broken sword", false},
      {"Would you pick up the %omq for me?", "%omq", "broken sword", true},
      {"It waits. %omq is at the inn.", "%omq", "package", false},
      {"Beware a %mt.", "%mt", "Orc", false},
      {"Beware an %mt.", "%mt", "Orc", true},
      {"Bring my %r home.", "%r", "eldest son", true},
      {"Keep it from the %tg.", "%tg", "the Crimson Legion", false},
      {"Keep it from %tg.", "%tg", "the Crimson Legion", true},
      {"Just a small %qt, friend.", "%qt", "deliver something", false},
      {"I need someone to %qt.", "%qt", "deliver something", true},
  };
  for (const auto& c : cases)
    EXPECT_EQ(!Misread(Fill(c.Text, {{c.Token, c.Value}})).has_value(), c.Reads) << c.Text;
}

// The first group of three words that a filled text says twice, ignoring case and punctuation, or nothing.
// A name that the game fills in counts as two words, the most that a person's or a place's name is short.
std::optional<std::string> RepeatedWords(const std::string& text) {
  std::vector<std::string> words;
  std::string word;
  const auto end_word = [&] {
    if (word.empty()) return;
    words.push_back(word);
    if (word.front() == '%') words.push_back(word + "'");
    word.clear();
  };
  for (const char c : text) {
    if (std::isalnum(static_cast<unsigned char>(c)) || c == '%' || c == '\'') {
      word += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    } else {
      end_word();
    }
  }
  end_word();
  std::set<std::string> said;
  for (std::size_t at = 0; at + 3 <= words.size(); ++at) {
    const std::string group = words[at] + " " + words[at + 1] + " " + words[at + 2];
    if (!said.insert(group).second) return group;
  }
  return std::nullopt;
}

// An errand's text names each thing once and then goes on: "my youngest daughter" once in a rescue, not
// in every sentence.
TEST_F(SampleQuestCoreTexts, NoErrandSaysTheSameWordsTwice) {
  const SampleBlocks strings = ReadSampleBlocks("executable_strings.txt", false);
  std::size_t checked = 0;
  for (const auto& [record, lines] : families_) {
    const bool palace = record.starts_with("palace ");
    const int type = std::stoi(record.substr(record.find(' ') + 1));
    if (type == 2) continue;  // never offered
    const Words words = GeneratedWords(palace, type, strings);
    std::size_t most = 0;
    for (const auto& [token, values] : words) most = std::max(most, values.size());
    for (const std::string& line : lines) {
      const std::string source = line.substr(line.find(": ") + 2);
      for (std::size_t k = 0; k < most; ++k) {
        std::map<std::string, std::string> values;
        for (const auto& [token, all] : words)
          values[token] = *std::next(all.begin(), static_cast<std::ptrdiff_t>(k % all.size()));
        const Filled filled = Fill(source, values);
        EXPECT_EQ(RepeatedWords(filled.Text), std::nullopt) << record << ": " << filled.Text;
        ++checked;
      }
    }
  }
  EXPECT_GT(checked, 1000u);

  const struct {
    std::string Text;
    std::optional<std::string> Repeated;
  } cases[] = {
      {"My youngest daughter is lost. Find my youngest daughter.", "my youngest daughter"},
      {"Tell %nr at the gate, and tell %nr again.", "tell %nr %nr'"},
      {"My cousin is lost. Find my cousin.", std::nullopt},
      {"Tell %nr at the gate, and %nr will pay.", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(RepeatedWords(c.Text), c.Repeated) << c.Text;
}

}  // namespace
}  // namespace vuldo
