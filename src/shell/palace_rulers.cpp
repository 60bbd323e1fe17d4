/*
 * Turns a palace map id into the sex of its ruler, using a registry built from the session's city
 * data by the first call and looked up by later ones.
 */
#include "shell/palace_rulers.h"

#include <utility>

#include "base/hash/sha256.h"
#include "source/archive/source_session.h"
#include "source/world/city_data_decoder.h"
#include "world/palaces/palace_registry.h"

namespace vuldo {

std::function<std::optional<VuldoHumanoidSexV01>(std::string_view)> PalaceRulerSex(
    std::shared_ptr<const IVuldoSourceSession> session) {
  // A `std::function` may be copied; holding the registry through a shared pointer lets all copies
  // use one decoded result.
  auto palaces = std::make_shared<std::optional<VuldoPalaceRegistryV01>>();
  return
      [session = std::move(session), palaces](std::string_view map_id) -> std::optional<VuldoHumanoidSexV01> {
        // If reading or decoding throws, the registry stays empty and the next question tries
        // again.
        if (!*palaces) {
          const VuldoFileBlob city_data = VuldoSourceSessionMapReadV01::OpenBlob(*session, "CITYDATA.65");
          palaces->emplace(VuldoPalaceRegistryV01::Build(
              VuldoCityData65DecoderV01::Decode(city_data.View(), Sha256HexLower(city_data.View()))));
        }
        const VuldoPalaceDefinitionV01* palace = (*palaces)->TryResolve(map_id);
        if (palace == nullptr) return std::nullopt;
        return palace->RulerIsMale ? VuldoHumanoidSexV01::Male : VuldoHumanoidSexV01::Female;
      };
}

}  // namespace vuldo
