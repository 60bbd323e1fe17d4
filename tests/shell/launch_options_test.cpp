#include "shell/launch_options.h"

#include <gtest/gtest.h>

#include <map>

#include "base/error.h"
#include "support/error_matchers.h"

namespace vuldo {
namespace {

using namespace VuldoLaunchOptionsRuntimeV01;

VuldoEnvironmentReaderV01 Environment(std::map<std::string, std::string> values) {
  return [values](std::string_view name) -> std::optional<std::string> {
    const auto found = values.find(std::string(name));
    if (found == values.end()) return std::nullopt;
    return found->second;
  };
}

TEST(LaunchOptions, ReadsAWindowSize) {
  EXPECT_EQ(ParseWindowSize("1280x800"), (engine::ScreenSize{1280, 800}));
  EXPECT_EQ(ParseWindowSize("320x200"), (engine::ScreenSize{320, 200}));
  for (const char* text :
       {"319x200", "320x199", "1280", "1280x", "x800", "1280x800x2", "-1280x800", "wide"}) {
    SCOPED_TRACE(text);
    EXPECT_VULDO_ERROR(ParseWindowSize(text), ErrorKind::Argument, "WINDOW_SIZE_INVALID");
  }
}

TEST(LaunchOptions, PutsTheUserFolderInTheDataHome) {
  EXPECT_EQ(DefaultUserFolder(Environment({{"XDG_DATA_HOME", "/d"}, {"HOME", "/h"}})), "/d/vuldo");
  EXPECT_EQ(DefaultUserFolder(Environment({{"XDG_DATA_HOME", "relative"}, {"HOME", "/h"}})),
            "/h/.local/share/vuldo");
  EXPECT_EQ(DefaultUserFolder(Environment({{"XDG_DATA_HOME", " "}, {"HOME", "/h"}})),
            "/h/.local/share/vuldo");
  EXPECT_VULDO_ERROR(DefaultUserFolder(Environment({})), ErrorKind::InvalidOperation, "USER_FOLDER_UNKNOWN");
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
  EXPECT_TRUE(loop.CountUndrawnFrames);
  EXPECT_TRUE(loop.FinishDrawnFrames);
  EXPECT_FALSE(LoopOptionsFor({}).CountUndrawnFrames);
  EXPECT_FALSE(LoopOptionsFor({}).FinishDrawnFrames);
}

}  // namespace
}  // namespace vuldo
