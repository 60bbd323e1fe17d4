#include "maps/state/cell_id_runs.h"

#include <algorithm>
#include <climits>
#include <optional>
#include <string_view>
#include <vector>

#include "base/json/read_context.h"
#include "maps/model/ids.h"

namespace vuldo {
namespace {

using json::Value;

// A run may not stand for more cells than a level of the largest size has, nor a list for more than a world
// of fully revealed maps: a damaged count fails instead of filling memory.
constexpr std::int64_t kLongestRun = 1 << 16;
constexpr std::int64_t kMostCells = 1 << 24;

struct CellAt {
  std::string_view Level;
  std::int32_t X = 0;
  std::int32_t Y = 0;
};

// A coordinate as `CellIdInLevel` writes it: decimal digits, at least two, with no other leading zero.
std::optional<std::int32_t> ParseCoordinate(std::string_view text) {
  if (text.size() < 2 || text.size() > 9 || (text.size() > 2 && text[0] == '0')) return std::nullopt;
  std::int32_t value = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + (c - '0');
  }
  return value;
}

// The level and coordinates of an id that `CellIdInLevel` makes exactly; nothing for any other id.
std::optional<CellAt> ParseCellId(std::string_view id) {
  constexpr std::string_view kCell = ":cell:";
  const std::size_t at = id.rfind(kCell);
  if (at == std::string_view::npos || at == 0) return std::nullopt;
  const std::string_view xy = id.substr(at + kCell.size());
  const std::size_t colon = xy.find(':');
  if (colon == std::string_view::npos) return std::nullopt;
  const std::optional<std::int32_t> x = ParseCoordinate(xy.substr(0, colon));
  const std::optional<std::int32_t> y = ParseCoordinate(xy.substr(colon + 1));
  if (!x || !y) return std::nullopt;
  return CellAt{id.substr(0, at), *x, *y};
}

// An id as it stands, with its grade if it has one.
void WriteAlone(json::Writer& writer, std::string_view id, std::optional<std::uint8_t> grade) {
  if (!grade) return writer.String(id);
  writer.BeginArray();
  writer.String(id);
  writer.UInt(*grade);
  writer.EndArray();
}

// Writes ids as runs; `grade_of(i)` is the grade of the i-th id, or nothing for a plain list.
template <class Id, class Grade>
void WriteRuns(json::Writer& writer, std::size_t count, const Id& id_of, const Grade& grade_of) {
  writer.BeginArray();
  std::size_t i = 0;
  while (i < count) {
    const std::optional<CellAt> first = ParseCellId(id_of(i));
    const std::optional<std::uint8_t> grade = grade_of(i);
    if (!first) {
      WriteAlone(writer, id_of(i), grade);
      ++i;
      continue;
    }
    std::size_t length = 1;
    while (i + length < count && static_cast<std::int64_t>(length) < kLongestRun) {
      const std::optional<CellAt> next = ParseCellId(id_of(i + length));
      if (!next || next->Level != first->Level || next->Y != first->Y ||
          next->X != first->X + static_cast<std::int32_t>(length) || grade_of(i + length) != grade)
        break;
      ++length;
    }
    if (length == 1) {
      // A cell alone is shorter as its id.
      WriteAlone(writer, id_of(i), grade);
      ++i;
      continue;
    }
    writer.BeginArray();
    writer.String(first->Level);
    writer.Int(first->X);
    writer.Int(first->Y);
    writer.UInt(length);
    if (grade) writer.UInt(*grade);
    writer.EndArray();
    i += length;
  }
  writer.EndArray();
}

std::int64_t ReadWhole(const Value& json, std::int64_t lowest, std::int64_t highest,
                       json::ReadContext& context) {
  if (!json.IsInteger()) context.Fail("CELL_RUN_INVALID", "expected a whole number");
  const std::int64_t value = json.AsInt64();
  if (value < lowest || value > highest) context.Fail("CELL_RUN_INVALID", "a number out of range");
  return value;
}

std::uint8_t ReadGrade(const Value& json, json::ReadContext& context) {
  return static_cast<std::uint8_t>(ReadWhole(json, 0, 255, context));
}

// Calls `add(id, grade)` for every id of a run, in order; `graded` tells whether runs carry a grade.
template <class Add>
void ReadRun(const Value& json, bool graded, json::ReadContext& context, const Add& add) {
  const std::vector<Value>& run = json::detail::ArrayOf(json, context);
  if (run.size() != (graded ? 5u : 4u) || !run[0].IsString() || run[0].AsString().empty())
    context.Fail("CELL_RUN_INVALID",
                 "expected [level id, x, y, count]" + std::string(graded ? " and a grade" : ""));
  const std::string& level = run[0].AsString();
  const auto x = static_cast<std::int32_t>(ReadWhole(run[1], 0, INT32_MAX, context));
  const auto y = static_cast<std::int32_t>(ReadWhole(run[2], 0, INT32_MAX, context));
  const std::int64_t count =
      ReadWhole(run[3], 1, std::min<std::int64_t>(kLongestRun, INT32_MAX - x), context);
  const std::uint8_t grade = graded ? ReadGrade(run[4], context) : 0;
  for (std::int64_t i = 0; i < count; ++i)
    add(VuldoNormalizedMapImporterV02::CellIdInLevel(level, x + static_cast<std::int32_t>(i), y), grade);
}

void WriteIds(json::Writer& writer, const void* value, const json::Codec&) {
  const auto& ids = *static_cast<const OrderedSet<std::string>*>(value);
  WriteRuns(
      writer, ids.size(), [&](std::size_t i) -> const std::string& { return ids.begin()[i]; },
      [](std::size_t) { return std::optional<std::uint8_t>(); });
}

// The cells that `items` stand for, within `kMostCells`; a run's count is checked again when it is read.
std::size_t CellsIn(const std::vector<Value>& items, json::ReadContext& context) {
  std::int64_t cells = 0;
  for (const Value& item : items) {
    const bool run = item.IsArray() && item.Items().size() >= 4 && item.Items()[3].IsInteger();
    cells += run ? std::clamp<std::int64_t>(item.Items()[3].AsInt64(), 1, kLongestRun) : 1;
    if (cells > kMostCells) context.Fail("CELL_RUN_INVALID", "more cells than a list may hold");
  }
  return static_cast<std::size_t>(cells);
}

void ReadIds(const Value& json, void* value, const json::Codec&, json::ReadContext& context) {
  auto& ids = *static_cast<OrderedSet<std::string>*>(value);
  ids.clear();
  const std::vector<Value>& items = json::detail::ArrayOf(json, context);
  ids.reserve(CellsIn(items, context));
  for (std::size_t i = 0; i < items.size(); ++i) {
    context.EnterIndex(i);
    if (items[i].IsString())
      ids.insert(items[i].AsString());
    else
      ReadRun(items[i], false, context, [&](std::string id, std::uint8_t) { ids.insert(std::move(id)); });
    context.Leave();
  }
}

void WriteGrades(json::Writer& writer, const void* value, const json::Codec&) {
  const auto& grades = *static_cast<const OrderedMap<std::string, std::uint8_t>*>(value);
  WriteRuns(
      writer, grades.size(), [&](std::size_t i) -> const std::string& { return grades.begin()[i].first; },
      [&](std::size_t i) { return std::optional<std::uint8_t>(grades.begin()[i].second); });
}

void ReadGrades(const Value& json, void* value, const json::Codec&, json::ReadContext& context) {
  auto& grades = *static_cast<OrderedMap<std::string, std::uint8_t>*>(value);
  grades.clear();
  const auto add = [&](std::string id, std::uint8_t grade) { grades.insert_or_assign(std::move(id), grade); };
  if (json.IsObject()) {
    for (const json::Member& member : json.Members()) {
      context.EnterMember(member.Name);
      add(member.Name, ReadGrade(member.Value, context));
      context.Leave();
    }
    return;
  }
  const std::vector<Value>& items = json::detail::ArrayOf(json, context);
  grades.reserve(CellsIn(items, context));
  for (std::size_t i = 0; i < items.size(); ++i) {
    context.EnterIndex(i);
    const Value& item = items[i];
    if (item.IsArray() && item.Items().size() == 2) {
      if (!item.Items()[0].IsString()) context.Fail("CELL_RUN_INVALID", "expected [id, grade]");
      add(item.Items()[0].AsString(), ReadGrade(item.Items()[1], context));
    } else {
      ReadRun(item, true, context, add);
    }
    context.Leave();
  }
}

}  // namespace

const json::Codec& CellIdRunsForm::Get() {
  static const json::Codec codec{&WriteIds, &ReadIds};
  return codec;
}

const json::Codec& CellGradeRunsForm::Get() {
  static const json::Codec codec{&WriteGrades, &ReadGrades};
  return codec;
}

}  // namespace vuldo
