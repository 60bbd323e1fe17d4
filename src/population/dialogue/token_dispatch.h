// Recognising a %-token of a classic dialogue template: which of the 98 rows of the classic token table it
// is, how many characters it takes and which handler serves it.
//
// After the '%' and its letter, the longest row of that letter whose further letters follow in the text
// wins, in table order; a row also matches on its first three characters when the text's next character is
// no continuation letter ('a' to 'y'). With no row, every following letter is consumed as one fallback token
// of the empty handler 4156. "%cn" takes a following '2', "%g" a '2' or '3', as a handler modifier.
//
// Offsets count bytes of the template; the classic templates are ASCII. The tables are built once and only
// read, so recognitions from any thread need no lock.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "population/dialogue/dialogue_records.h"

namespace vuldo::VuldoCitizenDialogueStaticDispatchV01 {

inline constexpr std::uint16_t FallbackHandlerOffset = 4156;

// The token at `percent_offset`, or nothing when that is no '%' followed by a lower-case letter.
std::optional<VuldoCitizenDialogueDispatchMatchV01> TryDispatch(std::string_view source,
                                                                std::int32_t percent_offset);

// 'a' to 'y'; 'z' continues no token.
bool IsExactSuffixContinuation(char16_t character);

std::span<const VuldoCitizenDialogueDispatchRowV01> ExactRows();
std::span<const VuldoCitizenDialogueTerminalFallbackRowV01> TerminalFallbacks();

}  // namespace vuldo::VuldoCitizenDialogueStaticDispatchV01
