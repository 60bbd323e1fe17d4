/*
 * Validates and clears an imported game's resume point, and rebuilds the hands and audio from live
 * state.
 */
#include "newgame/universal_state.h"

#include "base/error.h"
#include "base/text/strings.h"
#include "rules/play/map_state.h"

namespace vuldo {

void VuldoDosImportResumeStateV01::Validate() const {
  // Complete leaves the old location and position in place, so they are not checked once nothing
  // is pending.
  if (!Pending) return;
  // The level id and arrival anchor may be blank. Headings run from 0 to 511, so 512, a full turn,
  // is refused.
  RequireData(!IsBlank(LocationId) && !IsBlank(MapId) && VuldoX >= 0 && VuldoY >= 0 &&
                  FacingHeading512 >= 0 && FacingHeading512 <= 511,
              "DOS_IMPORT_RESUME_STATE_INVALID");
  if (!ExteriorReturn) return;
  const auto& back = *ExteriorReturn;
  // The return context records the way in, so its destination must be the very map being resumed.
  RequireData(back.DestinationMapId == MapId && !IsBlank(back.SourceMapId) &&
                  !IsBlank(back.SourceLocationId) && !IsBlank(back.SourceLevelId) &&
                  !IsBlank(back.SourceTransitionId) && back.SourcePosition.X >= 0 &&
                  back.SourcePosition.Y >= 0 && back.SourceFacing >= 0 && back.SourceFacing <= 511,
              "DOS_IMPORT_INTERIOR_RETURN_INVALID");
}

void VuldoDosImportResumeStateV01::Complete() {
  ExteriorReturn.reset();
  Pending = false;
}

void VuldoPreMapUniversalStateV01::Reconstruct(const VuldoItemRuntimeStateV01& items,
                                               std::optional<std::uint8_t> selected_spell_id,
                                               const VuldoGameSettingsV01& settings) {
  FirstPerson.Reconstruct(items, selected_spell_id);
  Audio.Apply(settings);
}

}  // namespace vuldo
