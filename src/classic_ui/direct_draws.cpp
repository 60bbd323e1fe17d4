/*
 * Draws interface pictures straight to the screen with the painter: the resources supply each
 * picture, the logical viewport supplies its rectangle, and one private helper uploads and draws
 * it. The character sheet is layered from the other calls: its body is a full-screen picture that
 * blacks out the screen first, so it has to come before the panel and the head. The functions keep
 * no state of their own between calls; whatever lasts is held by the presenter and the resources
 * passed in.
 */
#include "classic_ui/direct_draws.h"

#include <algorithm>

#include "classic_ui/screens/paper_doll.h"

namespace vuldo::VuldoClassicDirectDrawsV01 {
namespace {

using Resources = VuldoClassicUiResourcesV01;

// A null picture draws nothing, so a lookup's result can be passed in unchecked, unless the caller
// has to read its size first.
void DrawAt(engine::Painter& painter, VuldoClassicPresenterV01& presenter, const VuldoClassicPicture& picture,
            const VuldoViewportRectangleV01& rect, engine::Color tint = engine::kWhite) {
  if (picture)
    painter.DrawTexture(VuldoClassicPresenterV01::ToRect(rect), presenter.Upload(picture), {}, tint, true);
}

}  // namespace

// The fill uses the screen's size, not the viewport's, so any bars beside the viewport are black
// as well. The viewport's rectangle is returned even when the source has no picture, so the result
// does not tell whether one was drawn.
VuldoViewportRectangleV01 DrawFull(engine::Painter& painter, VuldoClassicPresenterV01& presenter,
                                   VuldoClassicUiResourcesV01& resources,
                                   const VuldoClassicViewportV01& viewport, std::int32_t screen_width,
                                   std::int32_t screen_height, std::string_view source_name) {
  painter.FillRect({0, 0, static_cast<float>(screen_width), static_cast<float>(screen_height)},
                   engine::Color{0, 0, 0, 1});
  DrawAt(painter, presenter, resources.First(source_name), viewport.ClientRect());
  return viewport.ClientRect();
}

void DrawBody(engine::Painter& painter, VuldoClassicPresenterV01& presenter,
              VuldoClassicUiResourcesV01& resources, const VuldoClassicViewportV01& viewport,
              std::int32_t screen_width, std::int32_t screen_height, bool female, std::int32_t race_id) {
  DrawFull(painter, presenter, resources, viewport, screen_width, screen_height,
           PaperDollBodySource(female, race_id));
}

void DrawPortrait(engine::Painter& painter, VuldoClassicPresenterV01& presenter,
                  VuldoClassicUiResourcesV01& resources, const VuldoClassicViewportV01& viewport, bool female,
                  std::int32_t race_id, std::int32_t portrait_index) {
  const std::vector<VuldoClassicPicture> family = resources.Frames(PaperDollHeadSource(female, race_id));
  if (family.empty()) return;
  // The origin follows the clamped portrait number, while the picture is limited further by how
  // many frames the family has. With index 12 and a family of 8, the origin is that of portrait 9
  // and the picture is frame 7.
  const std::int32_t portrait = std::clamp(portrait_index, 0, 9);
  const VuldoClassicPointV01 origin = Resources::HeadOrigin(female, race_id, portrait);
  const VuldoClassicPicture& head = family[static_cast<std::size_t>(
      std::min<std::int32_t>(portrait, static_cast<std::int32_t>(family.size()) - 1))];
  DrawAt(painter, presenter, head,
         Resources::LogicalRect(viewport, static_cast<float>(origin.X), static_cast<float>(origin.Y),
                                static_cast<float>(head->Width), static_cast<float>(head->Height)));
}

void DrawCharacterSheet(engine::Painter& painter, VuldoClassicPresenterV01& presenter,
                        VuldoClassicUiResourcesV01& resources, const VuldoClassicViewportV01& viewport,
                        std::int32_t screen_width, std::int32_t screen_height, bool female,
                        std::int32_t race_id, std::int32_t portrait_index) {
  DrawBody(painter, presenter, resources, viewport, screen_width, screen_height, female, race_id);
  // The head is drawn after this panel, so it stays on top wherever the two overlap.
  DrawAt(painter, presenter, resources.First("CHARSTAT"), Resources::LogicalRect(viewport, 0, 0, 171, 200));
  DrawPortrait(painter, presenter, resources, viewport, female, race_id, portrait_index);
}

void DrawAttributeArrows(engine::Painter& painter, VuldoClassicPresenterV01& presenter,
                         VuldoClassicUiResourcesV01& resources, const VuldoClassicViewportV01& viewport,
                         std::int32_t index, bool pressed) {
  const VuldoClassicPicture arrows = resources.First("UPDOWN");
  if (!arrows) return;
  const float offset = pressed ? 1.0f : 0.0f;
  // The row is not range-checked here. Pressed row 2 lands at FirstAttributeArrowY + 2 ×
  // AttributeRowPitch + 1, and one pixel right of AttributeArrowX.
  const VuldoViewportRectangleV01 rect = Resources::LogicalRect(
      viewport, static_cast<float>(Resources::AttributeArrowX) + offset,
      static_cast<float>(Resources::FirstAttributeArrowY + Resources::AttributeRowPitch * index) + offset,
      static_cast<float>(Resources::AttributeArrowWidth),
      static_cast<float>(Resources::AttributeArrowHeight));
  DrawAt(painter, presenter, arrows, rect,
         pressed ? engine::Color{1.0f, 0.86f, 0.28f, 1.0f} : engine::kWhite);
}

void DrawRaceHighlight(engine::Painter& painter, VuldoClassicPresenterV01& presenter,
                       VuldoClassicUiResourcesV01& resources, const VuldoClassicViewportV01& viewport,
                       std::int32_t race_id, float phase) {
  // A race without a mask draws nothing. The mask is laid over the whole viewport, so the
  // province's place comes from the picture itself and no position is worked out here.
  const VuldoClassicPicture mask = resources.RaceHighlightMask(race_id);
  if (!mask) return;
  const auto tint = Resources::RaceHighlightTint(phase);
  DrawAt(painter, presenter, mask, viewport.ClientRect(), engine::Color{tint[0], tint[1], tint[2], tint[3]});
}

}  // namespace vuldo::VuldoClassicDirectDrawsV01
