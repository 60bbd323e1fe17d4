// A made-up unpacked executable module holding the actor tables, for tests of the record provider.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include <fmt/core.h>

namespace vuldo::testing {

inline void PutStrings(std::vector<std::uint8_t>& module, std::size_t at,
                       const std::vector<std::string>& strings) {
  for (const auto& text : strings) {
    std::copy(text.begin(), text.end(), module.begin() + static_cast<std::ptrdiff_t>(at));
    at += text.size() + 1;
  }
}

inline void PutWord(std::vector<std::uint8_t>& module, std::size_t at, std::uint16_t value) {
  module[at] = static_cast<std::uint8_t>(value & 0xFF);
  module[at + 1] = static_cast<std::uint8_t>(value >> 8);
}

// A made-up module: creature i is "Beast i" (creature 5 "fire  daemon!"), with hit points i..i+10, damage
// 1..i+2, scale 256 + 128 for creature 1 and 0 elsewhere, willpower 40 + i; class c is "Class c" with code
// 0x20 + c and hit die 6 + c. Creature 0 may take another name.
inline std::vector<std::uint8_t> Module(const std::string& creature_zero = "Beast 0") {
  std::vector<std::uint8_t> module(305520, 0);
  std::vector<std::string> names;
  std::vector<std::string> animations;
  for (int i = 0; i < 24; ++i) {
    names.push_back(i == 5 ? "fire  daemon!" : fmt::format("Beast {}", i));
    animations.push_back(fmt::format("BEAST{}.DFA", i));
    PutWord(module, 255666 + 4 * i, static_cast<std::uint16_t>(i));
    PutWord(module, 255666 + 4 * i + 2, static_cast<std::uint16_t>(i + 10));
    module[255882 + 2 * i] = 1;
    module[255882 + 2 * i + 1] = static_cast<std::uint8_t>(i + 2);
    module[221835 + 8 * i + 2] = static_cast<std::uint8_t>(40 + i);
  }
  names[0] = creature_zero;
  names[23] = "Never Looked Up";
  PutWord(module, 255546 + 2, 384);
  PutStrings(module, 224702, names);
  PutStrings(module, 255999, animations);
  std::vector<std::string> classes;
  for (int c = 0; c < 18; ++c) {
    classes.push_back(fmt::format("Class {}", c));
    module[255056 + c] = static_cast<std::uint8_t>(0x20 + c);
    module[255445 + c] = static_cast<std::uint8_t>(6 + c);
  }
  PutStrings(module, 255074, classes);
  return module;
}

}  // namespace vuldo::testing
