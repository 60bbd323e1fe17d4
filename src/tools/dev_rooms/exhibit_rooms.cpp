/*
 * Builds exhibit objects from catalog records, loads their pictures page by page and reports what
 * a room holds. A room first attaches the catalog, which opens the source session and prepares the
 * catalog folder, then creates exhibits whose ready pictures start out blank. The preview loader
 * later follows the page controller, finds those pictures through the handle stored in each
 * presentation and reads their files from the same folder. Validation walks the finished node
 * tree, so it has to run after the exhibits are made.
 */
#include "tools/dev_rooms/exhibit_rooms.h"

#include <algorithm>
#include <map>
#include <memory>
#include <mutex>

#include "base/error.h"
#include "base/files/files.h"
#include "base/hash/sha256.h"
#include "base/json/serialize.h"
#include "base/log/log.h"
#include "base/png/png_reader.h"
#include "engine/interface/world_text.h"
#include "engine/render/renderer.h"
#include "engine/render/texture.h"
#include "engine/scene/mesh.h"
#include "release/copy.h"
#include "tools/dev_rooms/diagnostic_policy.h"
#include "tools/dev_rooms/exhibit_components.h"
#include "tools/dev_rooms/page_controller.h"
#include "tools/dev_rooms/room_kit.h"

namespace vuldo::dev_room_catalog {
namespace {

namespace K = DevRoomKit;

// 64 MiB (67,108,864 bytes), given both to the file read and to the PNG decoder, so that a small
// file cannot unpack into an unbounded image.
constexpr std::size_t MaxPreviewBytes = std::size_t{64} << 20;
constexpr engine::Color LabelColour{0.92f, 0.92f, 0.86f, 1.0f};
constexpr engine::Color StatusColour{1.0f, 0.78f, 0.3f, 1.0f};
constexpr float LabelSize = 0.045f;

// The copy's session, opened once for all the rooms of a run: each room asks for the catalog again.
std::shared_ptr<const VuldoSourceSession> SessionFor(const VuldoDevSceneOptions& options) {
  // Guards the map and is held while a session opens, so two rooms asking for the same copy at
  // once share one session instead of opening it twice.
  static std::mutex mutex;
  static std::map<std::pair<std::string, std::string>, std::shared_ptr<const VuldoSourceSession>> sessions;
  const std::lock_guard lock(mutex);
  // The lookup inserts a null entry for a new pair. If the argument check or the opening fails,
  // that entry stays null and the next call tries again.
  auto& session = sessions[{options.Data, options.Description}];
  if (!session) {
    RequireArgument(!options.Data.empty(), "data", "DEV_ROOM_DATA_REQUIRED");
    const std::optional<std::filesystem::path> description =
        options.Description.empty() ? std::nullopt
                                    : std::optional<std::filesystem::path>(options.Description);
    session = VuldoReleaseCopyV01::Open(options.Data, description).Session;
  }
  return session;
}

// The colour of a placeholder box by its primary reason.
engine::Color ReasonColour(const std::string& reason) {
  static const std::map<std::string, engine::Color, std::less<>> colours = {
      {"COLLISION_OR_INTERACTION_RECORD", {0.25f, 0.55f, 0.85f, 1}},
      {"ANIMATION_VALIDATION_REQUIRED", {0.75f, 0.45f, 0.85f, 1}},
      {"AUDIO_VALIDATION_REQUIRED", {0.3f, 0.8f, 0.55f, 1}},
      {"PRIVATE_SOURCE_ONLY", {0.55f, 0.55f, 0.58f, 1}},
      {"MISSING_OR_BROKEN", {0.85f, 0.25f, 0.2f, 1}},
      {"DECODER_REQUIRED", {0.9f, 0.6f, 0.2f, 1}},
      {"RUNTIME_BEHAVIOR_REQUIRED", {0.2f, 0.7f, 0.75f, 1}},
  };
  const auto found = colours.find(reason);
  // A reason without an entry, an empty one included, gets this yellow instead of failing.
  return found == colours.end() ? engine::Color{0.8f, 0.8f, 0.3f, 1} : found->second;
}

// Boxes with the same reason share one material, so changing it on one exhibit recolours the
// others. The returned reference stays valid as the map grows, since a std::map does not move its
// entries. The map has no lock, so callers have to stay on one thread.
const std::shared_ptr<engine::Material>& ReasonMaterial(const std::string& reason) {
  static std::map<std::string, std::shared_ptr<engine::Material>> materials;
  auto& material = materials[reason];
  if (!material) material = K::SolidMaterial(ReasonColour(reason), "placeholder " + reason);
  return material;
}

}  // namespace

namespace DevRoomExhibitRooms {

DevRoomCatalogRuntimeAccess& AttachCatalog(engine::Node& root, const VuldoDevSceneOptions& options) {
  const std::shared_ptr<const VuldoSourceSession> session = SessionFor(options);
  const std::filesystem::path folder = DevRoomCatalogRuntime::FolderFor(options.UserDir, session->Identity());
  // Runs before the component is added, so a failure here leaves the root without a catalog access
  // that points to an unprepared folder.
  DevRoomCatalogRuntime::Ensure(session->Provider(), folder);
  auto& access = root.AddComponent<DevRoomCatalogRuntimeAccess>();
  access.Folder = folder;
  return access;
}

engine::Node& CreateExhibit(engine::Scene& scene, engine::Node& parent, const DevRoomAssetRecord& asset,
                            engine::Vec3 position, ExhibitStance stance, float preview_scale) {
  engine::Node& node = scene.CreateNode("EXHIBIT__" + asset.ExhibitId, &parent);
  node.SetLocalPosition(position);
  DevRoomStableIdentity::Fill(node.AddComponent<DevRoomStableIdentity>(), asset);
  auto& presentation = node.AddComponent<DevRoomExhibitPresentation>();
  DevRoomExhibitPresentation::Fill(presentation, asset);
  // Height of the exhibit's upper edge above its node; the status label hangs 0.25 over it.
  float top = 0.0f;
  if (!asset.PlaceholderRequired) {
    const float height = preview_scale;
    // A height of zero or less counts as square, which avoids dividing by zero. The clamp below
    // then bounds the shape: 1920 by 1080 keeps its 1.78, while 512 by 128 drops from 4 to 1.85
    // and is drawn squeezed.
    const float aspect =
        asset.Height > 0 ? static_cast<float>(asset.Width) / static_cast<float>(asset.Height) : 1.0f;
    const float width = height * std::clamp(aspect, 0.3f, 1.85f);
    // Each picture has its own material, which its preview fills once its page shows.
    auto material = K::SolidMaterial({1.0f, 1.0f, 1.0f, 1.0f}, "preview " + asset.AssetId);
    const bool lying = stance == ExhibitStance::Lying;
    // A standing picture has its lower edge at 0.45, leaving room for the name label at 0.25: with
    // a height of 1.2 its centre is at 1.05 and its top at 1.65. A lying one is raised by 0.03 to
    // clear the surface beneath it.
    engine::Node& quad = K::CreatePrimitive(
        scene, "PREVIEW", engine::Mesh::UnitQuad(), material, &node,
        lying ? engine::Vec3{0.0f, 0.03f, 0.0f} : engine::Vec3{0.0f, 0.45f + height / 2.0f, 0.0f},
        {width, height, 1.0f});
    if (lying) quad.SetLocalEulerAngles({90.0f, 0.0f, 0.0f});
    // The preview loader reaches the picture through this handle. A placeholder leaves it empty,
    // which is how the loader knows to pass it by.
    presentation.PreviewRenderer = engine::Handle<engine::Renderer>(*quad.GetComponent<engine::Renderer>());
    top = lying ? 0.45f : 0.45f + height;
  } else {
    K::CreatePrimitive(scene, "PLACEHOLDER", engine::Mesh::UnitCube(),
                       ReasonMaterial(presentation.PrimaryDiagnosticReason), &node, {0.0f, 1.25f, 0.0f},
                       {1.4f, 1.4f, 0.5f});
    // The box is 1.4 high around 1.25, so it spans 0.55 to 1.95.
    top = 1.95f;
  }
  // A lying picture extends half its height towards the front, so its labels move out past that
  // edge: a scale of 2 puts them at -1.3 instead of -0.3.
  const float front = stance == ExhibitStance::Lying ? -preview_scale / 2.0f - 0.3f : -0.3f;
  // Labels near the developer are smaller.
  const float size = stance == ExhibitStance::Slot ? LabelSize * 0.6f : LabelSize;
  engine::WorldText& identity = K::CreateLabel(scene, "IDENTITY_LABEL", &node, {0.0f, 0.25f, front},
                                               asset.DisplayName, size, LabelColour);
  const std::string status =
      asset.PlaceholderRequired ? presentation.PrimaryDiagnosticReason : presentation.PrismReadyState;
  engine::WorldText& state = K::CreateLabel(scene, "STATUS_LABEL", &node, {0.0f, top + 0.25f, front}, status,
                                            size * 0.8f, StatusColour);
  presentation.IdentityLabel = engine::Handle<engine::WorldText>(identity);
  presentation.StatusLabel = engine::Handle<engine::WorldText>(state);
  return node;
}

// The contract's numbers are copied into the report as they stand. What can turn the result to
// FAIL is a differing exhibit count, an exhibit without a presentation, an empty page handle or an
// exhibit made for a group.
DevRoomValidationReport Validate(const engine::Scene& scene, const engine::Node& root,
                                 const DevRoomRegistryContract& contract, std::int32_t expected_exhibits,
                                 const std::vector<engine::Handle<engine::Node>>& pages) {
  DevRoomValidationReport report;
  report.PrismVersion = "vuldo-dev";
  report.RegistrySha256 = contract.RegistrySha256;
  report.Assets = contract.AssetCount;
  report.Exhibits = contract.ExhibitCount;
  report.Families = contract.FamilyCount;
  report.LeafFamilies = contract.LeafFamilyCount;
  report.GroupFamilies = contract.GroupFamilyCount;
  report.Zones = contract.ZoneCount;
  report.Pages = contract.PageCount;
  report.PlaceholderRecords = contract.PlaceholderCount;
  report.PrismReadyRecords = contract.PrismReadyCount;
  report.RuntimePaginationPages = contract.RuntimePaginationPageCount;
  report.IntentionalEmptyPages = contract.IntentionalEmptyPageCount;
  report.UnqualifiedCandidatePromotions = contract.CandidatePromotions;
  report.QuestItemsBlocksFirstDungeon = contract.QuestItemsBlocksFirstDungeon;
  report.GeneratedScenes = 1;
  report.ScenePaths.push_back(scene.Name());

  std::vector<DevRoomStableIdentity*> records;
  // Inactive nodes are included, so exhibits on hidden pages count towards the total.
  root.GetComponentsInChildren(records, engine::Inactive::Include);
  Sha256Hasher hierarchy;
  for (const DevRoomStableIdentity* record : records) {
    ++report.GeneratedExhibitObjects;
    ++(record->IsPlaceholder ? report.PlaceholderObjects : report.ResolvedAssetObjects);
    if (record->GetNode().GetComponent<DevRoomExhibitPresentation>() == nullptr)
      ++report.MissingScriptReferences;
    // An exhibit whose family is its own parent group was made for the group itself, and those
    // must not generate exhibits.
    if (record->ParentGroupId == record->FamilyId) ++report.GroupGeneratedExhibits;
    // The fingerprint covers the parent's name and the exhibit id in walk order, so moving or
    // reordering exhibits changes it while positions and labels do not. Each exhibit needs a
    // parent node here.
    hierarchy.Update(record->GetNode().Parent()->Name() + "/" + record->ExhibitId + "\n");
  }
  for (const auto& page : pages) {
    const auto count = static_cast<std::int32_t>(RecordsUnder(page).size());
    report.MaximumActiveExhibitsInAnyPage = std::max(report.MaximumActiveExhibitsInAnyPage, count);
    if (!page) ++report.BrokenSerializedReferences;
  }
  report.HierarchyFingerprints.push_back(hierarchy.FinishHexLower());
  // With 40 built and 42 expected the entry reads "DEV_ROOM_EXHIBIT_COUNT:40:expected=42".
  if (report.GeneratedExhibitObjects != expected_exhibits)
    report.Errors.push_back("DEV_ROOM_EXHIBIT_COUNT:" + std::to_string(report.GeneratedExhibitObjects) +
                            ":expected=" + std::to_string(expected_exhibits));
  if (report.MissingScriptReferences > 0) report.Errors.push_back("DEV_ROOM_EXHIBIT_WITHOUT_PRESENTATION");
  if (report.BrokenSerializedReferences > 0) report.Errors.push_back("DEV_ROOM_PAGE_ROOT_MISSING");
  if (report.GroupGeneratedExhibits > 0) report.Errors.push_back("DEV_ROOM_GROUP_GENERATED_EXHIBIT");
  report.Result = report.Errors.empty() ? "PASS" : "FAIL";
  constexpr json::WriteOptions OneLine{
      .Indented = false, .Escaping = json::Escape::Minimal, .LineFeedAtEnd = false};
  LogInformation("DEV_ROOM_GENERATION_VALIDATION " + json::Write(report, OneLine));
  return report;
}

}  // namespace DevRoomExhibitRooms

// A loader whose node never became active gets no end hook, so it also leaves the controller here.
DevRoomPreviewLoader::~DevRoomPreviewLoader() { OnDestroyed(); }

// Both handles have to be set before this runs. The subscription serves later page changes, and
// the direct call fills the page that is already current.
void DevRoomPreviewLoader::OnCreated() {
  if (DevRoomPageController* controller = pageController.Get())
    listener_ =
        controller->PageChanged.Subscribe([this](std::int32_t, std::int32_t) { LoadVisiblePreviews(); });
  LoadVisiblePreviews();
}

// The subscribed callback holds `this`, so it has to be removed before the loader goes. This can
// run twice, from the end hook and from the destructor; resetting the id keeps the second run from
// using the old one again.
void DevRoomPreviewLoader::OnDestroyed() {
  if (DevRoomPageController* controller = pageController.Get())
    controller->PageChanged.Unsubscribe(listener_);
  listener_ = 0;
}

void DevRoomPreviewLoader::LoadVisiblePreviews() {
  DevRoomPageController* controller = pageController.Get();
  DevRoomCatalogRuntimeAccess* access = catalog.Get();
  // The page count check comes before the indexing below, since a controller without pages has no
  // root to pick.
  if (controller == nullptr || access == nullptr || controller->PageCount() == 0) return;
  const auto& root = controller->PageRoots()[static_cast<std::size_t>(controller->CurrentPageIndex())];
  for (const DevRoomStableIdentity* record : RecordsUnder(root)) {
    const auto* presentation = record->GetNode().GetComponent<DevRoomExhibitPresentation>();
    engine::Renderer* renderer = presentation != nullptr ? presentation->PreviewRenderer.Get() : nullptr;
    if (renderer == nullptr || renderer->GetMaterial() == nullptr) continue;
    const std::shared_ptr<engine::Material>& material = renderer->GetMaterial();
    // The white texture marks a picture as not yet loaded. A loaded one is skipped when its page
    // returns, and a failed one is still white and is tried again.
    if (material->GetTexture("_MainTex") != engine::Texture::White()) continue;
    const DevRoomAssetRecord* asset = access->TryResolveStableId(record->AssetId);
    if (asset == nullptr) continue;
    // An Error from the path check, the read or the decoding costs just this picture; the loop
    // goes on with the next. The texture is set after decoding succeeds, so `loaded_` counts
    // successes alone.
    try {
      const std::string relative = DevRoomAssetResolver::RequireApprovedStagedProjectPath(*asset);
      const RgbaImage image =
          DecodePngRgba(ReadFileBytes(access->Folder / relative, MaxPreviewBytes), MaxPreviewBytes);
      material->SetTexture("_MainTex", engine::Texture::FromImage(image));
      ++loaded_;
    } catch (const Error& error) {
      LogWarning("DEV_ROOM_PREVIEW_UNREADABLE:" + asset->AssetId + ": " + error.Message());
    }
  }
}

}  // namespace vuldo::dev_room_catalog
