/*
 * Checks how launch options are read and turned into settings: the window size from text, the user
 * folder from environment variables, the fixed clock from a seed and the loop's options from the
 * whole set. The environment is passed in as a function, so the folder tests do not depend on the
 * machine they run on. The functions are called one by one with no state between them.
 */
#include "shell/launch_options.h"

#include <gtest/gtest.h>

#include <map>

#include "base/error.h"
#include "base/time/ticks.h"
#include "support/error_matchers.h"

namespace vuldo {
namespace {

using namespace VuldoLaunchOptionsRuntimeV01;

// The map is captured by value, because the returned reader outlives this parameter. An unset name
// gives nullopt, which differs from a variable set to blank text.
VuldoEnvironmentReaderV01 Environment(std::map<std::string, std::string> values) {
  return [values](std::string_view name) -> std::optional<std::string> {
    const auto found = values.find(std::string(name));
    if (found == values.end()) return std::nullopt;
    return found->second;
  };
}

TEST(LaunchOptions, ReadsAWindowSize) {
  // The second size is the smallest allowed. One pixel less in either direction is refused below,
  // as are missing or extra parts.
  EXPECT_EQ(ParseWindowSize("1280x800"), (engine::ScreenSize{1280, 800}));
  EXPECT_EQ(ParseWindowSize("320x200"), (engine::ScreenSize{320, 200}));
  for (const char* text :
       {"319x200", "320x199", "1280", "1280x", "x800", "1280x800x2", "-1280x800", "wide"}) {
    SCOPED_TRACE(text);
    EXPECT_VULDO_ERROR(ParseWindowSize(text), ErrorKind::Argument, "WINDOW_SIZE_INVALID");
  }
}

TEST(LaunchOptions, PutsTheUserFolderInTheDataHome) {
  // An absolute XDG_DATA_HOME wins over HOME. A relative or blank one is passed over for
  // .local/share under HOME, and with neither variable there is an error instead of a guessed
  // folder.
  EXPECT_EQ(DefaultUserFolder(Environment({{"XDG_DATA_HOME", "/d"}, {"HOME", "/h"}})), "/d/vuldo");
  EXPECT_EQ(DefaultUserFolder(Environment({{"XDG_DATA_HOME", "relative"}, {"HOME", "/h"}})),
            "/h/.local/share/vuldo");
  EXPECT_EQ(DefaultUserFolder(Environment({{"XDG_DATA_HOME", " "}, {"HOME", "/h"}})),
            "/h/.local/share/vuldo");
  EXPECT_VULDO_ERROR(DefaultUserFolder(Environment({})), ErrorKind::InvalidOperation, "USER_FOLDER_UNKNOWN");
}

TEST(LaunchOptions, StopsTheWallClockForASeedOnlyInTheDevelopmentBuildOrOffscreen) {
  struct Case {
    std::optional<std::uint64_t> Seed;
    bool Development;
    bool Headless;
    std::optional<std::int64_t> Ticks;
  };
  // The seed is taken as seconds after the Unix epoch, so seed 7 stops the clock seven seconds in.
  const std::int64_t seven = UnixEpochTicks + 7 * TicksPerSecond;
  // Either flag is enough for a seed to fix the clock. Without both it is ignored, and without a
  // seed the flags do nothing.
  for (const Case& c : {Case{7, true, true, seven}, Case{7, true, false, seven}, Case{7, false, true, seven},
                        Case{7, false, false, std::nullopt}, Case{std::nullopt, true, true, std::nullopt}}) {
    SCOPED_TRACE(::testing::Message()
                 << c.Seed.value_or(0) << " development " << c.Development << " headless " << c.Headless);
    VuldoLaunchOptionsV01 options;
    options.Seed = c.Seed;
    options.Development = c.Development;
    options.Headless = c.Headless;
    EXPECT_EQ(FixedWallClockTicks(options), c.Ticks);
  }
}

TEST(LaunchOptions, GivesTheLoopItsOptions) {
  VuldoLaunchOptionsV01 options;
  options.Size = engine::ScreenSize{640, 400};
  options.Headless = true;
  options.Script = "run.txt";
  options.Stats = "stats.json";
  options.Development = true;
  const engine::LoopOptions loop = LoopOptionsFor(options);
  EXPECT_EQ(loop.Size, (engine::ScreenSize{640, 400}));
  EXPECT_TRUE(loop.Headless);
  EXPECT_EQ(loop.Script, "run.txt");
  EXPECT_TRUE(loop.Development);
  // These two are derived from the options set above; default options leave both off, as the last
  // checks show.
  EXPECT_TRUE(loop.CountUndrawnFrames);
  EXPECT_TRUE(loop.FinishDrawnFrames);
  EXPECT_FALSE(LoopOptionsFor({}).CountUndrawnFrames);
  EXPECT_FALSE(LoopOptionsFor({}).FinishDrawnFrames);
}

}  // namespace
}  // namespace vuldo
