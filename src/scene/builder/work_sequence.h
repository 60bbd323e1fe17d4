// A resumable piece of a map scene build: each call does at most one unit of work (one surface, one anchor,
// one batched floor), so that the build driver can pause between any two units.
#pragma once

namespace vuldo {

class MapSceneWorkSequence {
 public:
  virtual ~MapSceneWorkSequence() = default;
  // Does the next unit and returns true, or finishes what remains without a unit and returns false; it is not
  // called again after that. A failure ends the build.
  virtual bool Next() = 0;
};

}  // namespace vuldo
