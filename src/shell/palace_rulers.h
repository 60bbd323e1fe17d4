// The sex of the ruler of a palace map, for the population's choice of the ruler's frames.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string_view>

#include "rules/combat/humanoid_generation.h"

namespace vuldo {

class IVuldoSourceSession;

// Answers for a palace map id by the world's palaces, and none for any other map. The palaces are derived
// from the session's CITYDATA.65 on the first question and kept.
std::function<std::optional<VuldoHumanoidSexV01>(std::string_view map_id)> PalaceRulerSex(
    std::shared_ptr<const IVuldoSourceSession> session);

}  // namespace vuldo
