// Where the character sheet draws each head: the top-left corner of the head picture on the 320×200 screen,
// by race 0 to 7 and portrait 0 to 9. The heads differ in size and all end on the same far corner of the head
// box, so a picture drawn at its corner sits on the sheet's neck. The screens place heads by this table and
// the sample world paints its heads to it.
#pragma once

#include <array>
#include <string_view>

#include "base/geometry/native_rect.h"

namespace vuldo {

using VuldoSheetHeadOriginTableV01 = std::array<std::array<VuldoClassicPointV01, 10>, 8>;

// One text a race: ten "x,y" pairs separated by blanks, empty entries skipped. Anything else, or other than
// ten pairs in a row, is data error "HEAD_ORIGIN_TABLE_INVALID".
VuldoSheetHeadOriginTableV01 ParseOrigins(const std::array<std::string_view, 8>& rows);

const VuldoSheetHeadOriginTableV01& MaleSheetHeadOrigins();
const VuldoSheetHeadOriginTableV01& FemaleSheetHeadOrigins();

}  // namespace vuldo
