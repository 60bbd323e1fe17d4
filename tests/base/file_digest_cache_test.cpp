#include "base/hash/file_digest_cache.h"

#include <gtest/gtest.h>
#include <time.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "base/files/files.h"
#include "support/error_matchers.h"
#include "support/temp_dir.h"

namespace vuldo {
namespace {

using ::testing::HasSubstr;

// Waits until the clock that stamps files has passed the last change, so that a digest taken now is trusted.
void LetTheStampClockTick() {
  timespec resolution{};
  clock_getres(CLOCK_REALTIME_COARSE, &resolution);
  std::this_thread::sleep_for(std::chrono::nanoseconds(2 * resolution.tv_nsec) +
                              std::chrono::milliseconds(1));
}

TEST(FileDigestCache, HashesASettledFileOnceAndGivesTheSameDigestAsHashingIt) {
  const testing::TempDirectory temp;
  WriteFile(temp / "a.bin", "first content");
  LetTheStampClockTick();
  FileDigestCache cache;
  EXPECT_EQ(cache.Hex(temp / "a.bin"), Sha256FileHex(temp / "a.bin"));
  EXPECT_EQ(cache.HexLower(temp / "a.bin"), Sha256FileHexLower(temp / "a.bin"));
  // The same file by another spelling of its path.
  EXPECT_EQ(cache.Digest(temp.Path() / "." / "a.bin"), Sha256File(temp / "a.bin"));
  EXPECT_EQ(cache.HashCount(), 1u);
}

TEST(FileDigestCache, AnyChangeIsSeenEvenOneOfTheSameSizeMadeAtOnce) {
  const testing::TempDirectory temp;
  const auto path = temp / "a.bin";
  FileDigestCache cache;
  for (const char* content : {"aaaa", "bbbb", "cccc", "dddddd"}) {
    WriteFile(path, content);
    EXPECT_EQ(cache.Digest(path), Sha256(std::string_view(content))) << content;
  }

  // Replaced by another file of the same size and times: the inode differs.
  WriteFile(temp / "b.bin", "eeeeee");
  LetTheStampClockTick();
  EXPECT_EQ(cache.Digest(path), Sha256(std::string_view("dddddd")));
  RenameReplacing(temp / "b.bin", path);
  EXPECT_EQ(cache.Digest(path), Sha256(std::string_view("eeeeee")));
}

TEST(FileDigestCache, AFileThatIsGoneFailsRatherThanGivingItsOldDigest) {
  const testing::TempDirectory temp;
  WriteFile(temp / "a.bin", "x");
  LetTheStampClockTick();
  FileDigestCache cache;
  cache.Digest(temp / "a.bin");
  RemoveFile(temp / "a.bin");
  EXPECT_VULDO_ERROR(cache.Digest(temp / "a.bin"), ErrorKind::FileNotFound, HasSubstr("a.bin"));
}

TEST(FileDigestCache, ServesManyThreadsAtOnce) {
  const testing::TempDirectory temp;
  constexpr int kFiles = 4;
  for (int i = 0; i < kFiles; ++i) WriteFile(temp / std::to_string(i), std::string(10'000 + i, 'x'));
  LetTheStampClockTick();
  FileDigestCache cache;
  std::vector<int> wrong(8, 0);
  {
    std::vector<std::jthread> threads;
    for (int t = 0; t < 8; ++t) {
      threads.emplace_back([&, t] {
        for (int round = 0; round < 50; ++round) {
          const int i = (t + round) % kFiles;
          if (cache.Digest(temp / std::to_string(i)) != Sha256(std::string(10'000 + i, 'x'))) ++wrong[t];
        }
      });
    }
  }
  EXPECT_EQ(wrong, std::vector<int>(8, 0));
  // Each file is hashed at least once, and only by threads that raced for it first.
  EXPECT_GE(cache.HashCount(), static_cast<std::uint64_t>(kFiles));
  EXPECT_LE(cache.HashCount(), static_cast<std::uint64_t>(8 * kFiles));
}

}  // namespace
}  // namespace vuldo
