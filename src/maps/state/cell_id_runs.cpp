#include "maps/state/cell_id_runs.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <climits>
#include <cstring>
#include <optional>
#include <string_view>
#include <vector>

#include "base/json/read_context.h"
#include "base/json/reader.h"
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

std::int64_t InRange(std::int64_t value, std::int64_t lowest, std::int64_t highest,
                     json::ReadContext& context) {
  if (value < lowest || value > highest) context.Fail("CELL_RUN_INVALID", "a number out of range");
  return value;
}

std::int64_t ReadWhole(const Value& json, std::int64_t lowest, std::int64_t highest,
                       json::ReadContext& context) {
  if (!json.IsInteger()) context.Fail("CELL_RUN_INVALID", "expected a whole number");
  return InRange(json.AsInt64(), lowest, highest, context);
}

std::uint8_t ReadGrade(const Value& json, json::ReadContext& context) {
  return static_cast<std::uint8_t>(ReadWhole(json, 0, 255, context));
}

// A run as read: the cells x to x + count - 1 of row y of `Level`, and their grade when `graded`.
struct ReadRunOf {
  std::string_view Level;
  std::int32_t X = 0;
  std::int32_t Y = 0;
  std::int32_t Count = 0;
  std::uint8_t Grade = 0;
};

// The run of `level` whose numbers `number(index in the run, lowest, highest)` reads and checks, in order.
template <class Number>
ReadRunOf RunOf(std::string_view level, bool graded, Number number) {
  const auto x = static_cast<std::int32_t>(number(1, 0, INT32_MAX));
  const auto y = static_cast<std::int32_t>(number(2, 0, INT32_MAX));
  const auto count =
      static_cast<std::int32_t>(number(3, 1, std::min<std::int64_t>(kLongestRun, INT32_MAX - x)));
  const auto grade = static_cast<std::uint8_t>(graded ? number(4, 0, 255) : 0);
  return {level, x, y, count, grade};
}

ReadRunOf ReadRun(const Value& json, bool graded, json::ReadContext& context) {
  const std::vector<Value>& run = json::detail::ArrayOf(json, context);
  if (run.size() != (graded ? 5u : 4u) || !run[0].IsString() || run[0].AsString().empty())
    context.Fail("CELL_RUN_INVALID",
                 "expected [level id, x, y, count]" + std::string(graded ? " and a grade" : ""));
  return RunOf(run[0].AsString(), graded, [&](std::size_t index, std::int64_t lowest, std::int64_t highest) {
    return ReadWhole(run[index], lowest, highest, context);
  });
}

// An item of a list. Read from a text, an item of the form written now is taken at once: an id without
// escapes alone, or an array of such an id and whole numbers that fit (a run, or an id and its grade). Any
// other item, and every item of a tree, is read from its tree as it stands.
struct Item {
  enum class Form : std::uint8_t { Id, Numbered, Tree };
  Form Shape = Form::Tree;
  // The id alone, or the id or level id first in the array.
  std::string_view Id;
  std::array<std::int64_t, 4> Numbers{};
  std::size_t Count = 0;
  // The item's text, or its tree.
  std::string_view Text;
  const Value* Tree = nullptr;

  bool Is(std::size_t numbers) const { return Shape == Form::Numbered && Count == numbers; }
};

std::optional<std::string_view> PlainString(std::string_view text) {
  if (text.size() < 2 || text.front() != '"' || text.find('\\') != std::string_view::npos)
    return std::nullopt;
  return text.substr(1, text.size() - 2);
}

Item ItemOf(std::string_view text) {
  Item item;
  item.Text = text;
  if (const std::optional<std::string_view> id = PlainString(text)) {
    item.Shape = Item::Form::Id;
    item.Id = *id;
    return item;
  }
  if (text.front() != '[') return item;
  bool plain = true;
  json::ForEachElement(text, [&](std::size_t index, std::string_view element) {
    if (!plain) return;
    if (index == 0) {
      const std::optional<std::string_view> id = PlainString(element);
      plain = id.has_value();
      if (plain) item.Id = *id;
      return;
    }
    std::int64_t number = 0;
    const auto [end, error] = std::from_chars(element.data(), element.data() + element.size(), number);
    plain = index <= item.Numbers.size() && error == std::errc() && end == element.data() + element.size();
    if (plain) item.Numbers[item.Count++] = number;
  });
  if (plain && item.Count > 0) item.Shape = Item::Form::Numbered;
  return item;
}

// The items of a list's text when each is an id without escapes, or an array of one and whole numbers that
// fit, as the lists written now are; false for any other, comments included. The text was checked whole.
bool PlainItems(std::string_view list, std::vector<Item>& items) {
  const char* at = list.data() + 1;
  const char* const end = list.data() + list.size() - 1;
  const auto space = [&] {
    while (*at == ' ' || *at == '\n' || *at == '\r' || *at == '\t') ++at;
  };
  const auto string = [&](std::string_view& id) {
    if (*at != '"') return false;
    const char* const close =
        static_cast<const char*>(std::memchr(at + 1, '"', static_cast<std::size_t>(end - at)));
    if (std::memchr(at + 1, '\\', static_cast<std::size_t>(close - at - 1)) != nullptr) return false;
    id = std::string_view(at + 1, static_cast<std::size_t>(close - at - 1));
    at = close + 1;
    return true;
  };
  for (;;) {
    space();
    if (*at == ',') {
      ++at;
      space();
    }
    if (at == end) return true;
    Item& item = items.emplace_back();
    const char* const start = at;
    if (*at == '[') {
      ++at;
      space();
      if (!string(item.Id)) return false;
      for (;;) {
        space();
        if (*at == ']') break;
        if (*at != ',' || item.Count == item.Numbers.size()) return false;
        ++at;
        space();
        const auto [after, error] = std::from_chars(at, end, item.Numbers[item.Count]);
        if (error != std::errc() || (*after != ' ' && *after != '\n' && *after != '\r' && *after != '\t' &&
                                     *after != ',' && *after != ']'))
          return false;
        ++item.Count;
        at = after;
      }
      ++at;
      if (item.Count == 0) return false;
      item.Shape = Item::Form::Numbered;
    } else if (string(item.Id)) {
      item.Shape = Item::Form::Id;
    } else {
      return false;
    }
    item.Text = std::string_view(start, static_cast<std::size_t>(at - start));
  }
}

// The items of a list, which must be an array.
std::vector<Item> ItemsOf(const Value& json, json::ReadContext& context) {
  context.Expect(json, Value::Kind::Array);
  std::vector<Item> items;
  if (const std::optional<std::string_view> text = context.TextOf(json)) {
    if (PlainItems(*text, items)) return items;
    items.clear();
    json::ForEachElement(*text,
                         [&](std::size_t, std::string_view element) { items.push_back(ItemOf(element)); });
  } else {
    for (const Value& item : json.Items()) items.push_back({.Tree = &item});
  }
  return items;
}

// The item's tree, parsed into `parsed` when it was read from a text.
const Value& TreeOf(const Item& item, Value& parsed, const json::ReadContext& context) {
  if (item.Tree != nullptr) return *item.Tree;
  parsed = json::Parse(item.Text, context.Options());
  return parsed;
}

void WriteIds(json::Writer& writer, const void* value, const json::Codec&) {
  WriteRuns(writer, *static_cast<const CellIdSet*>(value), false);
}

// Fails when `items` stand for more cells than `kMostCells`; a run's count is checked again when it is read.
void CellsIn(const std::vector<Item>& items, json::ReadContext& context) {
  std::int64_t cells = 0;
  for (const Item& item : items) {
    std::int64_t count = 1;
    if (item.Shape == Item::Form::Numbered && item.Count >= 3) {
      count = std::clamp<std::int64_t>(item.Numbers[2], 1, kLongestRun);
    } else if (item.Shape == Item::Form::Tree) {
      Value parsed;
      const Value& tree = TreeOf(item, parsed, context);
      if (tree.IsArray() && tree.Items().size() >= 4 && tree.Items()[3].IsInteger())
        count = std::clamp<std::int64_t>(tree.Items()[3].AsInt64(), 1, kLongestRun);
    }
    cells += count;
    if (cells > kMostCells) context.Fail("CELL_RUN_INVALID", "more cells than a list may hold");
  }
}

// The run of a numbered item, whose numbers were read already.
ReadRunOf NumberedRun(const Item& item, bool graded, json::ReadContext& context) {
  return RunOf(item.Id, graded, [&](std::size_t index, std::int64_t lowest, std::int64_t highest) {
    return InRange(item.Numbers[index - 1], lowest, highest, context);
  });
}

void ReadIds(const Value& json, void* value, const json::Codec&, json::ReadContext& context) {
  auto& ids = *static_cast<CellIdSet*>(value);
  ids.clear();
  const std::vector<Item> items = ItemsOf(json, context);
  CellsIn(items, context);
  for (std::size_t i = 0; i < items.size(); ++i) {
    context.EnterIndex(i);
    const Item& item = items[i];
    if (item.Shape == Item::Form::Id) {
      ids.insert(item.Id);
    } else if (item.Is(3) && !item.Id.empty()) {
      const ReadRunOf run = NumberedRun(item, false, context);
      ids.InsertRow(run.Level, run.X, run.Y, run.Count);
    } else {
      Value parsed;
      const Value& tree = TreeOf(item, parsed, context);
      if (tree.IsString()) {
        ids.insert(tree.AsString());
      } else {
        const ReadRunOf run = ReadRun(tree, false, context);
        ids.InsertRow(run.Level, run.X, run.Y, run.Count);
      }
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
    for (const json::Member& member : json::detail::ObjectOf(json, context)) {
      context.EnterMember(member.Name);
      grades.insert_or_assign(member.Name, ReadGrade(member.Value, context));
      context.Leave();
    }
    return;
  }
  const std::vector<Item> items = ItemsOf(json, context);
  CellsIn(items, context);
  for (std::size_t i = 0; i < items.size(); ++i) {
    context.EnterIndex(i);
    const Item& item = items[i];
    if (item.Is(1)) {
      grades.insert_or_assign(item.Id, static_cast<std::uint8_t>(InRange(item.Numbers[0], 0, 255, context)));
    } else if (item.Is(4) && !item.Id.empty()) {
      const ReadRunOf run = NumberedRun(item, true, context);
      grades.AssignRow(run.Level, run.X, run.Y, run.Count, run.Grade);
    } else {
      Value parsed;
      const Value& tree = TreeOf(item, parsed, context);
      if (tree.IsArray() && tree.Items().size() == 2) {
        if (!tree.Items()[0].IsString()) context.Fail("CELL_RUN_INVALID", "expected [id, grade]");
        grades.insert_or_assign(tree.Items()[0].AsString(), ReadGrade(tree.Items()[1], context));
      } else {
        const ReadRunOf run = ReadRun(tree, true, context);
        grades.AssignRow(run.Level, run.X, run.Y, run.Count, run.Grade);
      }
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
