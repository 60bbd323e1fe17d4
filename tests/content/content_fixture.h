// A small written copy of the classic data, its routing indexes, and stand-ins for the two producers, for
// tests of the whole road from activation to a verified file in the on-demand cache.
//
// The copy has START.MIF, QUESTION.TXT and three pictures in GLOBAL.QDA and KVD.EXE beside it. The routes:
// an exact import of QUESTION.TXT, a registry document, a picture that only the main index owns, an announced
// picture, and the interface group "UI_SOURCE/INTRO" of two frames.
#pragma once

#include <atomic>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "content/runtime/activation.h"
#include "support/routing_fixture.h"
#include "support/temp_dir.h"

namespace vuldo::testing {

inline constexpr std::string_view kQuestionKey = "StreamingAssets/VuldoGameStartV01/QUESTION.TXT";
inline constexpr std::string_view kDocumentKey =
    "ItemRuntime/Resources/VULDO_ITEM_DEFINITION_REGISTRY_V01.json";
inline constexpr std::string_view kDocumentProducer = "GLOBAL_RPG_AUTHORITY_GRAPH_V01";
inline constexpr std::string_view kPictureKey = "GameStart/ClassicOriginal/Resources/VuldoClassicUI/MENU.png";
inline constexpr std::string_view kAnnouncedKey = "Vuldo/ClassicOriginal/Presentation/SKY.png";
inline constexpr std::string_view kGroupId = "UI_SOURCE/INTRO";
inline constexpr std::string_view kGroupFrameA = "Ui/Intro/a.png";
inline constexpr std::string_view kGroupFrameB = "Ui/Intro/B.png";

// A map provider that is present and never used: no map provider exists this far up the module table, and the
// boot guard only asks whether there is one.
VuldoRuntimeMapProviders StandInMapProviders(const std::shared_ptr<VuldoRuntimeContentService>& service);

// The bytes the stand-in materializer publishes for a key.
std::vector<std::uint8_t> PictureBytes(std::string_view key);
std::vector<std::uint8_t> DocumentBytes();

// Publishes "picture:" and the key at the key's visual artifact address; counts what it made.
class StandInMaterializer final : public IVuldoVisualMaterializer {
 public:
  void RequireActiveAsset(std::string_view asset_key) override;
  VuldoRuntimeVisualGroupResultV01 RequireActiveGroup(std::string_view group_id) override;
  void ResetForTests() override { resets++; }

  std::atomic<int> published{0};
  std::atomic<int> requests{0};
  std::atomic<int> resets{0};
};

class StandInProducer final : public IVuldoDocumentProducer {
 public:
  bool Supports(std::string_view producer_id, std::string_view asset_key) const override;
  std::vector<std::uint8_t> BuildCanonicalAsset(std::string_view producer_id,
                                                std::string_view asset_key) const override;

  mutable std::atomic<int> builds{0};
  // How long a build takes, so that two requests overlap.
  std::chrono::milliseconds delay{0};
};

class ContentCopy {
 public:
  // `archive_name` is how GLOBAL.QDA is spelled on disk.
  explicit ContentCopy(std::string_view archive_name = "GLOBAL.QDA");

  // Writes the indexes (again) and returns the profile that pins them and the copy's files.
  ReleaseProfile WriteIndexes(const RoutingFixture& fixture);
  RoutingFixture DefaultRoutes() const;

  // A new context over the copy, installed as current.
  std::shared_ptr<VuldoContentContext> Activate(const ReleaseProfile& profile);

  const std::filesystem::path& SourceRoot() const { return source_; }
  const std::filesystem::path& UserRoot() const { return user_; }
  // Moves the user folder, as a player may between two runs.
  void MoveUserRoot(const std::filesystem::path& to);

  std::shared_ptr<StandInMaterializer> materializer = std::make_shared<StandInMaterializer>();
  std::shared_ptr<StandInProducer> producer = std::make_shared<StandInProducer>();

 private:
  TempDirectory folder_;
  std::filesystem::path source_;
  std::filesystem::path user_;
  std::string archive_name_;
};

}  // namespace vuldo::testing
