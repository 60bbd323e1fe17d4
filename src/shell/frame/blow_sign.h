// Where a blow came from, seen from the eye, and the red glow at the view's edges that tells the player.
//
// A creature strikes whatever way the player faces, from anywhere within its reach, so a blow often comes
// from out of the picture. Each blow lights the edge of the world view on the side it came from, as on a
// compass laid around the view: the right or left edge for one from that side, the top edge for one from
// ahead whose creature stands in the picture, the bottom edge for one behind, with the side to turn to where
// it is well off straight behind. A creature ahead but below the picture, at the player's feet under the
// interface, lights the bottom edge too. An arrowhead in a dark rim on each lit edge points out of the view,
// for as long as the glow shows: on the top, over the creature and beside the compass; on the bottom, under
// the creature at the feet, or doubled in the middle for one behind. Beside a panel narrower than the view,
// the glow runs down the strips of view on either side of it. The glow holds for `HoldSeconds`, fades out by
// `FadeSeconds` after the blow, and a new blow starts it again. While it shows, its edges follow the
// creature's spot as the eye turns. It lies under the interface; under a panel it is not drawn, and waits.
#pragma once

#include <optional>
#include <vector>

#include "engine/interface/painter.h"
#include "engine/scene/math.h"
#include "shell/frame/world_viewport.h"

namespace vuldo {

namespace engine {
class Camera;
}  // namespace engine

// The bearing of `attacker` from an eye at `eye` looking along `forward`, across the floor: 0 straight
// ahead, positive to the right, ±π straight behind, in radians. None when the two stand at one spot or
// the eye looks straight up or down.
std::optional<float> BlowBearing(engine::Vec3 eye, engine::Vec3 forward, engine::Vec3 attacker);

// The side that the view's jolt is pushed from: left or right beyond some 20 degrees of the line of sight,
// ahead within them, unknown behind them or without a bearing.
WorldViewport::BlowSide SideOfBearing(std::optional<float> bearing);

// Whether `attacker` lies in front of `camera` and within `world`, the world view's rectangle in pixels
// (origin top left) of a screen `screen_width` × `screen_height`, where the interface does not cover it.
bool InPicture(const engine::Camera& camera, engine::Vec3 attacker, const engine::ScreenRect& world,
               float screen_width, float screen_height);

class BlowSign {
 public:
  static constexpr double HoldSeconds = 0.5;
  static constexpr double FadeSeconds = 1.5;

  // How strongly each edge glows, 0 to 1.
  struct Glow {
    float Left = 0.0f;
    float Right = 0.0f;
    float Top = 0.0f;
    float Bottom = 0.0f;
    // Where across the view, as a share of its width from the left, a creature ahead stands, in the
    // picture or at the feet under the interface; none for one behind.
    std::optional<float> Across;
    // How far the glow has faded: 1 while it holds, falling to 0.
    float Strength = 0.0f;

    bool Any() const { return Left > 0.0f || Right > 0.0f || Top > 0.0f || Bottom > 0.0f; }
  };

  // A blow from a creature standing at `attacker`, the middle of its picture at `picture`, landed at
  // `unscaled_time`. Where it stands gives the side and the place across the view; its picture, which may be
  // drawn off that spot, whether it shows in the view.
  void Strike(engine::Vec3 attacker, engine::Vec3 picture, double unscaled_time);
  // The glow at `unscaled_time` for a creature at `bearing` (see `BlowBearing`) from the eye as it is then;
  // `in_picture`: the creature shows in the world view then; `across_view`: where across the view (see
  // `Glow::Across`) it stands, for one ahead.
  Glow At(double unscaled_time, float bearing, bool in_picture,
          std::optional<float> across_view = std::nullopt) const;
  // The glow at `unscaled_time`, the creature's bearing and its picture taken from `camera` as it looks then
  // (see `InPicture` for `world` and the screen's size).
  Glow At(double unscaled_time, const engine::Camera& camera, const engine::ScreenRect& world,
          float screen_width, float screen_height) const;
  // One strip of the glow and its colour, drawn over the view with straight alpha blending.
  struct Band {
    engine::ScreenRect Rect;
    engine::Color Color;
  };
  // The strips of `glow` along the edges of `world`, the world view's rectangle on the screen, in the order
  // that they are drawn. `panel` is the interface panel on the view's foot; where it is narrower than the
  // view, the view goes on down beside it, and the sides and the bottom follow the view's edges there.
  // Empty: no panel beside the view. The top's arrow stands beside `keep_clear`, the compass, where it
  // would meet it; empty: nothing to keep clear.
  static std::vector<Band> Bands(const Glow& glow, const engine::ScreenRect& world,
                                 const engine::ScreenRect& panel = {},
                                 const engine::ScreenRect& keep_clear = {});
  // The glow along the edges of `world`, beside `panel` and clear of `keep_clear` (see `Bands`).
  static void Draw(const Glow& glow, const engine::ScreenRect& world, const engine::ScreenRect& panel,
                   const engine::ScreenRect& keep_clear, engine::Painter& painter);
  // A panel covered the view for `seconds`: the glow, not drawn under it, waits that long, so that a blow
  // just before a panel opens still shows when it closes.
  void Hold(double seconds) {
    if (struck_at_) *struck_at_ += seconds;
  }
  void Reset() { struck_at_.reset(); }

 private:
  // How strongly the glow shows at `unscaled_time`, 0 to 1.
  float Strength(double unscaled_time) const;

  engine::Vec3 attacker_{0.0f};
  engine::Vec3 picture_{0.0f};
  std::optional<double> struck_at_;
};

}  // namespace vuldo
