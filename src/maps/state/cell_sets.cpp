/*
 * Cells are split between two stores: a grid per level for ids that pass `Compact`, and a text map
 * for other ids. The grids say which cells are members and with what value, but not their order;
 * that is kept by one list of runs, which also points at the texts by position. An insertion
 * therefore updates the grid or the texts, then the runs and `size_`, and iteration goes run by
 * run, reading values back from the grid. Runs are kept in one canonical shape, on which equality
 * relies.
 */
#include "maps/state/cell_sets.h"

#include <algorithm>

#include "base/error.h"
#include "base/text/strings.h"
#include "maps/model/ids.h"

namespace vuldo {
namespace detail {

using VuldoNormalizedMapImporterV02::CellIdInLevel;
using VuldoNormalizedMapImporterV02::TryParseCellIdInLevel;

// Replacing the whole table also resets `last_level_`, which would otherwise index into an empty
// `levels_`.
void CellTable::clear() { *this = CellTable(); }

// `Cover` must have made room for the cell. If the first member is set to 7, `Common` is 7 and no
// values are stored; a later 14 fills `Values` with 7 and then changes that one cell.
void CellTable::Level::Set(std::size_t cell, std::uint8_t value) {
  if (!Whole) Members[cell / 64] |= std::uint64_t{1} << (cell % 64);
  if (Values.empty()) {
    // The first member's value is the common one; the first that differs gives every cell its own.
    if (!HasMembers) Common = value;
    HasMembers = true;
    if (value == Common) return;
    Values.assign(Cells(), Common);
  }
  Values[cell] = value;
}

// `MemberCount` must be up to date here. The swap releases the memory, which `clear` would keep as
// capacity.
void CellTable::Level::DropBitsWhenWhole() {
  if (Whole || MemberCount != Cells()) return;
  Whole = true;
  std::vector<std::uint64_t>().swap(Members);
}

void CellTable::Level::Cover(std::int32_t width, std::int32_t height) {
  const auto cells = [](std::int32_t w, std::int32_t h) {
    return static_cast<std::size_t>(w) * static_cast<std::size_t>(h);
  };
  // With `Width` unchanged, a cell's index stays the same, so new rows are simply added at the
  // end.
  if (width <= Width) {
    if (height > Height) {
      if (Whole) {
        // The rows below are not members: every cell above them is again a bit of its own.
        Members.assign((cells(Width, height) + 63) / 64, 0);
        // This is the old cell count, so it is taken before `Height` changes. With 70 cells held,
        // word 0 is filled and word 1 gets its low 6 bits.
        const std::size_t held = Cells();
        std::fill_n(Members.begin(), held / 64, ~std::uint64_t{0});
        if (held % 64 != 0) Members[held / 64] = (std::uint64_t{1} << (held % 64)) - 1;
        Whole = false;
      } else {
        Members.resize((cells(Width, height) + 63) / 64);
      }
      if (!Values.empty()) Values.resize(cells(Width, height));
      Height = height;
    }
    return;
  }
  // A wider level is laid out anew, at least twice as wide up to the widest a level may be, so that a level
  // explored cell by cell widens only a few times.
  Level wider{.Id = std::move(Id),
              .Width = std::min(CompactSide, std::max(width, 2 * Width)),
              .Height = std::max(height, Height),
              .MemberCount = MemberCount,
              .Common = Common,
              .HasMembers = HasMembers};
  // `Whole` stays false in the wider level, so it needs bits. `Set` does not count members, which
  // is why `MemberCount` is copied above; with `Common` and `HasMembers` copied too, a level of
  // one value allocates no `Values` here.
  wider.Members.resize((cells(wider.Width, wider.Height) + 63) / 64);
  if (!Values.empty()) wider.Values.resize(cells(wider.Width, wider.Height));
  for (std::int32_t y = 0; y < Height; ++y)
    for (std::int32_t x = 0; x < Width; ++x)
      if (const std::size_t cell = Index(x, y); Has(cell)) wider.Set(wider.Index(x, y), Value(cell));
  *this = std::move(wider);
}

bool CellTable::Compact(std::string_view level_id, std::int32_t x, std::int32_t y, std::int32_t count) {
  // Subtracting from `CompactSide` avoids the overflow that x + count could cause. From x = 1000,
  // a count of 24 fits and 25 does not.
  return !level_id.empty() && x >= 0 && y >= 0 && y < CompactSide && count <= CompactSide - x;
}

const CellTable::Level* CellTable::FindLevel(std::string_view level_id) const {
  // The last level is remembered by index, not by pointer, because `levels_` may move its elements
  // as it grows.
  if (last_level_ != kTextLevel && levels_[last_level_].Id == level_id) return &levels_[last_level_];
  const std::size_t position =
      level_index_.Find(TextHash{}(level_id), [&](std::size_t p) { return levels_[p].Id == level_id; });
  if (position == HashedPositions::kNone) return nullptr;
  last_level_ = static_cast<std::uint32_t>(position);
  return &levels_[position];
}

std::uint32_t CellTable::LevelIndex(std::string_view level_id) {
  if (const Level* level = FindLevel(level_id)) return static_cast<std::uint32_t>(level - levels_.data());
  const auto index = static_cast<std::uint32_t>(levels_.size());
  levels_.push_back(Level{.Id = std::string(level_id)});
  // Positions in the index are positions in `levels_`, so both must grow together, in the same
  // order.
  level_index_.Append(TextHash{}(level_id));
  last_level_ = index;
  return index;
}

void CellTable::Append(std::uint32_t level, std::int32_t x, std::int32_t y, std::uint32_t count) {
  size_ += count;
  AppendToRuns(level, x, y, count);
}

// Leaves `size_` alone, so that `EraseBlankIds` can rebuild the runs of cells already counted.
void CellTable::AppendToRuns(std::uint32_t level, std::int32_t x, std::int32_t y, std::uint32_t count) {
  if (!runs_.empty()) {
    Run& last = runs_.back();
    const std::int32_t last_row = last.Y + static_cast<std::int32_t>(last.Rows) - 1;
    if (last.Level == level && last_row == y && last.X + static_cast<std::int32_t>(last.Count) == x) {
      // The cells go on along the last row, which leaves the rows above it first.
      if (last.Rows > 1) {
        // Cells (0,0), (0,1), (0,2) make one run of 3 rows; adding (1,2) leaves 2 rows and starts
        // a run of 2 cells at row 2.
        --last.Rows;
        runs_.push_back({level, last.Count + count, last.X, y, 1});
      } else {
        last.Count += count;
      }
    } else {
      runs_.push_back({level, count, x, y, 1});
    }
  } else {
    runs_.push_back({level, count, x, y, 1});
  }
  // A row as wide as the rows above it, at the same X and just below them, joins them.
  if (runs_.size() < 2) return;
  // A row gathered cell by cell joins only when it reaches the width of the rows above.
  const Run& row = runs_.back();
  Run& above = runs_[runs_.size() - 2];
  if (above.Level == row.Level && above.X == row.X && above.Count == row.Count &&
      above.Y + static_cast<std::int32_t>(above.Rows) == row.Y) {
    ++above.Rows;
    runs_.pop_back();
  }
}

std::optional<std::uint8_t> CellTable::Find(std::string_view level_id, std::int32_t x, std::int32_t y) const {
  if (!Compact(level_id, x, y)) {
    if (texts_.empty()) return std::nullopt;
    return Find(CellIdInLevel(level_id, x, y));
  }
  const Level* level = FindLevel(level_id);
  // The width check matters as much as the height: in a grid 10 wide, (12,3) would give index 42,
  // which is cell (2,4).
  if (level == nullptr || y >= level->Height || x >= level->Width) return std::nullopt;
  const std::size_t cell = level->Index(x, y);
  if (!level->Has(cell)) return std::nullopt;
  return level->Value(cell);
}

std::optional<std::uint8_t> CellTable::Find(std::string_view id) const {
  if (const auto cell = TryParseCellIdInLevel(id); cell && Compact(cell->Level, cell->X, cell->Y))
    return Find(cell->Level, cell->X, cell->Y);
  const auto it = texts_.find(id);
  if (it == texts_.end()) return std::nullopt;
  return it->second;
}

bool CellTable::PutText(std::string_view id, std::uint8_t value, bool assign) {
  const auto [it, added] = texts_.try_emplace(id, value);
  if (!added) {
    if (assign) it->second = value;
    return false;
  }
  ++size_;
  runs_.push_back({kTextLevel, static_cast<std::uint32_t>(texts_.size() - 1), 0, 0});
  return true;
}

void CellTable::PutRow(std::string_view level_id, std::int32_t x, std::int32_t y, std::int32_t count,
                       std::uint8_t value, bool assign) {
  if (count <= 0) return;
  // A row crossing the limit is put cell by cell: from x = 1020 with a count of 8, four cells go
  // to the grid and four become texts.
  if (!Compact(level_id, x, y, count)) {
    for (std::int32_t i = 0; i < count; ++i) Put(level_id, x + i, y, value, assign);
    return;
  }
  const std::uint32_t index = LevelIndex(level_id);
  // The reference is taken after `LevelIndex`, which may reallocate `levels_`.
  Level& level = levels_[index];
  level.Cover(x + count, y + 1);
  // Computed after `Cover`, which may change `Width`.
  const std::size_t row = level.Index(0, y);
  // Each stretch of new cells is appended as one run; cells already there keep their place.
  for (std::int32_t cell = x; cell < x + count;) {
    if (level.Has(row + static_cast<std::size_t>(cell))) {
      if (assign) level.Set(row + static_cast<std::size_t>(cell), value);
      ++cell;
      continue;
    }
    // If cell 3 is already a member, putting cells 0 to 5 appends the runs 0 to 2 and 4 to 5.
    const std::int32_t first = cell;
    for (; cell < x + count && !level.Has(row + static_cast<std::size_t>(cell)); ++cell)
      level.Set(row + static_cast<std::size_t>(cell), value);
    level.MemberCount += static_cast<std::size_t>(cell - first);
    Append(index, first, y, static_cast<std::uint32_t>(cell - first));
  }
  level.DropBitsWhenWhole();
}

bool CellTable::Put(std::string_view level_id, std::int32_t x, std::int32_t y, std::uint8_t value,
                    bool assign) {
  if (!Compact(level_id, x, y)) return PutText(CellIdInLevel(level_id, x, y), value, assign);
  // `size_` grows only when a member is appended, so comparing it tells an insertion from an
  // assignment.
  const std::size_t before = size_;
  PutRow(level_id, x, y, 1, value, assign);
  return size_ != before;
}

bool CellTable::Put(std::string_view id, std::uint8_t value, bool assign) {
  if (const auto cell = TryParseCellIdInLevel(id); cell && Compact(cell->Level, cell->X, cell->Y))
    return Put(cell->Level, cell->X, cell->Y, value, assign);
  return PutText(id, value, assign);
}

bool CellTable::HasBlankId() const {
  return std::any_of(texts_.begin(), texts_.end(), [](const auto& text) { return IsBlank(text.first); });
}

std::size_t CellTable::EraseBlankIds() {
  if (!HasBlankId()) return 0;
  const std::vector<Run> runs = std::move(runs_);
  auto texts = std::move(texts_);
  runs_.clear();
  texts_.clear();
  std::size_t erased = 0;
  for (const Run& run : runs) {
    if (run.Level != kTextLevel) {
      // The runs that an erased id stood between join again.
      for (std::uint32_t row = 0; row < run.Rows; ++row)
        AppendToRuns(run.Level, run.X, run.Y + static_cast<std::int32_t>(row), run.Count);
      continue;
    }
    // `run.Count` is a position in the old texts; kept texts get new positions below, as erasing
    // shifts them.
    const auto& [text, value] = texts.begin()[run.Count];
    if (IsBlank(text)) {
      ++erased;
      continue;
    }
    texts_.try_emplace(text, value);
    runs_.push_back({kTextLevel, static_cast<std::uint32_t>(texts_.size() - 1), 0, 0});
  }
  size_ -= erased;
  return erased;
}

std::pair<std::string, std::uint8_t> CellTable::At(std::size_t run, std::uint32_t offset) const {
  const Run& at = runs_[run];
  if (at.Level == kTextLevel) return texts_.begin()[at.Count];
  const Level& level = levels_[at.Level];
  // In a run of 4 cells a row from (10,2), offset 6 is cell (12,3).
  const std::int32_t x = at.X + static_cast<std::int32_t>(offset % at.Count);
  const std::int32_t y = at.Y + static_cast<std::int32_t>(offset / at.Count);
  return {CellIdInLevel(level.Id, x, y), level.Value(level.Index(x, y))};
}

bool CellTable::operator==(const CellTable& other) const {
  // Runs are as long as they can be, so equal members in equal order make equal runs.
  if (size_ != other.size_ || runs_.size() != other.runs_.size()) return false;
  for (std::size_t i = 0; i < runs_.size(); ++i) {
    const Run& a = runs_[i];
    const Run& b = other.runs_[i];
    if ((a.Level == kTextLevel) != (b.Level == kTextLevel)) return false;
    if (a.Level == kTextLevel) {
      if (texts_.begin()[a.Count] != other.texts_.begin()[b.Count]) return false;
      continue;
    }
    const Level& level_a = levels_[a.Level];
    const Level& level_b = other.levels_[b.Level];
    // Levels are compared by id, since the same level may have another index in the other table.
    if (level_a.Id != level_b.Id || a.X != b.X || a.Y != b.Y || a.Count != b.Count || a.Rows != b.Rows)
      return false;
    for (std::int32_t y = a.Y; y < a.Y + static_cast<std::int32_t>(a.Rows); ++y) {
      // Each side uses its own index, because grids with equal members may differ in width.
      const std::size_t row_a = level_a.Index(a.X, y);
      const std::size_t row_b = level_b.Index(b.X, y);
      for (std::uint32_t i = 0; i < a.Count; ++i)
        if (level_a.Value(row_a + i) != level_b.Value(row_b + i)) return false;
    }
  }
  return true;
}

}  // namespace detail

std::uint8_t CellGradeMap::at(std::string_view id) const {
  const std::optional<std::uint8_t> grade = table_.Find(id);
  Require(grade.has_value(), ErrorKind::KeyNotFound, "CELL_GRADE_NOT_FOUND");
  return *grade;
}

}  // namespace vuldo
