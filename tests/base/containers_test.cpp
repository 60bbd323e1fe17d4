/*
 * Checks the insertion-ordered map and set, the scope guard and the enum name tables. The
 * container tests change a container step by step and compare its whole order or its lookups after
 * each stage, because the order of entries and the key lookup must stay in step through erasure,
 * copying, moving and clearing. The enums declared first differ in underlying type, density and
 * listing order, so that the name functions meet each case.
 */
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "base/containers/enum_names.h"
#include "base/containers/ordered_map.h"
#include "base/containers/ordered_set.h"
#include "base/containers/scope_guard.h"
#include "support/error_matchers.h"

namespace vuldo {

enum class TestDense : std::int32_t { Pcm = 0, Midi = 1, Third = 2 };
VULDO_ENUM(TestDense, Pcm, Midi, Third)

enum class TestSparse : std::uint8_t { Low = 3, High = 200 };
// Listed in another order than declared, with a wide gap between 3 and 200. The tables follow this
// list, so index 0 is High.
VULDO_ENUM(TestSparse, High, Low)

enum class TestLetters : char { A = 'a', B = 'b' };
VULDO_ENUM(TestLetters, A, B)

struct TestHolder {
  enum class Nested { Zero, One };
};
VULDO_ENUM(TestHolder::Nested, Zero, One)

namespace {

// Copies the entries out in iteration order, so that a comparison checks order as well as content.
template <typename Map>
std::vector<std::pair<std::string, int>> Entries(const Map& map) {
  return {map.begin(), map.end()};
}

TEST(OrderedMap, KeepsFirstInsertionOrderThroughAssignAndErase) {
  OrderedMap<std::string, int> map;
  map["zeta"] = 1;
  map["alpha"] = 2;
  // Assigning to a key that is present changes its value but not its place, so zeta stays first. A
  // plain insert of a present key changes nothing and returns false.
  map.insert_or_assign("zeta", 3);
  EXPECT_FALSE(map.insert({"alpha", 9}).second);
  map.try_emplace("mid", 4);
  EXPECT_EQ(Entries(map), (std::vector<std::pair<std::string, int>>{{"zeta", 3}, {"alpha", 2}, {"mid", 4}}));

  EXPECT_EQ(map.erase("alpha"), 1u);
  EXPECT_EQ(map.erase("alpha"), 0u);
  map["alpha"] = 5;  // comes back at the end
  EXPECT_EQ(Entries(map), (std::vector<std::pair<std::string, int>>{{"zeta", 3}, {"mid", 4}, {"alpha", 5}}));
  EXPECT_EQ(map.at("mid"), 4);
  EXPECT_EQ(map.find("none"), map.end());
  EXPECT_VULDO_ERROR(map.at("none"), ErrorKind::KeyNotFound, "ORDERED_MAP_KEY_NOT_FOUND");
}

TEST(OrderedMap, FindsEveryKeyAfterGrowthAndErasure) {
  OrderedMap<int, int> map;
  for (int i = 0; i < 1000; ++i) map[i * 7] = i;
  // Erases every entry with an even i, leaving the 500 odd ones. The survivors must still run 1,
  // 3, 5 in order, and each must be found although its neighbours are gone.
  for (int i = 0; i < 1000; i += 2) map.erase(i * 7);
  ASSERT_EQ(map.size(), 500u);
  int expected = 1;
  for (const auto& [key, value] : map) {
    EXPECT_EQ(value, expected);
    EXPECT_EQ(key, expected * 7);
    expected += 2;
  }
  // Also asks for the erased keys, so an entry left behind in the lookup would show.
  for (int i = 0; i < 1000; ++i) EXPECT_EQ(map.contains(i * 7), i % 2 == 1) << i;
}

// A map's lookup lies in one block of its own: a copy finds its keys in its own, a move takes the block
// whole, and a map emptied in any way finds nothing and grows again.
TEST(OrderedMap, CopiesAndMovesKeepLookupsOfTheirOwn) {
  OrderedMap<std::string, int> original;
  for (int i = 0; i < 40; ++i) original["key" + std::to_string(i)] = i;
  OrderedMap<std::string, int> copy = original;
  // Changes only the copy; the checks on both maps below would fail if they shared a lookup.
  copy.erase("key3");
  copy["extra"] = 99;
  EXPECT_TRUE(original.contains("key3"));
  EXPECT_FALSE(original.contains("extra"));
  EXPECT_FALSE(copy.contains("key3"));
  EXPECT_EQ(copy.at("extra"), 99);
  EXPECT_EQ(copy.at("key39"), 39);

  OrderedMap<std::string, int> assigned{{"old", 1}};
  assigned = original;
  const auto& same = assigned;
  // Self-assignment, written through a reference. The map must keep its content, which key17
  // confirms.
  assigned = same;
  EXPECT_FALSE(assigned.contains("old"));
  EXPECT_EQ(assigned.at("key17"), 17);

  OrderedMap<std::string, int> moved = std::move(assigned);
  EXPECT_EQ(moved.at("key0"), 0);
  // A moved-from map is empty and may be used again.
  EXPECT_FALSE(assigned.contains("key0"));  // NOLINT(bugprone-use-after-move)
  assigned["again"] = 2;
  EXPECT_EQ(assigned.at("again"), 2);
  // Moves into a map that already holds an entry. The size of 40 shows that "again" was replaced
  // and not merged.
  assigned = std::move(moved);
  EXPECT_EQ(assigned.size(), 40u);
  EXPECT_EQ(assigned.at("key39"), 39);

  OrderedMap<std::string, int> emptied{{"a", 1}, {"b", 2}};
  // Empties the map by erasure first and by clear later, since both must leave a lookup that finds
  // nothing and accepts new keys.
  emptied.erase("a");
  emptied.erase("b");
  EXPECT_FALSE(emptied.contains("a"));
  emptied["b"] = 3;
  EXPECT_EQ(emptied.at("b"), 3);
  emptied.clear();
  EXPECT_EQ(emptied.find("b"), emptied.end());
  emptied.reserve(100);
  for (int i = 0; i < 100; ++i) emptied[std::to_string(i)] = i;
  for (int i = 0; i < 100; ++i) EXPECT_EQ(emptied.at(std::to_string(i)), i);
}

TEST(OrderedMap, EqualityFollowsOrder) {
  const OrderedMap<std::string, int> ab{{"a", 1}, {"b", 2}};
  const OrderedMap<std::string, int> ba{{"b", 2}, {"a", 1}};
  EXPECT_EQ(ab,
            (OrderedMap<std::string, int>{{"a", 1}, {"b", 2}, {"a", 7}}));  // a later duplicate is ignored
  EXPECT_NE(ab, ba);
}

TEST(OrderedSet, KeepsFirstInsertionOrder) {
  OrderedSet<std::string> set{"b", "a", "b"};
  EXPECT_TRUE(set.insert("c").second);
  EXPECT_FALSE(set.insert("a").second);
  // The initial list holds b and a, its second b being ignored. Erasing b and inserting it again
  // moves it behind c, giving a, c, b.
  set.erase("b");
  set.insert("b");
  EXPECT_EQ(std::vector<std::string>(set.begin(), set.end()), (std::vector<std::string>{"a", "c", "b"}));
  EXPECT_TRUE(set.contains("c"));
  EXPECT_FALSE(set.contains("d"));
  EXPECT_EQ(set.find("c"), set.begin() + 1);
  EXPECT_EQ(set.find("d"), set.end());
  // The same three members in another order make an unequal set.
  EXPECT_NE(set, (OrderedSet<std::string>{"b", "a", "c"}));
}

TEST(ScopeGuard, RunsOnEveryExitUnlessDismissed) {
  int runs = 0;
  {
    ScopeGuard guard([&] { ++runs; });
  }
  try {
    ScopeGuard guard([&] { ++runs; });
    throw 1;
  } catch (int) {
  }
  {
    ScopeGuard guard([&] { ++runs; });
    guard.Dismiss();
  }
  // The normal exit and the exception each ran their guard once; the dismissed guard added
  // nothing.
  EXPECT_EQ(runs, 2);
}

TEST(EnumNames, NameAndParseListedValuesOnly) {
  static_assert(EnumName(TestDense::Midi) == "Midi");
  EXPECT_EQ(EnumName(TestDense::Third), "Third");
  // 3 lies just past the last listed value and -1 just before the first. Both must give an empty
  // name and not reach outside the table.
  EXPECT_EQ(EnumName(static_cast<TestDense>(3)), "");
  EXPECT_EQ(EnumName(static_cast<TestDense>(-1)), "");
  EXPECT_EQ(EnumName(TestSparse::Low), "Low");
  EXPECT_EQ(EnumName(static_cast<TestSparse>(4)), "");
  // An unlisted value falls back to its number. With a one-byte underlying type it must come out
  // as digits, not as a character.
  EXPECT_EQ(EnumToString(static_cast<TestSparse>(250)), "250");
  EXPECT_EQ(EnumToString(static_cast<TestDense>(-4)), "-4");
  EXPECT_EQ(EnumToString(TestSparse::High), "High");

  EXPECT_EQ(TryParseEnum<TestDense>("Midi"), TestDense::Midi);
  EXPECT_EQ(TryParseEnum<TestDense>("midi"), std::nullopt);
  EXPECT_EQ(TryParseEnum<TestDense>("MIDI", NameMatch::IgnoreCase), TestDense::Midi);
  // Text is matched against names only, so the number of a listed value is no match.
  EXPECT_EQ(TryParseEnum<TestDense>("1"), std::nullopt);
  EXPECT_EQ(TryParseEnum<TestSparse>("High"), TestSparse::High);

  EXPECT_EQ(TryEnumFromNumber<TestDense>(2), TestDense::Third);
  EXPECT_EQ(TryEnumFromNumber<TestDense>(3), std::nullopt);
  EXPECT_EQ(TryEnumFromNumber<TestDense>(-1), std::nullopt);
  EXPECT_EQ(TryEnumFromNumber<TestSparse>(200), TestSparse::High);
  EXPECT_EQ(TryEnumFromNumber<TestSparse>(200 + 256), std::nullopt);  // never wrapped into the type
  EXPECT_EQ(TryEnumFromNumber<TestSparse>(4), std::nullopt);

  EXPECT_EQ(EnumName(TestLetters::B), "B");
  // 97 is the code of 'a', so an enum over char is also found by number.
  EXPECT_EQ(TryEnumFromNumber<TestLetters>(97), TestLetters::A);
  EXPECT_EQ(EnumName(TestHolder::Nested::One), "One");
  EXPECT_EQ(EnumValues<TestSparse>().size(), 2u);
  EXPECT_EQ(EnumNames<TestSparse>()[0], "High");
}

}  // namespace
}  // namespace vuldo
