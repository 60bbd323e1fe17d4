/*
 * Turns two tables of "x,y" text, one row a race and one pair a portrait, into arrays of points,
 * one for male and one for female heads. Each accessor parses its table on its first call and
 * keeps the result in a function-local static, so later calls return a reference to the same table
 * and concurrent first calls parse it once.
 */
#include "source/sheet_head_origins.h"

#include <string>

#include "base/error.h"

namespace vuldo {

VuldoSheetHeadOriginTableV01 ParseOrigins(const std::array<std::string_view, 8>& rows) {
  std::array<std::array<VuldoClassicPointV01, 10>, 8> origins{};
  for (std::size_t race = 0; race < rows.size(); ++race) {
    std::size_t portrait = 0;
    std::string_view rest = rows[race];
    while (!rest.empty()) {
      const std::size_t blank = rest.find(' ');
      const std::string_view pair = rest.substr(0, blank);
      // With no blank left, the pair above has taken the whole remainder, and an empty rest ends
      // the loop.
      rest = blank == std::string_view::npos ? std::string_view{} : rest.substr(blank + 1);
      // Two blanks in a row, or one at the start of the row, give an empty pair, which uses up no
      // portrait number.
      if (pair.empty()) continue;
      const std::size_t comma = pair.find(',');
      // The count is tested before the write below, so an eleventh pair is refused and never
      // stored past the row's ten entries.
      RequireData(comma != std::string_view::npos && portrait < 10, "HEAD_ORIGIN_TABLE_INVALID");
      origins[race][portrait++] = {std::stoi(std::string(pair.substr(0, comma))),
                                   std::stoi(std::string(pair.substr(comma + 1)))};
    }
    // A short row would otherwise leave its last portraits at the default point.
    RequireData(portrait == 10, "HEAD_ORIGIN_TABLE_INVALID");
  }
  return origins;
}

const VuldoSheetHeadOriginTableV01& MaleSheetHeadOrigins() {
  static const VuldoSheetHeadOriginTableV01 origins = ParseOrigins({
      "242,12 239,9 244,11 243,10 233,10 240,10 243,10 241,10 243,8 237,10",
      "232,12 243,9 239,9 238,11 238,10 238,12 233,12 235,10 238,11 233,11",
      "239,11 234,11 239,10 239,10 236,10 236,11 233,10 237,10 236,10 236,11",
      "236,10 236,11 243,9 233,11 240,9 234,8 233,11 233,11 242,9 239,11",
      "239,8 237,10 241,9 240,9 233,9 238,11 233,10 239,9 240,13 238,10",
      "232,9 236,9 237,9 232,9 227,9 239,9 236,9 242,9 242,10 237,9",
      "243,8 238,7 238,7 243,8 236,9 238,9 237,9 243,8 240,9 235,9",
      "239,9 241,11 239,12 241,11 242,10 244,9 240,9 240,12 244,9 245,12",
  });
  return origins;
}

const VuldoSheetHeadOriginTableV01& FemaleSheetHeadOrigins() {
  static const VuldoSheetHeadOriginTableV01 origins = ParseOrigins({
      "228,10 222,10 230,10 228,10 228,10 227,9 230,9 227,9 229,9 229,9",
      "234,8 235,8 231,9 225,10 226,9 227,9 231,9 227,9 226,9 227,9",
      "223,10 222,8 226,9 225,9 225,7 231,7 229,8 229,9 224,10 229,9",
      "232,9 230,9 227,9 229,9 229,10 227,10 227,10 230,10 229,10 229,8",
      "227,8 231,9 224,7 236,8 229,8 230,8 230,9 232,9 228,8 231,8",
      "222,10 231,9 226,9 229,8 225,7 230,7 226,7 228,9 232,8 228,9",
      "227,9 226,9 229,8 231,7 229,7 233,8 228,10 230,9 224,9 231,7",
      "228,9 229,8 229,10 230,8 232,9 231,8 229,9 231,7 235,7 230,10",
  });
  return origins;
}

}  // namespace vuldo
