// The indefinite article of a word, for texts that put a name after "a".
#pragma once

#include <string_view>

namespace vuldo {

// "an" before a word that begins with a vowel letter (A, E, I, O or U in either case), else "a"; "An" and
// "A" when `capital`. The first letter alone decides.
inline std::string_view IndefiniteArticle(std::string_view word, bool capital = false) {
  const bool vowel =
      !word.empty() && std::string_view("AEIOUaeiou").find(word.front()) != std::string_view::npos;
  if (capital) return vowel ? "An" : "A";
  return vowel ? "an" : "a";
}

}  // namespace vuldo
