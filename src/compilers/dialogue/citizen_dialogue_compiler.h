// The citizen dialogue catalog, rebuilt from TEMPLATE.DAT and NAMECHNK.DAT, and the two lookups over the same
// templates that play needs: the direction phrases and the fifteen holiday notices.
//
// `Build` parses and assembles the catalog; `RequireCanonicalAsset` checks both files and the catalog against
// the release profile and keeps one catalog for each session identity in the content context. Every failure
// but the two argument errors is invalid data with a "CITIZEN_DIALOGUE_" code (the notices:
// "HOLIDAY_NOTICE_").
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "compilers/compiled_document.h"

namespace vuldo {

class VuldoContentContext;

namespace VuldoInProcessCitizenDialogueCompilerV01 {

inline constexpr std::string_view AssetKey =
    "Vuldo/ClassicOriginal/Population/Resources/VuldoCitizenDialogueCatalogV01.json";
inline constexpr std::string_view TemplateFile = "TEMPLATE.DAT";
inline constexpr std::string_view NameChunkFile = "NAMECHNK.DAT";
inline constexpr std::size_t NameChunkLists = 58;

// Backslashes made slashes and leading slashes dropped; blanks are kept, so a key with one in front is not
// supported. Case counts.
bool SupportsAsset(std::string_view asset_key);

// The strings of each NAMECHNK.DAT record in file order.
std::vector<std::vector<std::string>> ParseNameChunks(std::span<const std::uint8_t> bytes);

// The catalog, sorted whole, from the inputs' TEMPLATE.DAT and NAMECHNK.DAT and their digests.
VuldoCompilerOutput Build(const VuldoCompilerInputs& inputs);

VuldoBytes RequireCanonicalAsset(VuldoContentContext& context, std::string_view asset_key);
// The eight phrases of direction section 260 or 261; argument out of range ("section") for any other.
std::vector<std::string> RequireDirectionSection(VuldoContentContext& context, std::int32_t section);
// The notice of holiday 0 to 14; argument out of range ("sourceIndex") for any other.
std::string RequireHolidayNotice(VuldoContentContext& context, std::int32_t source_index);

}  // namespace VuldoInProcessCitizenDialogueCompilerV01

// The two lookups on the current content context, for the dialogue bridge and the holiday runtime.
namespace VuldoOriginalCitizenDirectionsV01 {
std::vector<std::string> RequireSection(std::int32_t section);
}
namespace VuldoOriginalHolidayNoticeTextV01 {
std::string Require(std::int32_t source_index);
}

}  // namespace vuldo
