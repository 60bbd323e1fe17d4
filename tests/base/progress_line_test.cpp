/*
 * Compares the exact characters, control codes included, that ProgressLine writes to a stream held
 * in memory. A clock moved by hand decides when a redraw is due, so the tests never wait. The flag
 * after the stream selects terminal behaviour, and inner scopes let the line be destroyed before
 * the stream it writes to.
 */
#include "base/log/progress_line.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "base/time/clock.h"

namespace vuldo {
namespace {

// A stream in memory whose text can be read back.
class MemoryStream {
 public:
  MemoryStream() : file_(open_memstream(&data_, &size_)) {}
  // Closing comes first, as it may still write to the buffer; the buffer of open_memstream is then
  // the caller's to free.
  ~MemoryStream() {
    std::fclose(file_);
    std::free(data_);
  }
  std::FILE* File() { return file_; }
  std::string Text() {
    // data_ and size_ are only brought up to date by a flush or close, and the buffer may have
    // moved since the last one.
    std::fflush(file_);
    return std::string(data_, size_);
  }

 private:
  char* data_ = nullptr;
  std::size_t size_ = 0;
  // Declared last so that data_ and size_ are set to their defaults before open_memstream receives
  // their addresses.
  std::FILE* file_;
};

TEST(ProgressLine, RedrawsInPlaceAtMostTenTimesASecondAndErasesItself) {
  MemoryStream out;
  const auto clock = std::make_shared<ManualMonotonicClock>();
  {
    ProgressLine line("Hashing", 4, out.File(), true, clock);
    line.Advance();
    line.Advance();  // too soon: not drawn
    clock->Advance(ProgressLine::RedrawInterval);
    line.Advance();
    line.Advance();  // the last step is always drawn
    EXPECT_EQ(out.Text(),
              "\rHashing 1/4 (25%)\x1b[K"
              "\rHashing 3/4 (75%)\x1b[K"
              "\rHashing 4/4 (100%)\x1b[K");
  }
  // The four characters are the carriage return, escape, bracket and K written when the line went
  // out of scope.
  EXPECT_EQ(out.Text().substr(out.Text().size() - 4), "\r\x1b[K");
}

TEST(ProgressLine, WritesNothingOffATerminal) {
  MemoryStream out;
  {
    ProgressLine line("Hashing", 2, out.File(), false, std::make_shared<ManualMonotonicClock>());
    line.Advance(2);
    line.Finish();
  }
  EXPECT_EQ(out.Text(), "");
}

TEST(ProgressLine, PrintsALineAboveTheProgressOnATerminalAndPlainElsewhere) {
  MemoryStream terminal;
  {
    ProgressLine line("Reading", 2, terminal.File(), true, std::make_shared<ManualMonotonicClock>());
    // Nothing has been drawn yet, so no erase code comes before this text. The later Print erases
    // the line, writes its text and redraws at once, although the clock has not moved.
    line.Print("before any step");
    line.Advance();
    line.Print("A.CIF: damaged");
    EXPECT_EQ(terminal.Text(),
              "before any step\n"
              "\rReading 1/2 (50%)\x1b[K"
              "\r\x1b[KA.CIF: damaged\n"
              "\rReading 1/2 (50%)\x1b[K");
  }
  MemoryStream pipe;
  ProgressLine line("Reading", 2, pipe.File(), false, std::make_shared<ManualMonotonicClock>());
  line.Advance();
  line.Print("A.CIF: damaged");
  EXPECT_EQ(pipe.Text(), "A.CIF: damaged\n");
}

}  // namespace
}  // namespace vuldo
