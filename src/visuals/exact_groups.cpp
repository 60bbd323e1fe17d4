/*
 * Turns names from the game into exact group ids and hands them to the direct content request,
 * which makes the groups. Groups asked for through `RequireGroupOnce` are remembered in the
 * current content context, so a later call in the same source session skips the request.
 * Activating a map product replaces the active one and, when its session identity differs, empties
 * that memory and raises a counter that tells a running request its result no longer counts. The
 * map presentation needs an activated product first, because its group id is built from that
 * product's map id.
 */
#include "visuals/exact_groups.h"

#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <set>

#include "base/error.h"
#include "base/text/case.h"
#include "base/text/strings.h"
#include "content/context.h"
#include "content/ondemand/direct_request.h"
#include "content/ondemand/routes.h"

namespace vuldo::VuldoExactVisualContentProviderV01 {
namespace {

namespace request = VuldoDirectContentRequestV01;

// `Sync` guards the other fields. A thread holding a group's gate may take `Sync`, but must not
// wait for a gate while holding `Sync`, or one long request would block every reader.
struct ExactState {
  std::mutex Sync;
  std::set<std::string> CompletedGroups;
  std::optional<VuldoExactVisualMapProductV01> ActiveMapProduct;
  std::string ActiveSourceSessionIdentity;
  // Counts the activations that emptied the completed set.
  std::uint64_t SessionChanges = 0;
  // Shared pointers let a caller keep its gate after releasing `Sync`. Entries survive a session
  // change, so callers of one group still meet at the same mutex.
  std::map<std::string, std::shared_ptr<std::mutex>> GroupGates;
};

ExactState& State() { return VuldoContentContext::Current().Slot<ExactState>(); }

bool IsTokenCharacter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
}

// The group once per source session. Only this group's gate is held across the request, so other groups and
// the active product stay readable meanwhile; a request that an activation of another session overtook
// counts for none, and the group is asked for again.
template <typename Request>
void RequireExactGroupOnce(const std::string& group_id, Request&& require) {
  ExactState& state = State();
  std::shared_ptr<std::mutex> gate;
  {
    const std::lock_guard lock(state.Sync);
    if (state.CompletedGroups.contains(group_id)) return;
    auto& slot = state.GroupGates[group_id];
    if (!slot) slot = std::make_shared<std::mutex>();
    gate = slot;
  }
  // Callers of the same group queue here. The mutex is not recursive, so `require` must not come
  // back for this group on the same thread.
  const std::lock_guard group_lock(*gate);
  std::uint64_t session_changes = 0;
  {
    const std::lock_guard lock(state.Sync);
    // The previous holder of the gate may have finished the group while this caller waited.
    if (state.CompletedGroups.contains(group_id)) return;
    session_changes = state.SessionChanges;
  }
  // If this throws, the group stays unrecorded and the next caller tries again.
  require();
  const std::lock_guard lock(state.Sync);
  // With the counter at 3 before the request and 4 now, nothing is recorded. Comparing session
  // identities instead would miss a change from one session to another and back.
  if (state.SessionChanges == session_changes) state.CompletedGroups.insert(group_id);
}

void RequireGroupOnce(const std::string& group_id) {
  RequireExactGroupOnce(group_id, [&] { request::RequireExactGroup(group_id); });
}

}  // namespace

// "ui/Face01.img" yields the token "FACE01". Only the last extension is dropped, so "A.B.IMG"
// leaves "A.B" and is refused for its dot.
std::string UiSourceGroupId(std::string_view source_name) {
  std::string_view name = source_name;
  if (const std::size_t slash = name.find_last_of('/'); slash != std::string_view::npos)
    name.remove_prefix(slash + 1);
  if (const std::size_t dot = name.find_last_of('.'); dot != std::string_view::npos)
    name = name.substr(0, dot);
  const std::string upper = ToUpper(Trim(name));
  RequireArgument(!upper.empty() && std::all_of(upper.begin(), upper.end(), IsTokenCharacter), "sourceName",
                  "EXACT_UI_SOURCE_NAME_INVALID");
  return std::string(request::InterfaceGroupPrefix) + upper;
}

// " guards\male " becomes "GUARDS/MALE". Outer slashes and empty segments are refused, not
// repaired, so callers strip them first.
std::string RequireGroupToken(std::string_view value, std::string_view owner) {
  const std::string token = ToUpper(ReplaceAll(Trim(value), "\\", "/"));
  bool valid = !token.empty() && token.front() != '/' && token.back() != '/' && !Contains(token, "//");
  for (const std::string_view segment : Split(token, '/')) {
    valid = valid && !segment.empty() && segment != "." && segment != ".." &&
            std::all_of(segment.begin(), segment.end(), IsTokenCharacter);
  }
  RequireData(valid, "EXACT_VISUAL_{}_INVALID", owner);
  return token;
}

std::string PopulationFolderGroupId(std::string_view relative_folder) {
  std::string folder = ReplaceAll(relative_folder, "\\", "/");
  const std::size_t first = folder.find_first_not_of('/');
  const std::size_t last = folder.find_last_not_of('/');
  folder = first == std::string::npos ? std::string() : folder.substr(first, last - first + 1);
  // The root ends in a slash and the folder has lost its own, so the root itself is refused and at
  // least one folder below it is needed.
  RequireArgument(StartsWithIgnoreCase(folder, PopulationTextureRoot), "relativeFolder",
                  "EXACT_POPULATION_FOLDER_OUTSIDE_TEXTURE_ROOT");
  return std::string(request::PopulationGroupPrefix) +
         RequireGroupToken(std::string_view(folder).substr(PopulationTextureRoot.size()),
                           "POPULATION_FOLDER");
}

std::vector<std::string> RequireUiSourceFrames(std::string_view source_name) {
  return request::RequireExactGroupAuthorityAssetKeys(VuldoContentContext::Current(),
                                                      UiSourceGroupId(source_name));
}

std::vector<VuldoDirectContentRequestResultV01> RequireUiSourceFrameWindow(std::string_view source_name,
                                                                           std::int32_t requested_frame_index,
                                                                           std::int32_t lookahead_frames) {
  return request::RequireExactGroupMemberWindow(UiSourceGroupId(source_name), requested_frame_index,
                                                lookahead_frames);
}

void RequireGameStartAuthority() { request::RequireExactGroup("GAME_START/AUTHORITY"); }
void RequireViewmodels() { request::RequireExactGroup("PLAYABLE_RUNTIME/VIEWMODELS"); }
void RequireMagicRuntime() { request::RequireExactGroup("MAGIC/RUNTIME"); }
void RequireStaticPresentationRuntime() { request::RequireExactGroup("PRESENTATION/STATIC_RUNTIME"); }
void RequireWaterRuntime() { RequireGroupOnce("PRESENTATION/WATER_RUNTIME"); }
void RequireLavaRuntime() { RequireGroupOnce("PRESENTATION/LAVA_RUNTIME"); }

// Works on a copy of the active product, so the group and the returned product belong together
// even if another map is activated meanwhile.
std::shared_ptr<const VuldoRuntimeMapProductV01> RequireActiveMapPresentation() {
  const VuldoExactVisualMapProductV01 product = RequireActiveMapProduct();
  RequireGroupOnce("MAP_RUNTIME/" + RequireGroupToken(product.MapId, "MAP_ID") + "/PRESENTATION");
  return product.Product;
}

void RequirePopulationFolder(std::string_view relative_folder) {
  RequirePopulationFolderAssetKeys(relative_folder);
}

// The group is made at most once per session, but its keys are looked up on each call.
std::vector<std::string> RequirePopulationFolderAssetKeys(std::string_view relative_folder) {
  const std::string group_id = PopulationFolderGroupId(relative_folder);
  RequireGroupOnce(group_id);
  return request::RequireExactGroupAssetKeys(VuldoContentContext::Current(), group_id);
}

void ActivateMapProduct(const VuldoExactVisualMapProductV01& product) {
  const bool valid =
      product.Product && product.SchemaId == MapProductSchema && !IsBlank(product.SourceSessionIdentity) &&
      product.PackageSha256.size() == 64 && !IsBlank(product.PackageSha256) &&
      product.MapId == product.PackageMapId && product.MapFamily == product.PackageMapFamily &&
      product.MapId == product.ManifestMapId && product.MapFamily == product.ManifestMapFamily &&
      !product.ManifestEmbedsRawClassicPayload;
  // Checked before the lock and before any change, which is why a refused product leaves the state
  // as it was.
  RequireData(valid, "EXACT_VISUAL_MAP_PRODUCT_IDENTITY_MISMATCH");
  ExactState& state = State();
  const std::lock_guard lock(state.Sync);
  // Another map of the same session keeps the completed groups. The first activation counts as a
  // change, since the stored identity is still blank.
  if (product.SourceSessionIdentity != state.ActiveSourceSessionIdentity) {
    state.CompletedGroups.clear();
    state.ActiveSourceSessionIdentity = product.SourceSessionIdentity;
    ++state.SessionChanges;
  }
  state.ActiveMapProduct = product;
}

std::shared_ptr<const VuldoRuntimeMapProductV01> TryGetActiveMapProduct() {
  ExactState& state = State();
  const std::lock_guard lock(state.Sync);
  return state.ActiveMapProduct ? state.ActiveMapProduct->Product : nullptr;
}

VuldoExactVisualMapProductV01 RequireActiveMapProduct() {
  ExactState& state = State();
  const std::lock_guard lock(state.Sync);
  RequireData(state.ActiveMapProduct.has_value(), "EXACT_VISUAL_ACTIVE_MAP_PRODUCT_REQUIRED");
  return *state.ActiveMapProduct;
}

}  // namespace vuldo::VuldoExactVisualContentProviderV01
