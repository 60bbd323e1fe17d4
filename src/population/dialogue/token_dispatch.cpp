/*
 * Recognises the token at a given '%' by looking up the rows of its initial letter in tables built
 * on first use. `Data` expands the compact row list into owning rows, one fallback row a letter
 * and an index by initial; `TryDispatch` and the two table accessors read the result. A match
 * reports how many characters it took, which lets a caller step past the token. Row order matters
 * twice: it decides between rows that fit equally well, and it fixes the table offsets.
 */
#include "population/dialogue/token_dispatch.h"

#include <array>
#include <string>
#include <vector>

namespace vuldo::VuldoCitizenDialogueStaticDispatchV01 {
namespace {

struct RowSpec {
  std::string_view Token;
  std::uint16_t Handler;
};

// The classic token table, by letter and in table order; the order decides matches.
constexpr RowSpec RowSpecs[] = {
    {"%a", 377},    {"%adj", 496},  {"%adn", 388},  {"%adv", 487},  {"%amn", 505},  {"%an", 691},
    {"%at", 656},   {"%art", 606},  {"%apr", 727},  {"%arc", 631},  {"%b", 4156},   {"%ba", 741},
    {"%c", 4156},   {"%ccs", 1010}, {"%cll", 977},  {"%cn", 753},   {"%cp", 991},   {"%ct", 963},
    {"%d", 4156},   {"%da", 1024},  {"%de", 1094},  {"%des", 1126}, {"%di", 1135},  {"%dit", 1193},
    {"%doc", 1252}, {"%ds", 1299},  {"%du", 1418},  {"%dnl", 1221}, {"%e", 4156},   {"%ef", 1447},
    {"%en", 1500},  {"%f", 4156},   {"%fq", 1697},  {"%fn", 1646},  {"%g", 1754},   {"%h", 4156},
    {"%hc", 1805},  {"%hod", 1822}, {"%i", 4156},   {"%j", 4156},   {"%jok", 1887}, {"%k", 4156},
    {"%l", 4156},   {"%lp", 1912},  {"%m", 4156},   {"%mi", 1926},  {"%mn", 1951},  {"%mpr", 1977},
    {"%mqt", 1991}, {"%mt", 2018},  {"%n", 2033},   {"%nap", 2112}, {"%nc", 2150},  {"%ncl", 2189},
    {"%ne", 2212},  {"%nh", 2257},  {"%nhd", 2286}, {"%nr", 2212},  {"%nt", 2383},  {"%o", 2674},
    {"%oap", 2702}, {"%oc", 2738},  {"%omq", 2760}, {"%opp", 2803}, {"%oth", 2859}, {"%p", 4156},
    {"%pcn", 2969}, {"%pcf", 2941}, {"%pre", 2982}, {"%q", 4156},   {"%qc", 3084},  {"%qt", 1991},
    {"%qf", 2991},  {"%qmn", 3104}, {"%r", 3152},   {"%ra", 3186},  {"%rcn", 3271}, {"%rf", 3200},
    {"%rpn", 3290}, {"%s", 4156},   {"%sn", 3370},  {"%st", 3309},  {"%suf", 3361}, {"%t", 3399},
    {"%tan", 3432}, {"%tc", 3450},  {"%tem", 3468}, {"%tg", 3742},  {"%ti", 1418},  {"%tl", 3764},
    {"%tq", 4087},  {"%tt", 4137},  {"%u", 4156},   {"%v", 4156},   {"%w", 4156},   {"%x", 4156},
    {"%y", 4156},   {"%z", 4156},
};
// Catches a row lost or added by mistake, which would also shift the table offset of everything
// after it.
static_assert(std::size(RowSpecs) == 98);

// Table positions start at 30394 and advance by 4: each letter's rows, then its terminal row.
constexpr std::uint16_t FirstTableEntryOffset = 30394;

struct Tables {
  std::vector<VuldoCitizenDialogueDispatchRowV01> Rows;
  std::vector<VuldoCitizenDialogueTerminalFallbackRowV01> Fallbacks;
  std::array<std::vector<std::size_t>, 26> RowsByInitial;  // indices into `Rows`
};

// Initialisation of a local static is thread-safe, and the tables live until the program ends, so
// references and spans into them stay valid.
const Tables& Data() {
  static const Tables tables = [] {
    Tables t;
    std::uint16_t position = FirstTableEntryOffset;
    std::size_t next = 0;
    for (char letter = 'a'; letter <= 'z'; ++letter) {
      const auto index = static_cast<std::size_t>(letter - 'a');
      // Rows must stay grouped by letter from a to z. A row out of place would stop `next` from
      // advancing, and the rows from there on would be left out.
      while (next < std::size(RowSpecs) && RowSpecs[next].Token[1] == letter) {
        t.RowsByInitial[index].push_back(t.Rows.size());
        t.Rows.push_back({std::string(RowSpecs[next].Token), RowSpecs[next].Handler, position});
        position = static_cast<std::uint16_t>(position + 4);
        ++next;
      }
      // The fallback takes the position after its letter's rows: the ten rows of 'a' fill 30394 to
      // 30430, its fallback sits at 30434 and "%b" at 30438.
      t.Fallbacks.push_back({static_cast<char16_t>(letter), FallbackHandlerOffset, position});
      position = static_cast<std::uint16_t>(position + 4);
    }
    return t;
  }();
  return tables;
}

bool IsLowerLetter(char c) { return c >= 'a' && c <= 'z'; }

bool ContinuesAt(std::string_view source, std::size_t position) {
  return position < source.size() && IsExactSuffixContinuation(static_cast<unsigned char>(source[position]));
}

}  // namespace

bool IsExactSuffixContinuation(char16_t character) { return character >= u'a' && character <= u'y'; }

std::span<const VuldoCitizenDialogueDispatchRowV01> ExactRows() { return Data().Rows; }

std::span<const VuldoCitizenDialogueTerminalFallbackRowV01> TerminalFallbacks() { return Data().Fallbacks; }

std::optional<VuldoCitizenDialogueDispatchMatchV01> TryDispatch(std::string_view source,
                                                                std::int32_t percent_offset) {
  // Also turns away a '%' that is the last character, so the read of the following letter stays in
  // bounds.
  if (percent_offset < 0 || static_cast<std::size_t>(percent_offset) + 1 >= source.size())
    return std::nullopt;
  const auto start = static_cast<std::size_t>(percent_offset);
  if (source[start] != '%' || !IsLowerLetter(source[start + 1])) return std::nullopt;

  const Tables& tables = Data();
  const auto& group = tables.RowsByInitial[static_cast<std::size_t>(source[start + 1] - 'a')];
  const std::size_t p = start + 2;
  const VuldoCitizenDialogueDispatchRowV01* row = nullptr;
  std::int32_t consumed = 0;
  if (!ContinuesAt(source, p)) {
    // The first row of a letter is its bare two-character token, and no letter is without one, so
    // `front` is valid. "%az" lands here as well: it matches "%a" and leaves the 'z' as text.
    row = &tables.Rows[group.front()];
    consumed = 2;
  } else {
    for (std::size_t i = 1; i < group.size() && row == nullptr; ++i) {
      const auto& candidate = tables.Rows[group[i]];
      if (candidate.Token.size() < 3 || candidate.Token[2] != source[p]) continue;
      // The text ends after two letters, so the first row sharing them wins even if its token is
      // longer: "%ad " takes "%adj", not "%adn" or "%adv", and consumes 3.
      if (!ContinuesAt(source, p + 1)) {
        row = &candidate;
        // With a further letter, a four-character row must match in full. "%adv" passes over
        // "%adj" and "%adn", while "%and" does not fit "%an" and goes to the fallback.
        consumed = 3;
      } else if (candidate.Token.size() == 4 && candidate.Token[3] == source[p + 1]) {
        row = &candidate;
        consumed = 4;
      }
    }
  }

  VuldoCitizenDialogueDispatchMatchV01 match;
  match.SourceOffset = percent_offset;
  if (row == nullptr) {
    // Unlike the continuation test, this run includes 'z', so "%bxz" is consumed whole.
    std::size_t end = p;
    while (end < source.size() && IsLowerLetter(source[end])) ++end;
    match.DispatchToken = std::string(source.substr(start, end - start));
    match.HandlerOffset = FallbackHandlerOffset;
    match.DispatchCharactersConsumed = static_cast<std::int32_t>(end - start);
    match.UsedTerminalFallback = true;
  } else {
    // The row's full token is stored even when fewer characters were consumed: "%ad" reports
    // "%adj" here and "%ad" as its spelling.
    match.DispatchToken = row->Token;
    match.HandlerOffset = row->HandlerOffset;
    match.DispatchCharactersConsumed = consumed;
    const std::size_t q = start + static_cast<std::size_t>(consumed);
    if (q < source.size() && ((row->Token == "%cn" && source[q] == '2') ||
                              (row->Token == "%g" && (source[q] == '2' || source[q] == '3')))) {
      match.HandlerModifierCharactersConsumed = 1;
    }
  }
  // Must follow the modifier check, since the total includes it: "%cn2" is 3 + 1 = 4 characters.
  match.SourceSpelling =
      std::string(source.substr(start, static_cast<std::size_t>(match.TotalCharactersConsumed())));
  return match;
}

}  // namespace vuldo::VuldoCitizenDialogueStaticDispatchV01
