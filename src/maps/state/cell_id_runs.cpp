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

using VuldoNormalizedMapImporterV02::CellIdInLevel;
using VuldoNormalizedMapImporterV02::TryParseCellIdInLevel;

// An id as it stands, with its grade if it has one.
void WriteAlone(json::Writer& writer, std::string_view id, std::optional<std::uint8_t> grade) {
  if (!grade) return writer.String(id);
  writer.BeginArray();
  writer.String(id);
  writer.UInt(*grade);
  writer.EndArray();
}

bool SameLevel(std::string_view a, std::string_view b) {
  return (a.data() == b.data() && a.size() == b.size()) || a == b;
}

// Writes the members of a list in order as runs; `graded` for grades by cell.
template <class List>
void WriteRuns(json::Writer& writer, const List& list, bool graded) {
  // The run being gathered: `length` cells of row `y` from `x`, of one grade.
  std::string_view level;
  std::int32_t x = 0, y = 0;
  std::size_t length = 0;
  std::uint8_t grade = 0;
  const auto grade_of = [&](std::uint8_t value) {
    return graded ? std::optional<std::uint8_t>(value) : std::nullopt;
  };
  const auto flush = [&] {
    if (length == 1) {
      // A cell alone is shorter as its id.
      WriteAlone(writer, CellIdInLevel(level, x, y), grade_of(grade));
    } else if (length > 1) {
      writer.BeginArray();
      writer.String(level);
      writer.Int(x);
      writer.Int(y);
      writer.UInt(length);
      if (graded) writer.UInt(grade);
      writer.EndArray();
    }
    length = 0;
  };
  writer.BeginArray();
  list.ForEachStretch([&](const typename List::Member& member, std::uint32_t count) {
    std::string_view cell_level = member.Level;
    std::int32_t cell_x = member.X, cell_y = member.Y;
    if (cell_level.empty()) {
      const auto cell = TryParseCellIdInLevel(member.Text);
      if (!cell) {
        flush();
        WriteAlone(writer, member.Text, grade_of(member.Value));
        return;
      }
      cell_level = cell->Level;
      cell_x = cell->X;
      cell_y = cell->Y;
    }
    const std::uint8_t value = graded ? member.Value : 0;
    // The stretch joins the run being gathered while it continues it, up to the longest run.
    while (count > 0) {
      if (length == 0 || static_cast<std::int64_t>(length) >= kLongestRun || cell_y != y || value != grade ||
          cell_x != x + static_cast<std::int32_t>(length) || !SameLevel(cell_level, level)) {
        flush();
        level = cell_level;
        x = cell_x;
        y = cell_y;
        grade = value;
      }
      const auto taken = static_cast<std::uint32_t>(
          std::min<std::int64_t>(count, kLongestRun - static_cast<std::int64_t>(length)));
      length += taken;
      cell_x += static_cast<std::int32_t>(taken);
      count -= taken;
    }
  });
  flush();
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

// A run as read: the cells x to x + count - 1 of row y of `Level`, and their grade when `graded`.
struct ReadRunOf {
  const std::string& Level;
  std::int32_t X = 0;
  std::int32_t Y = 0;
  std::int32_t Count = 0;
  std::uint8_t Grade = 0;
};

ReadRunOf ReadRun(const Value& json, bool graded, json::ReadContext& context) {
  const std::vector<Value>& run = json::detail::ArrayOf(json, context);
  if (run.size() != (graded ? 5u : 4u) || !run[0].IsString() || run[0].AsString().empty())
    context.Fail("CELL_RUN_INVALID",
                 "expected [level id, x, y, count]" + std::string(graded ? " and a grade" : ""));
  const auto x = static_cast<std::int32_t>(ReadWhole(run[1], 0, INT32_MAX, context));
  const auto y = static_cast<std::int32_t>(ReadWhole(run[2], 0, INT32_MAX, context));
  const auto count = static_cast<std::int32_t>(
      ReadWhole(run[3], 1, std::min<std::int64_t>(kLongestRun, INT32_MAX - x), context));
  const std::uint8_t grade = graded ? ReadGrade(run[4], context) : 0;
  return {run[0].AsString(), x, y, count, grade};
}

void WriteIds(json::Writer& writer, const void* value, const json::Codec&) {
  WriteRuns(writer, *static_cast<const CellIdSet*>(value), false);
}

// Fails when `items` stand for more cells than `kMostCells`; a run's count is checked again when it is read.
void CellsIn(const std::vector<Value>& items, json::ReadContext& context) {
  std::int64_t cells = 0;
  for (const Value& item : items) {
    const bool run = item.IsArray() && item.Items().size() >= 4 && item.Items()[3].IsInteger();
    cells += run ? std::clamp<std::int64_t>(item.Items()[3].AsInt64(), 1, kLongestRun) : 1;
    if (cells > kMostCells) context.Fail("CELL_RUN_INVALID", "more cells than a list may hold");
  }
}

void ReadIds(const Value& json, void* value, const json::Codec&, json::ReadContext& context) {
  auto& ids = *static_cast<CellIdSet*>(value);
  ids.clear();
  const std::vector<Value>& items = json::detail::ArrayOf(json, context);
  CellsIn(items, context);
  for (std::size_t i = 0; i < items.size(); ++i) {
    context.EnterIndex(i);
    if (items[i].IsString()) {
      ids.insert(items[i].AsString());
    } else {
      const ReadRunOf run = ReadRun(items[i], false, context);
      ids.InsertRow(run.Level, run.X, run.Y, run.Count);
    }
    context.Leave();
  }
}

void WriteGrades(json::Writer& writer, const void* value, const json::Codec&) {
  WriteRuns(writer, *static_cast<const CellGradeMap*>(value), true);
}

void ReadGrades(const Value& json, void* value, const json::Codec&, json::ReadContext& context) {
  auto& grades = *static_cast<CellGradeMap*>(value);
  grades.clear();
  if (json.IsObject()) {
    for (const json::Member& member : json.Members()) {
      context.EnterMember(member.Name);
      grades.insert_or_assign(member.Name, ReadGrade(member.Value, context));
      context.Leave();
    }
    return;
  }
  const std::vector<Value>& items = json::detail::ArrayOf(json, context);
  CellsIn(items, context);
  for (std::size_t i = 0; i < items.size(); ++i) {
    context.EnterIndex(i);
    const Value& item = items[i];
    if (item.IsArray() && item.Items().size() == 2) {
      if (!item.Items()[0].IsString()) context.Fail("CELL_RUN_INVALID", "expected [id, grade]");
      grades.insert_or_assign(item.Items()[0].AsString(), ReadGrade(item.Items()[1], context));
    } else {
      const ReadRunOf run = ReadRun(item, true, context);
      grades.AssignRow(run.Level, run.X, run.Y, run.Count, run.Grade);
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
