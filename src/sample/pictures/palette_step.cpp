// The palettes step: the master palette as PAL.COL and CHARSHT.COL, the sky rings DAYTIME.COL and DREARY.COL,
// all eight-bit, and the light table NORMAL.LGT.

#include "encoders/still_writers.h"
#include "sample/pictures/master_palette.h"
#include "sample/steps.h"

namespace vuldo {

void AddSamplePalettes(SampleContext& context) {
  const std::vector<std::uint8_t> master = SampleMasterPaletteEightBit();
  context.Files.Add("PAL.COL", WriteCol(master));
  context.Files.Add("CHARSHT.COL", WriteCol(master));
  context.Files.Add("DAYTIME.COL", WriteCol(MakeSampleDaylightRing(false)));
  context.Files.Add("DREARY.COL", WriteCol(MakeSampleDaylightRing(true)));
  context.Files.Add("NORMAL.LGT", MakeSampleLightTable(SampleMasterPalette()));
}

}  // namespace vuldo
