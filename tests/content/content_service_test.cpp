/*
 * Drives the content service through its Require call with a decoder whose value, size and
 * failures the test controls, then judges the outcome by the decoder's call count and the cache
 * snapshot. A request pairs a key with a decoder; the service hands out a value it holds or runs
 * Decode, and keeps the result when its size fits the budget. The fixture gives each test a new
 * service, so entry counts start at zero. A decoder's flags and hook must be set before the
 * Require that should meet them.
 */
#include "content/service/content_service.h"

#include <atomic>
#include <barrier>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "content/fake_session.h"
#include "support/error_matchers.h"

namespace vuldo {
namespace {

using ::testing::HasSubstr;

// Counts its decodes; its value, size and failure are set by the test.
template <class T>
class CountingDecoder final : public IVuldoContentDecoder<T> {
 public:
  explicit CountingDecoder(std::string identity, T value = T{}, std::int64_t size = 8)
      : identity_(std::move(identity)), value_(std::move(value)), size_(size) {}

  std::string Identity() const override { return identity_; }
  std::shared_ptr<const T> Decode(const IVuldoSourceSession&, const VuldoContentKey&) const override {
    // Counted before the hook and the failure checks, so a decode that throws or returns null
    // counts too.
    ++decodes;
    // Runs while the request is still open, which lets a test sleep, call the service again or
    // clear the cache in the middle of a decode.
    if (on_decode) on_decode();
    if (fail) Throw(ErrorKind::InvalidData, "TEST_DECODE_FAILED");
    if (return_null) return nullptr;
    return std::make_shared<const T>(value_);
  }
  std::int64_t MeasureBytes(const T&) const override { return size_; }

  // Mutable because Decode is const, and atomic because requests may come from several threads.
  mutable std::atomic<int> decodes{0};
  std::function<void()> on_decode;
  bool fail = false;
  bool return_null = false;

 private:
  std::string identity_;
  T value_;
  std::int64_t size_;
};

class ContentService : public ::testing::Test {
 protected:
  VuldoRuntimeContentService service_{std::make_shared<testing::IdentityOnlySession>("SESSION"),
                                      VuldoRuntimeContentOptions(1000)};
  VuldoContentKey key_{VuldoContentKind::Presentation, "automap.img", "source_img"};
};

TEST_F(ContentService, ManyThreadsShareOneDecodeAndOneValue) {
  auto decoder = std::make_shared<CountingDecoder<std::string>>("decoder", "value");
  std::barrier start(10);
  // The pause keeps the first decode running while the other nine threads arrive, so they have to
  // join it instead of finding a finished entry.
  decoder->on_decode = [] { std::this_thread::sleep_for(std::chrono::milliseconds(20)); };
  std::vector<std::shared_ptr<const std::string>> values(10);
  std::vector<std::thread> threads;
  for (int i = 0; i < 10; ++i) {
    threads.emplace_back([&, i] {
      start.arrive_and_wait();
      // Each thread writes only its own slot, so the vector needs no lock; the joins come before
      // the reads.
      values[i] = service_.Require(VuldoContentRequest<std::string>(key_, decoder));
    });
  }
  for (auto& thread : threads) thread.join();
  EXPECT_EQ(decoder->decodes, 1);
  for (const auto& value : values) EXPECT_EQ(value.get(), values[0].get());
  EXPECT_EQ(service_.CacheSnapshot(), (VuldoCacheSnapshot{1000, 8, 1}));
}

TEST_F(ContentService, TypesAndDecoderIdentitiesMakeSeparateEntries) {
  auto text = std::make_shared<CountingDecoder<std::string>>("decoder");
  auto number = std::make_shared<CountingDecoder<int>>("decoder");
  auto other = std::make_shared<CountingDecoder<int>>("other");
  // The blanks around this identity do not make a new entry: it finds the value that "decoder"
  // stored for int, so its own count stays 0.
  auto padded = std::make_shared<CountingDecoder<int>>("  decoder  ");
  service_.Require(VuldoContentRequest<std::string>(key_, text));
  service_.Require(VuldoContentRequest<int>(key_, number));
  service_.Require(VuldoContentRequest<int>(key_, other));
  service_.Require(VuldoContentRequest<int>(key_, padded));
  EXPECT_EQ(text->decodes + number->decodes + other->decodes, 3);
  EXPECT_EQ(padded->decodes, 0);
  EXPECT_EQ(service_.CacheSnapshot().EntryCount, 3);
}

TEST_F(ContentService, AValueOverTheBudgetIsReturnedButDecodedEachTime) {
  // The size of 1001 is one byte over the fixture's budget of 1000.
  auto decoder = std::make_shared<CountingDecoder<int>>("big", 7, 1001);
  EXPECT_EQ(*service_.Require(VuldoContentRequest<int>(key_, decoder)), 7);
  EXPECT_EQ(*service_.Require(VuldoContentRequest<int>(key_, decoder)), 7);
  EXPECT_EQ(decoder->decodes, 2);
  EXPECT_EQ(service_.CacheSnapshot().EntryCount, 0);
}

TEST_F(ContentService, AFailureIsSharedButNeverCached) {
  auto decoder = std::make_shared<CountingDecoder<int>>("flaky", 3);
  decoder->fail = true;
  EXPECT_VULDO_ERROR(service_.Require(VuldoContentRequest<int>(key_, decoder)), ErrorKind::InvalidData,
                     "TEST_DECODE_FAILED");
  decoder->fail = false;
  EXPECT_EQ(*service_.Require(VuldoContentRequest<int>(key_, decoder)), 3);
  EXPECT_EQ(decoder->decodes, 2);
  EXPECT_EQ(service_.CacheSnapshot().EntryCount, 1);
}

TEST_F(ContentService, RefusesNullValuesAndNegativeSizesNamingTheDecoderAsItCallsItself) {
  // The blanks stay in the message, which therefore has two spaces on either side of the name.
  auto null_decoder = std::make_shared<CountingDecoder<int>>(" nothing ");
  null_decoder->return_null = true;
  EXPECT_VULDO_ERROR(service_.Require(VuldoContentRequest<int>(key_, null_decoder)), ErrorKind::InvalidData,
                     "Vuldo decoder  nothing  returned null for Presentation:AUTOMAP.IMG:SOURCE_IMG.");
  auto negative = std::make_shared<CountingDecoder<int>>("negative", 1, -1);
  EXPECT_VULDO_ERROR(service_.Require(VuldoContentRequest<int>(key_, negative)), ErrorKind::InvalidData,
                     "Vuldo decoder negative returned a negative byte size.");
  EXPECT_EQ(service_.CacheSnapshot().EntryCount, 0);
}

TEST_F(ContentService, ADecoderMayRequireOtherKeysButNotItsOwn) {
  auto inner = std::make_shared<CountingDecoder<int>>("inner", 5);
  auto outer = std::make_shared<CountingDecoder<int>>("outer", 6);
  const VuldoContentKey inner_key(VuldoContentKind::Other, "inner");
  // Requires a second key from inside a decode on the same thread, which would hang if the service
  // held one plain lock while decoding.
  outer->on_decode = [&] { EXPECT_EQ(*service_.Require(VuldoContentRequest<int>(inner_key, inner)), 5); };
  EXPECT_EQ(*service_.Require(VuldoContentRequest<int>(key_, outer)), 6);

  auto selfish = std::make_shared<CountingDecoder<int>>("selfish", 1);
  const VuldoContentKey own_key(VuldoContentKind::Other, "own");
  // The inner request throws instead of waiting for itself, and the error travels out through
  // Decode to the outer caller.
  selfish->on_decode = [&] { service_.Require(VuldoContentRequest<int>(own_key, selfish)); };
  EXPECT_VULDO_ERROR(service_.Require(VuldoContentRequest<int>(own_key, selfish)),
                     ErrorKind::InvalidOperation,
                     HasSubstr("VULDO_CONTENT_DECODE_REQUIRES_ITSELF:Other:OWN"));
}

TEST_F(ContentService, ClearingDuringADecodeKeepsThatDecodesValue) {
  auto decoder = std::make_shared<CountingDecoder<int>>("slow", 1);
  // Puts one entry in the cache before the hook is set, so that the later clear has something to
  // drop.
  service_.Require(VuldoContentRequest<int>(VuldoContentKey(VuldoContentKind::Other, "first"), decoder));
  decoder->on_decode = [&] {
    service_.ClearCache();
    EXPECT_EQ(service_.CacheSnapshot().EntryCount, 0);
  };
  service_.Require(VuldoContentRequest<int>(key_, decoder));
  EXPECT_EQ(service_.CacheSnapshot().EntryCount, 1);
}

TEST(ContentServiceOptions, DefaultBudgetAndRefusals) {
  VuldoRuntimeContentService service(std::make_shared<testing::IdentityOnlySession>("S"));
  // The default is 512 MiB: 512 * 1024 * 1024 = 536870912.
  EXPECT_EQ(service.CacheSnapshot().BudgetBytes, 536870912);
  EXPECT_VULDO_ERROR(VuldoRuntimeContentOptions(0), ErrorKind::ArgumentOutOfRange, ::testing::_);
  EXPECT_VULDO_ERROR(VuldoRuntimeContentService(nullptr), ErrorKind::ArgumentNull, "sourceSession");
}

}  // namespace
}  // namespace vuldo
