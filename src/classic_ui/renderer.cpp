/*
 * Wires up the working parts of the classic screens and feeds films to them frame by frame. The
 * constructor builds the screen input first, because the parts made after it borrow it, its
 * compositor or its focus by reference. When a film frame is asked for, the previous film's frames
 * are released and the coming ones requested before the screen context draws.
 */
#include "classic_ui/renderer.h"

#include <algorithm>

#include "base/error.h"
#include "base/io/byte_order.h"
#include "base/text/case.h"

namespace vuldo {
namespace {

// The size, 12 + 200 × 100 = 20012 bytes, is tested first, so the word reads stay in bounds. The
// leading little-endian words must then be 56, 10, 200 and 100.
bool IsLootPopup(const std::optional<std::vector<std::uint8_t>>& bytes) {
  if (!bytes || bytes->size() != 12 + 200 * 100) return false;
  const auto word = [&](std::size_t at) { return LoadLittleEndian<std::uint16_t>(*bytes, at); };
  const VuldoNativeRectV01& r = VuldoClassicGameStartRendererV01::LootPopupRectangle;
  return word(0) == r.X && word(2) == r.Y && word(4) == r.Width && word(6) == r.Height;
}

}  // namespace

VuldoClassicGameStartRendererV01::VuldoClassicGameStartRendererV01(
    std::shared_ptr<VuldoClassicUiResourcesV01> resources,
    std::shared_ptr<const IVuldoTouchOverlayQueriesV01> overlay,
    std::shared_ptr<IVuldoClassicModHooksV01> mods)
    : resources_(std::move(resources)) {
  if (!resources_) Throw(ErrorKind::ArgumentNull, "ARGUMENT_NULL", "resources");
  input_ = std::make_unique<VuldoClassicScreenInputV01>(resources_, std::move(overlay));
  std::optional<std::vector<std::uint8_t>> newpop = resources_->Source().LoadClassicUiBytes("NEWPOP.IMG");
  RequireOperation(IsLootPopup(newpop),
                   "NEWPOP.IMG must retain its exact 12-byte source header and 200x100 indexed payload.");
  loot_popup_indices_ = std::move(*newpop);
  screens_ =
      std::make_unique<VuldoClassicScreenContextV01>(input_->Compositor(), *resources_, input_->Focus());
  hud_ = std::make_unique<VuldoClassicHudV01>(*input_, std::move(mods));
  presenter_ = std::make_unique<VuldoClassicPresenterV01>(*input_);
  automap_palette_ = std::make_unique<VuldoClassicAutomapPaletteV01>(*resources_);
  maps_ = std::make_unique<VuldoClassicMapScreensV01>(*input_, *screens_, *automap_palette_);
  enhanced_hud_ = std::make_unique<VuldoClassicEnhancedHudV01>(*input_, *automap_palette_);
}

void VuldoClassicGameStartRendererV01::ComposeFrame(std::string_view source_name, std::int32_t frame) {
  // The comparison ignores case, so a change of spelling alone keeps the frames. The old name is
  // forgotten before it is overwritten.
  if (!EqualsIgnoreCase(last_film_, source_name)) {
    if (!last_film_.empty()) resources_->ForgetFrames(last_film_);
    last_film_ = std::string(source_name);
  }
  const std::int32_t count = resources_->FrameCount(source_name);
  if (count > 0 && resources_->LazyDirectContent()) {
    // With 5 frames, frame 3 requests only frame 4, and frame 9 is clamped to 4 and requests
    // nothing.
    const std::int32_t shown = std::clamp(frame, 0, count - 1);
    std::vector<VuldoClassicUiResourcesV01::FrameKey> ahead;
    for (std::int32_t next = shown + 1; next <= std::min(shown + 2, count - 1); ++next)
      ahead.emplace_back(std::string(source_name), next);
    if (!ahead.empty()) resources_->TryPrepareFrames(ahead);
  }
  screens_->ComposeFrame(source_name, frame);
}

}  // namespace vuldo
