// The cell lists that a visited map keeps by the thousand: a set of cell ids (the explored cells, the
// automap's revealed cells) and a grade by cell id (the automap's reveal grades).
//
// Both behave as an ordered set and an ordered map of texts (ordered_set.h, ordered_map.h): members keep the
// order they were first inserted in, a value assigned again keeps its place, equality is in order, and every
// id reads back as it was given. They hold cells compactly: an id that `CellIdInLevel` makes, with both
// coordinates below `CompactSide`, is a mark in a grid of its level, and the order a list of runs of cells of
// one row or of rows alike, so that a level revealed whole is a few dozen bytes and no text a cell; the id is
// made only when it is asked for (iterating). Any other id is kept as its text. Lookups by level id and
// coordinates make no text.
//
//   CellIdSet explored;
//   explored.insert("M:L000:cell:05:07");     // true: added
//   explored.contains("M:L000", 5, 7);        // true, without making the id
//   for (const std::string& id : explored)   // the ids in their order, each made as it is reached
//
// Main thread only, like the states that hold them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/containers/hashed_positions.h"
#include "base/containers/ordered_map.h"
#include "base/text/text_map.h"

namespace vuldo {

namespace detail {

// The store under both lists: a value of 0..255 for each member.
class CellTable {
 public:
  // Cells with a coordinate this large or larger are kept as texts.
  static constexpr std::int32_t CompactSide = 1024;

  // One member in order: a cell (`Level`, `X`, `Y`), or an id of another shape (`Text`, with `Level` empty).
  struct Member {
    std::string_view Level;
    std::int32_t X = 0;
    std::int32_t Y = 0;
    std::string_view Text;
    std::uint8_t Value = 0;
  };

  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  void clear();

  std::optional<std::uint8_t> Find(std::string_view id) const;
  std::optional<std::uint8_t> Find(std::string_view level_id, std::int32_t x, std::int32_t y) const;
  // Appends the member with `value` when it is absent; else, with `assign`, gives it `value` in its place.
  // True when it was appended.
  bool Put(std::string_view id, std::uint8_t value, bool assign);
  bool Put(std::string_view level_id, std::int32_t x, std::int32_t y, std::uint8_t value, bool assign);
  // `Put` for the cells x to x + count - 1 of row y, in that order.
  void PutRow(std::string_view level_id, std::int32_t x, std::int32_t y, std::int32_t count,
              std::uint8_t value, bool assign);

  // Removes the ids that are empty or white space (never cell ids); the count removed.
  std::size_t EraseBlankIds();
  bool HasBlankId() const;

  // Calls `visit(const Member&)` for every member, in order.
  template <class Visit>
  void ForEach(Visit&& visit) const {
    Member member;
    for (const Run& run : runs_) {
      if (run.Level == kTextLevel) {
        const auto& [text, value] = texts_.begin()[run.Count];
        member = {{}, 0, 0, text, value};
        visit(member);
        continue;
      }
      const Level& level = levels_[run.Level];
      for (std::int32_t y = run.Y; y < run.Y + static_cast<std::int32_t>(run.Rows); ++y) {
        const std::size_t row = level.Index(0, y);
        member = {level.Id, 0, y, {}, 0};
        for (std::uint32_t i = 0; i < run.Count; ++i) {
          member.X = run.X + static_cast<std::int32_t>(i);
          member.Value = level.Value(row + static_cast<std::size_t>(member.X));
          visit(member);
        }
      }
    }
  }

  // Calls `visit(const Member& first, std::uint32_t count)` for the members in order, a stretch at a time:
  // `count` cells of one row and one value from `first` on, or an id of another shape with a count of 1.
  template <class Visit>
  void ForEachStretch(Visit&& visit) const {
    Member member;
    for (const Run& run : runs_) {
      if (run.Level == kTextLevel) {
        const auto& [text, value] = texts_.begin()[run.Count];
        member = {{}, 0, 0, text, value};
        visit(member, 1u);
        continue;
      }
      const Level& level = levels_[run.Level];
      for (std::int32_t y = run.Y; y < run.Y + static_cast<std::int32_t>(run.Rows); ++y) {
        const std::size_t row = level.Index(0, y);
        member = {level.Id, 0, y, {}, 0};
        const std::uint32_t end = static_cast<std::uint32_t>(run.X) + run.Count;
        for (std::uint32_t x = static_cast<std::uint32_t>(run.X); x < end;) {
          const std::uint32_t first = x;
          const std::uint8_t value = level.Value(row + x);
          while (x < end && level.Value(row + x) == value) ++x;
          member.X = static_cast<std::int32_t>(first);
          member.Value = value;
          visit(member, x - first);
        }
      }
    }
  }

  // The member at an iterator's place: `run` indexes the runs, `offset` the cells of a run.
  std::pair<std::string, std::uint8_t> At(std::size_t run, std::uint32_t offset) const;
  std::size_t RunCount() const { return runs_.size(); }
  std::uint32_t RunLength(std::size_t run) const {
    return runs_[run].Level == kTextLevel ? 1 : runs_[run].Count * runs_[run].Rows;
  }

  bool operator==(const CellTable& other) const;

 private:
  static constexpr std::uint32_t kTextLevel = 0xffffffffu;

  // Cells of `levels_[Level]` from X to X + Count - 1 of each row from Y to Y + Rows - 1, row after row; for
  // `kTextLevel`, the text `texts_[Count]`. Runs are as long as they can be: a row's run is as wide as its
  // cells go on in order, and the rows that follow it in order, each as wide and at the same X, join it.
  struct Run {
    std::uint32_t Level = 0;
    std::uint32_t Count = 0;
    std::int32_t X = 0;
    std::int32_t Y = 0;
    std::uint32_t Rows = 1;
  };
  // A level's cells in one block, row after row, `Width` cells a row. A level of 128 x 128 cells holds 2 kB
  // of members, and none once every cell is one, as in a level revealed whole. While all its members have
  // one value, as in every set of ids and in a level revealed whole, that value is all it keeps of them;
  // else it holds 16 kB of values.
  struct Level {
    std::string Id;
    std::int32_t Width = 0;
    std::int32_t Height = 0;
    // A bit for each cell, set for a member; empty while `Whole`.
    std::vector<std::uint64_t> Members;
    // Each cell's value; empty while every member's value is `Common`.
    std::vector<std::uint8_t> Values;
    std::size_t MemberCount = 0;
    std::uint8_t Common = 0;
    bool HasMembers = false;
    // Every cell of `Width` x `Height` is a member.
    bool Whole = false;

    std::size_t Cells() const { return static_cast<std::size_t>(Width) * static_cast<std::size_t>(Height); }
    std::size_t Index(std::int32_t x, std::int32_t y) const {
      return static_cast<std::size_t>(y) * static_cast<std::size_t>(Width) + static_cast<std::size_t>(x);
    }
    bool Has(std::size_t cell) const { return Whole || ((Members[cell / 64] >> (cell % 64)) & 1u); }
    std::uint8_t Value(std::size_t cell) const { return Values.empty() ? Common : Values[cell]; }
    // Makes the cell a member with `value`, or gives a member `value`; `MemberCount` is the caller's.
    void Set(std::size_t cell, std::uint8_t value);
    // Makes room for the cells x < `width` of the rows y < `height`, keeping every cell where it is.
    void Cover(std::int32_t width, std::int32_t height);
    // Drops the members' bits once every cell is a member.
    void DropBitsWhenWhole();
  };

  static bool Compact(std::string_view level_id, std::int32_t x, std::int32_t y, std::int32_t count = 1);
  std::uint32_t LevelIndex(std::string_view level_id);
  const Level* FindLevel(std::string_view level_id) const;
  // Appends the cells x to x + count - 1 of row y, in order, to the members.
  void Append(std::uint32_t level, std::int32_t x, std::int32_t y, std::uint32_t count);
  // Appends those cells to the runs alone, joining them to the last run where they go on from it.
  void AppendToRuns(std::uint32_t level, std::int32_t x, std::int32_t y, std::uint32_t count);
  bool PutText(std::string_view id, std::uint8_t value, bool assign);

  std::vector<Level> levels_;
  // The positions of `levels_` by the hash of their ids.
  HashedPositions level_index_;
  std::vector<Run> runs_;
  OrderedMap<std::string, std::uint8_t, TextHash, std::equal_to<>> texts_;
  std::size_t size_ = 0;
  // The level last looked up, which is nearly always the next one.
  mutable std::uint32_t last_level_ = kTextLevel;
};

// Walks a table's members in order, making each id as it is reached.
template <class Value, class Make>
class CellTableIterator {
 public:
  using iterator_category = std::input_iterator_tag;
  using value_type = Value;
  using difference_type = std::ptrdiff_t;
  using reference = Value;
  using pointer = void;

  CellTableIterator() = default;
  CellTableIterator(const CellTable* table, std::size_t run) : table_(table), run_(run) {}

  Value operator*() const { return Make{}(table_->At(run_, offset_)); }
  CellTableIterator& operator++() {
    if (++offset_ == table_->RunLength(run_)) {
      ++run_;
      offset_ = 0;
    }
    return *this;
  }
  CellTableIterator operator++(int) {
    CellTableIterator before = *this;
    ++*this;
    return before;
  }
  bool operator==(const CellTableIterator& other) const {
    return run_ == other.run_ && offset_ == other.offset_;
  }

 private:
  const CellTable* table_ = nullptr;
  std::size_t run_ = 0;
  std::uint32_t offset_ = 0;
};

struct CellIdOf {
  std::string operator()(std::pair<std::string, std::uint8_t> member) const {
    return std::move(member.first);
  }
};
struct CellGradeOf {
  std::pair<std::string, std::uint8_t> operator()(std::pair<std::string, std::uint8_t> member) const {
    return member;
  }
};

// What the two lists share: their order, size and visits, all read from the one table.
template <class Value, class Make>
class CellTableList {
 public:
  using iterator = CellTableIterator<Value, Make>;
  using const_iterator = iterator;
  using Member = CellTable::Member;
  static constexpr std::int32_t CompactSide = CellTable::CompactSide;

  iterator begin() const { return {&table_, 0}; }
  iterator end() const { return {&table_, table_.RunCount()}; }
  std::size_t size() const { return table_.size(); }
  bool empty() const { return table_.empty(); }
  void clear() { table_.clear(); }
  bool HasBlankId() const { return table_.HasBlankId(); }

  // Calls `visit(const Member&)` for every id in order, with the cell's level and coordinates and its value,
  // or for an id of another shape its `Text`; no id is made.
  template <class Visit>
  void ForEach(Visit&& visit) const {
    table_.ForEach(visit);
  }
  // `ForEach` a stretch of cells of one row and one value at a time:
  // `visit(const Member& first, std::uint32_t count)`.
  template <class Visit>
  void ForEachStretch(Visit&& visit) const {
    table_.ForEachStretch(visit);
  }

  bool operator==(const CellTableList&) const = default;

 protected:
  CellTable table_;
};

}  // namespace detail

// A set of cell ids in the order first inserted.
class CellIdSet : public detail::CellTableList<std::string, detail::CellIdOf> {
 public:
  using value_type = std::string;

  bool contains(std::string_view id) const { return table_.Find(id).has_value(); }
  bool contains(std::string_view level_id, std::int32_t x, std::int32_t y) const {
    return table_.Find(level_id, x, y).has_value();
  }
  // True when the id was added.
  bool insert(std::string_view id) { return table_.Put(id, 0, false); }
  bool insert(std::string_view level_id, std::int32_t x, std::int32_t y) {
    return table_.Put(level_id, x, y, 0, false);
  }
  // The cells x to x + count - 1 of row y, in that order.
  void InsertRow(std::string_view level_id, std::int32_t x, std::int32_t y, std::int32_t count) {
    table_.PutRow(level_id, x, y, count, 0, false);
  }
  std::size_t EraseBlankIds() { return table_.EraseBlankIds(); }

  bool operator==(const CellIdSet&) const = default;
};

// A grade (any value of 0..255; the states keep 7, 14 or 21) by cell id, in the order first inserted.
class CellGradeMap : public detail::CellTableList<std::pair<std::string, std::uint8_t>, detail::CellGradeOf> {
 public:
  using value_type = std::pair<std::string, std::uint8_t>;

  bool contains(std::string_view id) const { return table_.Find(id).has_value(); }
  // The grade, or nothing for an id that has none.
  std::optional<std::uint8_t> find(std::string_view id) const { return table_.Find(id); }
  std::optional<std::uint8_t> find(std::string_view level_id, std::int32_t x, std::int32_t y) const {
    return table_.Find(level_id, x, y);
  }
  // A key-not-found error when the id has no grade.
  std::uint8_t at(std::string_view id) const;
  // Appends the id, or gives it the grade in its place; true when it was appended.
  bool insert_or_assign(std::string_view id, std::uint8_t grade) { return table_.Put(id, grade, true); }
  bool insert_or_assign(std::string_view level_id, std::int32_t x, std::int32_t y, std::uint8_t grade) {
    return table_.Put(level_id, x, y, grade, true);
  }
  void AssignRow(std::string_view level_id, std::int32_t x, std::int32_t y, std::int32_t count,
                 std::uint8_t grade) {
    table_.PutRow(level_id, x, y, count, grade, true);
  }

  bool operator==(const CellGradeMap&) const = default;
};

}  // namespace vuldo
