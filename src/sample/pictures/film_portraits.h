// The painted sets of the films that show a face or the Cinder Stone: each is one backdrop painted once, and
// a small layer drawn over a copy of it for every frame (a mouth that speaks, eyes that blink, embers that
// rise). Each fills the whole frame: the game lays its own band under the words it shows over a film.
#pragma once

#include <cstdint>

#include "sample/pictures/kit.h"
#include "sample/sample_random.h"

namespace vuldo {

enum class FilmSet : std::uint8_t {
  Seer,         // Ilvra, hooded, under the stars
  Villain,      // the horned villain before a sky of embers
  Emperor,      // the emperor, crowned and bearded, on his throne
  CinderStone,  // the villain before the glowing Cinder Stone
};

PictureCanvas PaintFilmSet(FilmSet set, SampleRandom& random);
// Draws frame `frame` of `frames` over a copy of the set's backdrop. The layer loops: the last frame leads
// back into the first.
void DrawFilmSetLayer(FilmSet set, PictureCanvas& canvas, std::int32_t frame, std::int32_t frames);

}  // namespace vuldo
