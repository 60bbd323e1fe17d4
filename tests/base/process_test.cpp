/*
 * Runs real programs through RunProcess and checks what its result says about output, exit code,
 * signal, time limit and truncation. Most cases go through Shell, which hands a script to sh; the
 * others start a program directly to test arguments, the working folder or a failed start. A
 * program that starts and then fails is reported in the result, while one that cannot be started
 * raises an error. Several tests depend on real time, so their delays have to keep their order.
 */
#include "base/process/process.h"

#include <gtest/gtest.h>

#include <signal.h>

#include <filesystem>
#include <thread>

#include "support/error_matchers.h"
#include "support/temp_dir.h"

namespace vuldo {
namespace {

using namespace std::chrono_literals;

// The script is a single argument after -c, so sh alone interprets it. The default limit of 10 s
// only matters if a script hangs.
ProcessResult Shell(std::string script, std::chrono::milliseconds limit = 10s) {
  return RunProcess({.Program = "sh", .Arguments = {"-c", std::move(script)}, .TimeLimit = limit});
}

TEST(Process, CapturesBothStreamsAndTheExitCode) {
  const ProcessResult result = Shell("printf out; printf err >&2; exit 3");
  EXPECT_FALSE(result.TimedOut);
  EXPECT_EQ(result.ExitCode, 3);
  EXPECT_EQ(result.Signal, 0);
  EXPECT_EQ(result.StandardOutput, "out");
  EXPECT_EQ(result.StandardError, "err");
  EXPECT_FALSE(result.Succeeded());
  EXPECT_TRUE(Shell("true").Succeeded());
}

TEST(Process, PassesArgumentsAsTheyStandWithoutAShell) {
  // printf repeats its format for each remaining argument, so the bars show where each one ends.
  // The empty last argument still gives a bar of its own, hence the two at the end.
  const ProcessResult result =
      RunProcess({.Program = "printf", .Arguments = {"%s|", "a b", "$HOME", "; rm -rf x", "'\"", ""}});
  EXPECT_EQ(result.ExitCode, 0);
  EXPECT_EQ(result.StandardOutput, "a b|$HOME|; rm -rf x|'\"||");
}

TEST(Process, RunsInTheGivenFolderWithEmptyInput) {
  const testing::TempDirectory folder;
  // cat reads until its input ends, so the script reaches echo only because the input is empty.
  // The expected path is made canonical because the temporary folder may be reached through a
  // link.
  const ProcessResult result = RunProcess(
      {.Program = "/bin/sh", .Arguments = {"-c", "pwd; cat; echo end"}, .WorkingDirectory = folder.Path()});
  EXPECT_EQ(result.StandardOutput, std::filesystem::canonical(folder.Path()).string() + "\nend\n");
}

TEST(Process, KillsTheWholeGroupAtTheTimeLimit) {
  const testing::TempDirectory folder;
  const auto marker = folder / "late";
  // The background child would write the marker after the parent's limit, unless the group dies with the
  // parent.
  const ProcessResult result =
      Shell("printf early; (sleep 2; touch '" + marker.string() + "') & sleep 30", 1500ms);
  EXPECT_TRUE(result.TimedOut);
  EXPECT_EQ(result.ExitCode, -1);
  EXPECT_EQ(result.StandardOutput, "early");
  EXPECT_FALSE(result.Succeeded());
  // The limit falls at 1.5 s and the child would write at 2 s, so waiting until at least 2.5 s
  // after the start gives a surviving child time to show itself.
  std::this_thread::sleep_for(1000ms);
  EXPECT_FALSE(std::filesystem::exists(marker));
}

TEST(Process, ReturnsWhenTheProgramExitsThoughItLeftAChildBehind) {
  // The background sleep inherits the output pipe and keeps it open for 30 s. Waiting for the end
  // of the stream would therefore run into the 20 s limit and set TimedOut.
  const ProcessResult result = Shell("sleep 30 & echo done", 20s);
  EXPECT_FALSE(result.TimedOut);
  EXPECT_EQ(result.ExitCode, 0);
  EXPECT_EQ(result.StandardOutput, "done\n");
}

TEST(Process, ReportsTheSignalThatEndedIt) {
  // $$ is the shell's own process id, so it kills itself. A death by signal has no exit code,
  // which is reported as -1.
  const ProcessResult result = Shell("kill -9 $$");
  EXPECT_EQ(result.Signal, SIGKILL);
  EXPECT_EQ(result.ExitCode, -1);
  EXPECT_FALSE(result.Succeeded());
}

TEST(Process, KeepsOutputWithinTheLimitAndReadsTheRest) {
  // Of the 300,000 zero bytes 1,000 are kept and the rest are read and dropped.
  const ProcessResult result =
      RunProcess({.Program = "head", .Arguments = {"-c", "300000", "/dev/zero"}, .OutputLimit = 1000});
  EXPECT_EQ(result.ExitCode, 0);  // not stopped by a full pipe or a broken one
  EXPECT_EQ(result.StandardOutput, std::string(1000, '\0'));
  EXPECT_TRUE(result.OutputTruncated);
}

TEST(Process, RefusesWhatCannotStart) {
  const testing::TempDirectory folder;
  EXPECT_VULDO_ERROR(RunProcess({.Program = folder / "missing"}), ErrorKind::InputOutput,
                     ::testing::StartsWith("PROCESS_START_FAILED:" + (folder / "missing").string() + ":"));
  EXPECT_VULDO_ERROR(RunProcess({.Program = "vuldo-no-such-program"}), ErrorKind::InputOutput,
                     ::testing::StartsWith("PROCESS_START_FAILED:vuldo-no-such-program:"));
  // The program itself exists here; the missing folder stops the start, yet the message names the
  // program.
  EXPECT_VULDO_ERROR(RunProcess({.Program = "true", .WorkingDirectory = folder / "none"}),
                     ErrorKind::InputOutput, ::testing::StartsWith("PROCESS_START_FAILED:true:"));
  // The length 3 is given because a string made from the literal alone would end at the NUL.
  // Program arguments are NUL-terminated too, so the program would see only "a".
  EXPECT_VULDO_ERROR(RunProcess({.Program = "true", .Arguments = {std::string("a\0b", 3)}}),
                     ErrorKind::Argument, "PROCESS_ARGUMENT_HOLDS_NUL");
}

}  // namespace
}  // namespace vuldo
