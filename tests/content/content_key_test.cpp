/*
 * Tests how cache keys are brought to one form and what a content request demands of its decoder.
 * A key's id is trimmed, checked for control characters and changed to upper case with forward
 * slashes, so different spellings of one asset compare and hash alike. The kind and an optional
 * variant are part of the key's identity. A request then joins a key with a decoder that must be
 * present and have a name.
 */
#include "content/service/content_key.h"

#include <gtest/gtest.h>

#include "support/error_matchers.h"

namespace vuldo {
namespace {

using ::testing::HasSubstr;

TEST(ContentKey, NormalizesTrimsSlashesAndCase) {
  const VuldoContentKey texture(VuldoContentKind::Texture, "  textures\\wall.img  ");
  EXPECT_EQ(texture.AssetId(), "TEXTURES/WALL.IMG");
  EXPECT_EQ(texture.Variant(), "");
  EXPECT_EQ(texture.ToString(), "Texture:TEXTURES/WALL.IMG");

  const VuldoContentKey lower(VuldoContentKind::Presentation, "automap.img", "source_img");
  const VuldoContentKey upper(VuldoContentKind::Presentation, "AUTOMAP.IMG", "SOURCE_IMG");
  EXPECT_EQ(lower, upper);
  // Equal keys must also hash equally, or an unordered container would hold the same asset twice.
  EXPECT_EQ(std::hash<VuldoContentKey>{}(lower), std::hash<VuldoContentKey>{}(upper));
  EXPECT_EQ(lower.ToString(), "Presentation:AUTOMAP.IMG:SOURCE_IMG");
}

TEST(ContentKey, BlankVariantsAreNoVariantAndKindsTellKeysApart) {
  EXPECT_EQ(VuldoContentKey(VuldoContentKind::Text, "a", "   "),
            VuldoContentKey(VuldoContentKind::Text, "a", ""));
  EXPECT_EQ(VuldoContentKey(VuldoContentKind::Text, "a"), VuldoContentKey(VuldoContentKind::Text, "a", ""));
  EXPECT_NE(VuldoContentKey(VuldoContentKind::Text, "a"), VuldoContentKey(VuldoContentKind::Audio, "a"));
  // A kind without a name is printed as its number, so ToString does not fail on it.
  EXPECT_EQ(VuldoContentKey(static_cast<VuldoContentKind>(9), "a").ToString(), "9:A");
}

TEST(ContentKey, RefusesBlankIdsAndInnerControlCharacters) {
  EXPECT_VULDO_ERROR(VuldoContentKey(VuldoContentKind::Text, "   "), ErrorKind::Argument,
                     "Vuldo content asset ID is required.");
  // The explicit length keeps the zero byte in the view; without it the view would end after "a".
  // The last case is U+0085 in UTF-8, so the check reaches beyond ASCII.
  for (const std::string_view bad :
       {std::string_view("a\0", 2), std::string_view("a\tb"), std::string_view("a\xC2\x85z")}) {
    SCOPED_TRACE(bad);
    EXPECT_VULDO_ERROR(VuldoContentKey(VuldoContentKind::Text, bad), ErrorKind::Argument,
                       "Vuldo content key contains a control character.");
  }
  // The variant is checked as well. The literal is split because "\x01c" would be read as one
  // hexadecimal escape.
  EXPECT_VULDO_ERROR(VuldoContentKey(VuldoContentKind::Text, "a",
                                     "b\x01"
                                     "c"),
                     ErrorKind::Argument, HasSubstr("control character"));
  // Trimming comes before the check, so a tab at the end is removed and not refused.
  EXPECT_EQ(VuldoContentKey(VuldoContentKind::Text, "a\t").AssetId(), "A");
}

// Only Identity matters in these tests; the other overrides return fixed values because the
// interface requires them.
struct NamedDecoder final : IVuldoContentDecoder<int> {
  explicit NamedDecoder(std::string identity) : identity_(std::move(identity)) {}
  std::string Identity() const override { return identity_; }
  std::shared_ptr<const int> Decode(const IVuldoSourceSession&, const VuldoContentKey&) const override {
    return std::make_shared<const int>(1);
  }
  std::int64_t MeasureBytes(const int&) const override { return 4; }
  std::string identity_;
};

TEST(ContentRequest, NeedsADecoderWithAnIdentity) {
  const VuldoContentKey key(VuldoContentKind::Other, "x");
  EXPECT_VULDO_ERROR(VuldoContentRequest<int>(key, nullptr), ErrorKind::ArgumentNull, "decoder");
  EXPECT_VULDO_ERROR(VuldoContentRequest<int>(key, std::make_shared<NamedDecoder>(" ")), ErrorKind::Argument,
                     "Vuldo content decoder identity is required.");
  // Blanks around a name are kept: the identity is tested for being blank but not trimmed.
  EXPECT_EQ(VuldoContentRequest<int>(key, std::make_shared<NamedDecoder>(" d ")).Decoder()->Identity(),
            " d ");
}

}  // namespace
}  // namespace vuldo
