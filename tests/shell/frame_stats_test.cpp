/*
 * Feeds the recorder an entry with no frame number, a full frame, a repeat of that frame and a
 * nearly empty one, then compares the whole written file, so the order of the fields and the
 * spacing are fixed too.
 */
#include "shell/frame_stats.h"

#include <gtest/gtest.h>

#include "base/files/files.h"
#include "support/temp_dir.h"

namespace vuldo {
namespace {

TEST(FrameStats, TakesEachFrameOnceAndWritesThemAsAnArray) {
  FrameStatsRecorder stats;
  stats.Add({});  // before the first frame
  stats.Add({.Frame = 1,
             .DrawCalls = 3,
             .Triangles = 12,
             .Nodes = 5,
             .Colliders = 1,
             .Meshes = 2,
             .Textures = 4,
             .MainThreadMilliseconds = 1.5,
             .DrawnMilliseconds = 6.5,
             .PresentMilliseconds = 4.25});
  // The first entry for a frame wins: this repeat is dropped and does not overwrite, so the file
  // still shows 3 draw calls for frame 1.
  stats.Add({.Frame = 1, .DrawCalls = 99});
  stats.Add({.Frame = 2, .MainThreadMilliseconds = 0.25});
  ASSERT_EQ(stats.Frames().size(), 2u);
  testing::TempDirectory folder;
  stats.Write(folder / "stats.json");
  // The frame number itself is not written, and a zero time is written as a bare 0.
  EXPECT_EQ(ReadFileText(folder / "stats.json", 1 << 16),
            "[\n  {\n    \"main_ms\": 1.5,\n    \"drawn_ms\": 6.5,\n    \"present_ms\": 4.25,\n    "
            "\"draw_calls\": 3,\n    "
            "\"triangles\": 12,\n    \"nodes\": 5,\n"
            "    \"colliders\": 1,\n    \"meshes\": 2,\n    \"textures\": 4\n  },\n"
            "  {\n    \"main_ms\": 0.25,\n    \"drawn_ms\": 0,\n    \"present_ms\": 0,\n    \"draw_calls\": "
            "0,\n    \"triangles\": "
            "0,\n    \"nodes\": 0,\n"
            "    \"colliders\": 0,\n    \"meshes\": 0,\n    \"textures\": 0\n  }\n]\n");
}

}  // namespace
}  // namespace vuldo
