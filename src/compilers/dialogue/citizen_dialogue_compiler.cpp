/*
 * Turns the template file and the name chunk file into one canonical JSON catalog, and serves that
 * catalog, the direction sections and the holiday notices from caches held in the content context.
 * `Build` is pure and checks only the structure of its inputs; `RequireCanonicalAsset` surrounds
 * it with digest checks on the files and on the result. Directions and holidays need only the
 * template, so they can be asked for before any catalog exists. Cached data is tied to the source
 * session identity, and a request under another identity reads and checks the files again.
 */
#include "compilers/dialogue/citizen_dialogue_compiler.h"

#include <fmt/format.h>

#include <algorithm>
#include <map>
#include <memory>
#include <mutex>
#include <optional>

#include "base/error.h"
#include "base/hash/sha256.h"
#include "base/io/byte_order.h"
#include "base/json/value.h"
#include "base/text/strings.h"
#include "compilers/canonical_json.h"
#include "content/context.h"
#include "source/cp437.h"
#include "source/world/template_sections.h"

namespace vuldo::VuldoInProcessCitizenDialogueCompilerV01 {
namespace {

using json::Value;

// Pads to four digits, the form in which sections are looked up: 47 gives "0047".
std::string Label(int number) { return fmt::format("{:04}", number); }

// The result refers into `sections`, which must outlive it. An empty section fails as missing even
// when no count is asked for.
const std::vector<std::string>& RequireSection(const VuldoTemplateSections& sections,
                                               const std::string& label,
                                               std::optional<std::size_t> count = std::nullopt) {
  const VuldoTemplateSection* section = sections.Find(label);
  RequireData(section != nullptr && !section->Items.empty(),
              "CITIZEN_DIALOGUE_REQUIRED_TEMPLATE_SECTION_MISSING:{}", label);
  RequireData(!count || section->Items.size() == *count,
              "CITIZEN_DIALOGUE_TEMPLATE_SECTION_COUNT_MISMATCH:{}:{}", label, section->Items.size());
  return section->Items;
}

// A repeated label is refused, so a lookup by label cannot depend on which copy is found first.
VuldoTemplateSections ParseTemplate(std::span<const std::uint8_t> bytes) {
  VuldoTemplateSections sections = ParseTemplateFile(bytes, VuldoTemplateMarkerDigits::Hexadecimal);
  const std::optional<std::string> repeated = sections.RepeatedLabel();
  RequireData(!repeated, "CITIZEN_DIALOGUE_DUPLICATE_TEMPLATE_SECTION:{}", repeated.value_or(""));
  return sections;
}

Value Strings(const std::vector<std::string>& texts) {
  Value array = Value::EmptyArray();
  for (const std::string& text : texts) array.Append(text);
  return array;
}

void RequireHash(std::span<const std::uint8_t> bytes, const std::optional<std::string>& pinned,
                 std::string_view owner) {
  const std::string digest = Sha256HexLower(bytes);
  RequireData(MatchesDigest(pinned, digest), "{}_SHA256_MISMATCH:{}", owner, digest);
}

// Only the catalog path insists on a non-blank identity; the direction and holiday paths compare
// whatever the session reports.
std::string RequireIdentity(VuldoContentContext& context) {
  const std::string identity = context.SourceRuntime().SourceSessionIdentity();
  RequireData(!Trim(identity).empty(), "CITIZEN_DIALOGUE_SOURCE_SESSION_MISSING");
  return identity;
}

VuldoSharedBytes ReadFile(VuldoContentContext& context, std::string_view name) {
  return context.SourceRuntime().ValidatedSourceProvider().ReadAllBytes(name).Bytes;
}

// Both sections are loaded together, so a filled map can answer either permitted number.
std::map<int, std::vector<std::string>> CacheDirectionSections(const VuldoTemplateSections& sections) {
  return {{260, RequireSection(sections, "0260", 8)}, {261, RequireSection(sections, "0261", 8)}};
}

// The three caches of one content context, under one lock.
struct Cache {
  // Held through file reading and building, so concurrent requests wait for one build instead of
  // repeating it. The mutex is not recursive: a function that holds it must not call another that
  // takes it.
  std::mutex Gate;
  // Each cache has its own identity because the three can be filled at different times, possibly
  // under different sessions.
  std::string CatalogIdentity;
  std::shared_ptr<const VuldoBytes> Catalog;
  std::string DirectionIdentity;
  std::map<int, std::vector<std::string>> Directions;
  std::string HolidayIdentity;
  std::vector<std::string> Holidays;
};

}  // namespace

namespace {

// Drops all leading slashes, unlike `NormalizeCompilerKey`, and trims no white space. For a key of
// nothing but slashes the search returns npos, which the minimum turns into the whole length,
// leaving an empty key.
std::string NormalizeKey(std::string_view asset_key) {
  std::string key = ReplaceAll(asset_key, "\\", "/");
  key.erase(0, std::min(key.find_first_not_of('/'), key.size()));
  return key;
}

}  // namespace

bool SupportsAsset(std::string_view asset_key) { return NormalizeKey(asset_key) == AssetKey; }

// A record is a little-endian 16-bit length that includes its own 3-byte header, a count byte, and
// that many zero-terminated strings. The bytes 08 00 02 "Ab" 00 "C" 00 make one record of length 8
// holding "Ab" and "C". Empty input gives no lists.
std::vector<std::vector<std::string>> ParseNameChunks(std::span<const std::uint8_t> bytes) {
  std::vector<std::vector<std::string>> lists;
  std::size_t offset = 0;
  while (offset < bytes.size()) {
    RequireData(bytes.size() - offset >= 3, "CITIZEN_DIALOGUE_TRUNCATED_NAME_HEADER:{}", offset);
    const std::size_t length = LoadLittleEndian<std::uint16_t>(bytes, offset);
    // A length of at least 3 also guarantees that the offset advances, so the loop ends.
    RequireData(length >= 3 && offset + length <= bytes.size(), "CITIZEN_DIALOGUE_INVALID_NAME_RECORD:{}",
                offset);
    const std::size_t index = lists.size();
    const std::size_t end = offset + length;
    std::size_t position = offset + 3;
    std::vector<std::string> strings;
    for (int n = bytes[offset + 2]; n > 0; --n) {
      // The search stops at the record's end, so an unterminated string cannot borrow a zero from
      // the next record.
      std::size_t zero = position;
      while (zero < end && bytes[zero] != 0) ++zero;
      RequireData(zero < end, "CITIZEN_DIALOGUE_UNTERMINATED_NAME_STRING:{}", index);
      strings.push_back(DecodeCp437(bytes.subspan(position, zero - position)));
      position = zero + 1;
    }
    // The count and the length must agree exactly. A count of 0 with length 3 passes here as an
    // empty list, which `Build` then refuses.
    RequireData(position == end, "CITIZEN_DIALOGUE_NAME_RECORD_RESIDUE:{}", index);
    lists.push_back(std::move(strings));
    offset = end;
  }
  return lists;
}

VuldoCompilerOutput Build(const VuldoCompilerInputs& inputs) {
  const VuldoBytes& template_bytes = inputs.File(TemplateFile);
  const VuldoBytes& name_bytes = inputs.File(NameChunkFile);
  const VuldoTemplateSections sections = ParseTemplate(template_bytes);

  Value dialogue_sections = Value::EmptyObject();
  // These sections may hold any number of items above zero, since no count is passed.
  for (int number = 100; number <= 129; ++number)
    dialogue_sections.Add(Label(number), Strings(RequireSection(sections, Label(number))));
  for (int number : {159, 160})
    dialogue_sections.Add(Label(number), Strings(RequireSection(sections, Label(number))));
  const std::vector<std::string>& occupations = RequireSection(sections, "0262", 100);
  Value descriptions = Value::EmptyArray();
  // One hundred sections of three texts, as many as there are occupations. The array index is the
  // section number less 263, so section 0270 lands at index 7.
  for (int number = 263; number <= 362; ++number)
    descriptions.Append(Strings(RequireSection(sections, Label(number), 3)));
  const std::vector<std::string>& jokes = RequireSection(sections, "0363", 24);
  Value oaths = Value::EmptyArray();
  // Eight sections, indexed by the section number less 364.
  for (int number = 364; number <= 371; ++number)
    oaths.Append(Strings(RequireSection(sections, Label(number), 10)));

  const std::vector<std::vector<std::string>> chunks = ParseNameChunks(name_bytes);
  // A wrong number of lists and an empty list share one error, which reports only the number of
  // lists. If that number equals `NameChunkLists`, an empty list is the cause.
  bool all_filled = chunks.size() == NameChunkLists;
  for (const auto& list : chunks) all_filled = all_filled && !list.empty();
  RequireData(all_filled, "CITIZEN_DIALOGUE_NAME_CHUNK_COUNT_MISMATCH:{}", chunks.size());
  Value name_chunks = Value::EmptyArray();
  for (const auto& list : chunks) name_chunks.Append(Strings(list));

  // A digest supplied with the inputs is written as given; otherwise it is computed from the
  // bytes.
  auto digest = [&](std::string_view name, const VuldoBytes& bytes) {
    const auto found = inputs.FileSha256.find(std::string(name));
    return found != inputs.FileSha256.end() ? found->second : Sha256HexLower(bytes);
  };
  Value catalog = Value::EmptyObject();
  catalog.Add("schema_id", "VULDO_CITIZEN_DIALOGUE_CATALOG_V01");
  catalog.Add("template_source_sha256", digest(TemplateFile, template_bytes));
  catalog.Add("name_chunk_source_sha256", digest(NameChunkFile, name_bytes));
  catalog.Add("sections", std::move(dialogue_sections));
  catalog.Add("occupations", Strings(occupations));
  catalog.Add("occupation_descriptions", std::move(descriptions));
  catalog.Add("jokes", Strings(jokes));
  catalog.Add("oaths_by_province", std::move(oaths));
  catalog.Add("name_chunks", std::move(name_chunks));
  VuldoCompilerOutput output;
  // Sorted output makes the bytes independent of the order of the `Add` calls above, but array
  // order still counts.
  output.Add(std::string(AssetKey), CompilerCanonicalBytes(catalog, VuldoMemberOrder::Sorted));
  return output;
}

VuldoBytes RequireCanonicalAsset(VuldoContentContext& context, std::string_view asset_key) {
  const std::string normalized = NormalizeKey(asset_key);
  RequireData(normalized == AssetKey, "CITIZEN_DIALOGUE_ASSET_UNSUPPORTED:{}", normalized);
  const std::string identity = RequireIdentity(context);
  // The slot is shared by all three request functions, so one lock guards their caches.
  Cache& cache = context.Slot<Cache>();
  const std::lock_guard lock(cache.Gate);
  if (cache.Catalog == nullptr || cache.CatalogIdentity != identity) {
    const ReleaseProfileCompilers& pins = context.Profile().Compilers;
    VuldoCompilerInputs inputs;
    const VuldoSharedBytes template_bytes = ReadFile(context, TemplateFile);
    const VuldoSharedBytes name_bytes = ReadFile(context, NameChunkFile);
    // Both files are checked before parsing, so a changed file is reported by its digest and not
    // as a structural error.
    RequireHash(*template_bytes, pins.TemplateDatSha256, "CITIZEN_DIALOGUE_TEMPLATE");
    RequireHash(*name_bytes, pins.NameChnkDatSha256, "CITIZEN_DIALOGUE_NAMECHNK");
    inputs.Files[std::string(TemplateFile)] = template_bytes;
    inputs.Files[std::string(NameChunkFile)] = name_bytes;
    VuldoCompilerOutput output = Build(inputs);
    // A reference into `output`, valid only until the bytes are moved into the cache below.
    const VuldoBytes& bytes = output.Documents.front().Bytes;
    const ReleaseProfileDocument* pinned = pins.FindDocument(AssetKey);
    RequireData(pinned != nullptr && pinned->Length == static_cast<std::int64_t>(bytes.size()),
                "CITIZEN_DIALOGUE_OUTPUT_LENGTH_MISMATCH:{}", bytes.size());
    RequireHash(bytes, pinned->Sha256, "CITIZEN_DIALOGUE_OUTPUT");
    // The template is already read and checked here, so the directions are filled as well and a
    // later request for them need not read it again.
    cache.Directions = CacheDirectionSections(ParseTemplate(*template_bytes));
    cache.DirectionIdentity = context.SourceRuntime().SourceSessionIdentity();
    // Stored only after the length and digest checks have passed, so a failed build never becomes
    // the cached catalog.
    cache.Catalog = std::make_shared<const VuldoBytes>(std::move(output.Documents.front().Bytes));
    cache.CatalogIdentity = identity;
  }
  // Returns a copy made under the lock, so the caller's bytes are unaffected by a later rebuild.
  return *cache.Catalog;
}

std::vector<std::string> RequireDirectionSection(VuldoContentContext& context, std::int32_t section) {
  // Checked before any reading, and it is what guarantees that the `at` below finds its key.
  RequireInRange(section == 260 || section == 261, "section");
  const std::string identity = context.SourceRuntime().SourceSessionIdentity();
  Cache& cache = context.Slot<Cache>();
  const std::lock_guard lock(cache.Gate);
  if (cache.Directions.empty() || cache.DirectionIdentity != identity) {
    const VuldoSharedBytes template_bytes = ReadFile(context, TemplateFile);
    // This path does not go through `Build`, so it has to make its own digest check.
    RequireHash(*template_bytes, context.Profile().Compilers.TemplateDatSha256, "CITIZEN_DIALOGUE_TEMPLATE");
    cache.Directions = CacheDirectionSections(ParseTemplate(*template_bytes));
    cache.DirectionIdentity = identity;
  }
  return cache.Directions.at(section);
}

std::string RequireHolidayNotice(VuldoContentContext& context, std::int32_t source_index) {
  RequireInRange(source_index >= 0 && source_index <= 14, "sourceIndex");
  const std::string identity = context.SourceRuntime().SourceSessionIdentity();
  Cache& cache = context.Slot<Cache>();
  const std::lock_guard lock(cache.Gate);
  if (cache.Holidays.empty() || cache.HolidayIdentity != identity) {
    const VuldoSharedBytes template_bytes = ReadFile(context, TemplateFile);
    // The same pin as for the dialogue, under another owner name, so the error tells which request
    // failed.
    RequireHash(*template_bytes, context.Profile().Compilers.TemplateDatSha256, "HOLIDAY_NOTICE_TEMPLATE");
    const VuldoTemplateSections sections = ParseTemplate(*template_bytes);
    std::vector<std::string> notices;
    // Fifteen sections of exactly one text, so `source_index` 3 is section 0050. They gather in a
    // local list, and a missing section leaves the cache as it was.
    for (int number = 47; number <= 61; ++number)
      notices.push_back(RequireSection(sections, Label(number), 1)[0]);
    cache.Holidays = std::move(notices);
    cache.HolidayIdentity = identity;
  }
  return cache.Holidays.at(static_cast<std::size_t>(source_index));
}

}  // namespace vuldo::VuldoInProcessCitizenDialogueCompilerV01

namespace vuldo {

// Uses the current content context, so one must be in place before the call.
std::vector<std::string> VuldoOriginalCitizenDirectionsV01::RequireSection(std::int32_t section) {
  return VuldoInProcessCitizenDialogueCompilerV01::RequireDirectionSection(VuldoContentContext::Current(),
                                                                           section);
}

// Takes the index 0 to 14, not the section number.
std::string VuldoOriginalHolidayNoticeTextV01::Require(std::int32_t source_index) {
  return VuldoInProcessCitizenDialogueCompilerV01::RequireHolidayNotice(VuldoContentContext::Current(),
                                                                        source_index);
}

}  // namespace vuldo
