#include "engine/render/scene_drawing.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "base/error.h"
#include "base/memory/fetch_ahead.h"
#include "engine/render/gl_device.h"
#include "engine/render/graphics.h"
#include "engine/render/renderer.h"
#include "engine/scene/camera.h"
#include "engine/scene/node.h"

namespace vuldo::engine {

namespace {

std::uint32_t SizeOf(const auto& values) { return static_cast<std::uint32_t>(values.size()); }

// The renderers taken ahead that are placed between two looks at the clock.
constexpr std::size_t kAheadSlice = 512;

// How far ahead of its turn a renderer is fetched into the caches when a map built ahead is shown.
constexpr std::size_t kFetchAhead = 16;

// The most that the renderers' records may hold to be copied into a fresh pool: a settlement's tens of
// thousands of them would lengthen a frame by several ms, the wilderness's or a building's take a fraction
// of one.
constexpr std::size_t kRenewedRecordsBytes = 1 << 20;

// How near to the eye an occluder's side must come to hide anything. The nearest fronts of a street hide
// most of what lies behind them, and one farther off covers few cells of the grid.
constexpr float kOccluderReach = 48.0f;

// The matrix turns by quarter turns alone, or not at all, so that a box's bounds are the box placed.
bool QuarterTurns(const Mat4& model) {
  for (int column = 0; column < 3; ++column) {
    int axes = 0;
    for (int row = 0; row < 3; ++row) axes += model[column][row] != 0.0f ? 1 : 0;
    if (axes != 1) return false;
  }
  return true;
}

// Empties `values` and leaves room for `count` of them and no more: grown one at a time, they would keep up
// to as much again.
template <typename T>
void ClearToRoomFor(std::vector<T>& values, std::size_t count) {
  if (values.capacity() == count) {
    values.clear();
  } else {
    values = std::vector<T>();
    values.reserve(count);
  }
}

}  // namespace

bool SceneDrawing::BySerial::operator()(const Renderer* a, const Renderer* b) const {
  return a->Serial() < b->Serial();
}

SceneDrawing::SceneDrawing(Scene& scene) : scene_(scene), channel_(scene.OpenWatchChannel()) {}

SceneDrawing::~SceneDrawing() {
  ReleaseAhead();
  for (Renderer* renderer : arriving_) {
    renderer->drawing_ = nullptr;
    renderer->arriving_ = false;
  }
  for (Renderer* renderer : live_) {
    renderer->drawing_ = nullptr;
    renderer->leaving_ = false;
  }
}

void SceneDrawing::SetMerging(bool merging) {
  if (merging == merging_) return;
  ReleaseAhead();
  TakeArriving();
  TakeLeaving();
  std::vector<Renderer*> renderers(live_.begin(), live_.end());
  for (Renderer* renderer : renderers) Remove(*renderer);
  merging_ = merging;
  for (Renderer* renderer : renderers) Add(*renderer);
}

void SceneDrawing::SetRasterSize(const Camera& camera, std::optional<ScreenSize> size) {
  if (size) {
    RequireArgument(size->Width >= 1 && size->Height >= 1, "size", "RASTER_SIZE_INVALID");
    raster_sizes_[camera.Serial()] = *size;
  } else {
    raster_sizes_.erase(camera.Serial());
  }
}

std::optional<ScreenSize> SceneDrawing::RasterSize(const Camera& camera) const {
  const auto found = raster_sizes_.find(camera.Serial());
  if (found == raster_sizes_.end()) return std::nullopt;
  return found->second;
}

void SceneDrawing::Submit(std::shared_ptr<Mesh> mesh, std::size_t submesh, std::shared_ptr<Material> material,
                          std::span<const Mat4> matrices, std::span<const Bounds> bounds) {
  RequireArgument(mesh != nullptr, "mesh", "SUBMIT_MESH_MISSING");
  RequireArgument(material != nullptr, "material", "SUBMIT_MATERIAL_MISSING");
  RequireArgument(matrices.size() <= kMaxSubmittedMatrices, "matrices", "SUBMIT_TOO_MANY_MATRICES");
  RequireInRange(submesh < mesh->SubmeshCount(), "submesh");
  RequireArgument(bounds.empty() || bounds.size() == matrices.size(), "bounds", "SUBMIT_BOUNDS_MISMATCH");
  if (matrices.empty()) return;
  const std::size_t first = submitted_matrices_.size();
  submitted_matrices_.insert(submitted_matrices_.end(), matrices.begin(), matrices.end());
  if (bounds.empty()) {
    const Bounds& local = mesh->GetBounds();
    for (const Mat4& model : matrices) submitted_bounds_.push_back(local.Transformed(model));
  } else {
    submitted_bounds_.insert(submitted_bounds_.end(), bounds.begin(), bounds.end());
  }
  submissions_.push_back({std::move(mesh), submesh, std::move(material), first, matrices.size()});
}

void SceneDrawing::Submit(std::shared_ptr<Mesh> mesh, std::size_t submesh, std::uint32_t first,
                          std::uint32_t count, std::shared_ptr<Material> material,
                          std::span<const Mat4> matrices, std::span<const Bounds> bounds) {
  RequireArgument(mesh != nullptr, "mesh", "SUBMIT_MESH_MISSING");
  RequireInRange(submesh < mesh->SubmeshCount(), "submesh");
  RequireInRange(count > 0 && first + std::size_t{count} <= mesh->GetSubmesh(submesh).Indexes.size(),
                 "count");
  RequireArgument(bounds.size() == matrices.size(), "bounds", "SUBMIT_BOUNDS_MISMATCH");
  const std::size_t at = submissions_.size();
  Submit(std::move(mesh), submesh, std::move(material), matrices, bounds);
  if (submissions_.size() == at) return;
  submissions_.back().IndexFirst = first;
  submissions_.back().IndexCount = count;
}

std::size_t SceneDrawing::ChunkCount() {
  TakeArriving();
  TakeLeaving();
  return chunks_.size();
}

std::size_t SceneDrawing::ChunkPieceCount() {
  TakeArriving();
  TakeLeaving();
  std::size_t count = 0;
  for (const auto& [key, chunk] : chunks_) count += chunk.Pieces.size();
  return count;
}

std::size_t SceneDrawing::ChunkPieceRoom() {
  TakeArriving();
  TakeLeaving();
  std::size_t room = 0;
  for (const auto& [key, chunk] : chunks_) room += chunk.Pieces.capacity();
  return room;
}

bool SceneDrawing::Chunk::Empty() const {
  return std::all_of(Members.begin(), Members.end(), [](const auto& part) { return part.empty(); });
}

bool SceneDrawing::Merges(const Renderer& renderer) const {
  return merging_ && renderer.unmoving_ && !renderer.faces_camera_yaw_;
}

void SceneDrawing::Add(Renderer& renderer) {
  // Back before it left: it leaves first, with the others, and comes back as it is now.
  if (renderer.leaving_) TakeLeaving();
  if (renderer.drawing_ == this) return;
  renderer.drawing_ = this;
  renderer.arriving_ = true;
  arriving_.push_back(&renderer);
  // Its node tells when it moves: a merged renderer's chunk is rebuilt, a loose one is posed again.
  renderer.GetNode().Watch(channel_);
}

void SceneDrawing::TakeArriving() {
  if (arriving_.empty()) return;
  std::vector<Renderer*> arriving = std::move(arriving_);
  arriving_.clear();
  // In the sets' order, so that each goes in next to the last one: a map's renderers, made after those that
  // were live, go in at the sets' ends without a search.
  std::sort(arriving.begin(), arriving.end(), BySerial());
  if (ahead_ != nullptr) TakeAhead(arriving);
  placed_.reserve(placed_.size() + arriving.size());
  bool loose = false;
  auto live_at = live_.end();
  auto loose_at = loose_.end();
  for (Renderer* renderer : arriving) {
    renderer->arriving_ = false;
    live_at = std::next(live_.insert(live_at, renderer));
    if (Merges(*renderer)) {
      Place(*renderer);
    } else {
      loose_at = std::next(loose_.insert(loose_at, renderer));
      loose = true;
    }
  }
  if (loose) ForgetLoose();
}

bool SceneDrawing::PrepareAhead(Node& root, const std::function<bool()>& more_time) {
  if (!merging_ || root.IsDestroyed() || root.ActiveInHierarchy()) return false;
  if (ahead_ != nullptr && ahead_->root != root.Serial()) ReleaseAhead();
  if (ahead_ == nullptr) {
    ahead_ = std::make_unique<Ahead>(&records_);
    ahead_->root = root.Serial();
  }
  Ahead& ahead = *ahead_;
  if (ahead.merged) return false;
  if (!ahead.gathered) {
    GatherAhead(root);
    if (!more_time()) return true;
  }
  while (ahead.next < ahead.renderers.size()) {
    PlaceAhead(kAheadSlice);
    if (!more_time()) return true;
  }
  // Chunks merge only where frames build lists, as the drawing's own do.
  if (graphics_ == nullptr || (!graphics_->Frame().Draw && !graphics_->Frame().CountUndrawn)) return false;
  auto at = ahead.merge_from ? ahead.chunks.lower_bound(*ahead.merge_from) : ahead.chunks.begin();
  while (at != ahead.chunks.end()) {
    Chunk& chunk = at->second;
    // A member that moved since it was placed is placed again when it joins, and its chunk merged then.
    const bool posed = std::ranges::all_of(chunk.Members, [&](const auto& part) {
      return std::ranges::all_of(part, [&](const Renderer* renderer) {
        return renderer->GetNode().LocalToWorld() == ahead.poses[renderer->ahead_entry_];
      });
    });
    if (chunk.Dirty && posed) RebuildChunk(chunk);
    if (++at == ahead.chunks.end()) break;
    ahead.merge_from = at->first;
    if (!more_time()) return true;
  }
  ahead.merged = true;
  return false;
}

void SceneDrawing::ReleaseAhead(const Node& root) {
  if (ahead_ != nullptr && ahead_->root == root.Serial()) ReleaseAhead();
}

std::size_t SceneDrawing::AheadCount() const { return ahead_ != nullptr ? ahead_->live.size() : 0; }

std::size_t SceneDrawing::AheadMergedCount() const {
  if (ahead_ == nullptr) return 0;
  return static_cast<std::size_t>(
      std::ranges::count_if(ahead_->chunks, [](const auto& entry) { return !entry.second.Dirty; }));
}

void SceneDrawing::GatherAhead(Node& root) {
  Ahead& ahead = *ahead_;
  std::vector<Renderer*> found;
  root.GetComponentsInChildren(found, Inactive::Include);
  for (Renderer* renderer : found) {
    if (!renderer->Enabled() || renderer->drawing_ != nullptr || renderer->ahead_ != nullptr) continue;
    // Live once the root is shown: every node between is active.
    bool shown = true;
    for (const Node* node = &renderer->GetNode(); shown && node != &root; node = node->Parent())
      shown = node->ActiveSelf();
    if (shown) ahead.renderers.push_back(renderer);
  }
  std::sort(ahead.renderers.begin(), ahead.renderers.end(), BySerial());
  ahead.poses.resize(ahead.renderers.size());
  for (std::size_t at = 0; at < ahead.renderers.size(); ++at) {
    ahead.renderers[at]->ahead_ = this;
    ahead.renderers[at]->ahead_entry_ = static_cast<std::uint32_t>(at);
  }
  ahead.placed.reserve(ahead.renderers.size());
  ahead.gathered = true;
}

void SceneDrawing::PlaceAhead(std::size_t count) {
  Ahead& ahead = *ahead_;
  const std::size_t end =
      std::min(ahead.renderers.size(), ahead.next + std::min(count, ahead.renderers.size()));
  for (; ahead.next < end; ++ahead.next) {
    Renderer* renderer = ahead.renderers[ahead.next];
    if (renderer == nullptr) continue;
    ahead.poses[ahead.next] = renderer->GetNode().LocalToWorld();
    ahead.live.insert(ahead.live.end(), renderer);
    if (Merges(*renderer))
      PlaceIn(*renderer, ahead.chunks, ahead.placed);
    else
      ahead.loose.insert(ahead.loose.end(), renderer);
  }
}

void SceneDrawing::TakeAhead(std::vector<Renderer*>& arriving) {
  Ahead& ahead = *ahead_;
  const auto taken = [this](const Renderer* renderer) { return renderer->ahead_ == this; };
  const auto came = static_cast<std::size_t>(std::ranges::count_if(arriving, taken));
  if (came == 0) return;
  // What is left is placed as it stands now; its chunks merge in the draw, as they would have.
  PlaceAhead(ahead.renderers.size());
  // Only some of them came: they join as the others do.
  if (came != ahead.live.size()) {
    ReleaseAhead();
    return;
  }
  // The map that this one replaces leaves first, so that its chunks do not meet these.
  TakeLeaving();
  // The renderers and their nodes were made long before: each is asked for some way ahead of its turn, and
  // its node half as far.
  std::vector<Renderer*> moved;
  const std::size_t count = ahead.renderers.size();
  for (std::size_t at = 0; at < count; ++at) {
    if (at + kFetchAhead < count && ahead.renderers[at + kFetchAhead] != nullptr)
      FetchAhead(ahead.renderers[at + kFetchAhead], sizeof(Renderer));
    if (at + kFetchAhead / 2 < count && ahead.renderers[at + kFetchAhead / 2] != nullptr)
      FetchAhead(&ahead.renderers[at + kFetchAhead / 2]->GetNode(), sizeof(Node));
    if (Renderer* renderer = ahead.renderers[at];
        renderer != nullptr && renderer->GetNode().LocalToWorld() != ahead.poses[at])
      moved.push_back(renderer);
  }
  std::erase_if(arriving, taken);
  for (Renderer* renderer : ahead.live) {
    renderer->ahead_ = nullptr;
    renderer->arriving_ = false;
  }
  // In the sets' order, as in `TakeArriving`.
  for (auto live_at = live_.end(); !ahead.live.empty();)
    live_at = std::next(live_.insert(live_at, ahead.live.extract(ahead.live.begin())));
  if (!ahead.loose.empty()) ForgetLoose();
  for (auto loose_at = loose_.end(); !ahead.loose.empty();)
    loose_at = std::next(loose_.insert(loose_at, ahead.loose.extract(ahead.loose.begin())));
  placed_.reserve(placed_.size() + ahead.placed.size());
  placed_.merge(ahead.placed);
  while (!ahead.chunks.empty()) {
    auto taken_chunk = ahead.chunks.extract(ahead.chunks.begin());
    Chunk& chunk = taken_chunk.mapped();
    // A mesh changed in place since the chunk merged.
    if (!chunk.Dirty)
      chunk.Dirty = std::ranges::any_of(
          chunk.Meshes, [](const auto& entry) { return entry.first->Revision() != entry.second; });
    auto joined = chunks_.insert(std::move(taken_chunk));
    if (joined.inserted) continue;
    // A chunk of renderers that stayed live: its members and these merge together.
    Chunk& here = joined.position->second;
    for (std::size_t part = 0; part < kChunkParts; ++part)
      here.Members[part].merge(joined.node.mapped().Members[part]);
    here.Dirty = true;
  }
  ahead_.reset();
  for (Renderer* renderer : moved) Changed(*renderer);
}

void SceneDrawing::RenewRecords() {
  if (!records_.Roomy() || records_.Held() > kRenewedRecordsBytes) return;
  records_.Renew([this] {
    // Each set is copied in its order, and the copy moved back takes the fresh pool's blocks.
    const auto copy_set = [this](std::pmr::set<Renderer*, BySerial>& set) {
      set = std::pmr::set<Renderer*, BySerial>(set.begin(), set.end(), &records_);
    };
    const auto copy_placements = [this](Placements& placed) {
      Placements copy(&records_);
      copy.reserve(placed.size());
      copy.insert(placed.begin(), placed.end());
      placed = std::move(copy);
    };
    const auto copy_chunks = [&](std::map<ChunkKey, Chunk>& chunks) {
      for (auto& [key, chunk] : chunks)
        for (std::pmr::set<Renderer*, BySerial>& members : chunk.Members) copy_set(members);
    };
    copy_set(live_);
    copy_set(loose_);
    copy_placements(placed_);
    copy_chunks(chunks_);
    if (ahead_ == nullptr) return;
    copy_set(ahead_->live);
    copy_set(ahead_->loose);
    copy_placements(ahead_->placed);
    copy_chunks(ahead_->chunks);
  });
}

void SceneDrawing::ReleaseAhead() {
  if (ahead_ == nullptr) return;
  for (Renderer* renderer : ahead_->renderers)
    if (renderer != nullptr) renderer->ahead_ = nullptr;
  ahead_.reset();
}

void SceneDrawing::LeaveAhead(Renderer& renderer) {
  Ahead& ahead = *ahead_;
  const std::uint32_t at = renderer.ahead_entry_;
  renderer.ahead_ = nullptr;
  ahead.renderers[at] = nullptr;
  if (at >= ahead.next) return;
  UnplaceIn(renderer, ahead.chunks, ahead.placed);
  ahead.live.erase(&renderer);
  ahead.loose.erase(&renderer);
}

void SceneDrawing::Remove(Renderer& renderer) {
  if (renderer.arriving_) TakeArriving();
  // The list of those leaving may not keep a renderer that goes sooner.
  if (renderer.leaving_) TakeLeaving();
  if (renderer.drawing_ == this) Drop(renderer);
}

void SceneDrawing::Drop(Renderer& renderer) {
  Unplace(renderer);
  live_.erase(&renderer);
  if (loose_.erase(&renderer) > 0) ForgetLoose();
  renderer.drawing_ = nullptr;
}

void SceneDrawing::Leave(Renderer& renderer) {
  if (renderer.arriving_) TakeArriving();
  if (renderer.drawing_ != this || renderer.leaving_) return;
  renderer.leaving_ = true;
  leaving_.push_back(&renderer);
}

void SceneDrawing::TakeLeaving() {
  if (leaving_.empty()) return;
  // Each renderer in the list is leaving, once: one that comes back or goes sooner takes the list first.
  std::vector<Renderer*> leaving = std::move(leaving_);
  leaving_.clear();
  if (leaving.size() * 8 < live_.size()) {
    for (Renderer* renderer : leaving) {
      renderer->leaving_ = false;
      Drop(*renderer);
    }
    return;
  }
  const auto gone = [](const Renderer* renderer) { return renderer->leaving_; };
  std::erase_if(live_, gone);
  if (std::erase_if(loose_, gone) > 0) ForgetLoose();
  std::erase_if(placed_, [](const auto& entry) { return entry.first->leaving_; });
  for (auto chunk = chunks_.begin(); chunk != chunks_.end();) {
    for (auto& part : chunk->second.Members)
      if (std::erase_if(part, gone) > 0) chunk->second.Dirty = true;
    chunk = chunk->second.Empty() ? chunks_.erase(chunk) : std::next(chunk);
  }
  for (Renderer* renderer : leaving) {
    renderer->leaving_ = false;
    renderer->drawing_ = nullptr;
  }
}

void SceneDrawing::Changed(Renderer& renderer) {
  // One that is arriving is placed as it stands when it joins the others.
  if (renderer.leaving_ || renderer.arriving_) return;
  if (placed_.contains(&renderer)) {
    Unplace(renderer);
    Place(renderer);
  } else if (!Merges(renderer)) {
    ForgetLoose();
  }
}

void SceneDrawing::Moved(Renderer& renderer) {
  if (renderer.drawing_ != this || renderer.leaving_ || renderer.arriving_) return;
  if (Merges(renderer))
    Changed(renderer);
  else if (!loose_changed_)
    loose_entries_[renderer.loose_entry_].Posed = false;
}

void SceneDrawing::ForgetLoose() {
  // Let go at once, so that a renderer's mesh and materials do not outlive it.
  loose_changed_ = true;
  loose_entries_.clear();
  loose_candidates_.clear();
  loose_parts_.clear();
}

void SceneDrawing::TakeLoose() {
  // The meshes are asked whether they changed only when some mesh did.
  const std::uint64_t edits = Mesh::Edits();
  if (!loose_changed_ && edits != loose_mesh_edits_ &&
      std::any_of(loose_entries_.begin(), loose_entries_.end(), [](const LooseEntry& entry) {
        return entry.Geometry != nullptr && entry.Geometry->Revision() != entry.MeshRevision;
      }))
    ForgetLoose();
  loose_mesh_edits_ = edits;
  if (!loose_changed_) return;
  loose_changed_ = false;
  for (Renderer* renderer : loose_) {
    renderer->loose_entry_ = static_cast<std::uint32_t>(loose_entries_.size());
    LooseEntry& entry = loose_entries_.emplace_back();
    entry.Source = renderer;
    entry.Faces = renderer->faces_camera_yaw_;
    if (!renderer->mesh_) continue;
    entry.Geometry = renderer->mesh_.get();
    entry.MeshRevision = renderer->mesh_->Revision();
    entry.First = static_cast<std::uint32_t>(loose_candidates_.size());
    for (std::size_t s = 0; s < renderer->mesh_->SubmeshCount() && s < renderer->materials_.size(); ++s) {
      if (!renderer->materials_[s]) continue;
      // A submesh in parts has a candidate for each part: the draw of a run of parts in view that it begins.
      const auto parts = static_cast<std::uint32_t>(renderer->mesh_->GetSubmesh(s).PartBounds.size());
      for (std::uint32_t part = 0; part < std::max(parts, 1u); ++part) {
        DrawCandidate& candidate = loose_candidates_.emplace_back();
        candidate.Geometry = renderer->mesh_;
        candidate.SubmeshIndex = s;
        candidate.Surface = renderer->materials_[s];
        candidate.SortingOrder = renderer->sorting_order_;
        loose_parts_.push_back({part == 0 ? parts : 0, part, {}});
      }
    }
    entry.Count = static_cast<std::uint32_t>(loose_candidates_.size()) - entry.First;
  }
}

void SceneDrawing::Pose(LooseEntry& entry, float yaw, const Quat& facing) {
  const Node& node = entry.Source->GetNode();
  const Mat4 model = entry.Faces ? TranslationRotationScale(node.Position(), facing, node.LossyScale())
                                 : node.LocalToWorld();
  entry.WorldBounds = entry.Geometry->GetBounds().Transformed(model);
  for (std::uint32_t at = entry.First; at < entry.First + entry.Count; ++at) {
    DrawCandidate& candidate = loose_candidates_[at];
    candidate.Model = model;
    candidate.WorldBounds = entry.WorldBounds;
    const std::vector<Bounds>& parts = entry.Geometry->GetSubmesh(candidate.SubmeshIndex).PartBounds;
    if (!parts.empty()) loose_parts_[at].WorldBounds = parts[loose_parts_[at].Part].Transformed(model);
  }
  entry.Yaw = yaw;
  entry.Posed = true;
}

void SceneDrawing::PlaceIn(Renderer& renderer, std::map<ChunkKey, Chunk>& chunks, Placements& placed) {
  const Vec3 center = renderer.WorldBounds().Center();
  const int z = static_cast<int>(std::floor(center.z / kChunkCells));
  const int chunk_z = z >= 0 ? z / kChunkParts : -((kChunkParts - 1 - z) / kChunkParts);
  const Placement placement{{static_cast<int>(std::floor(center.x / kChunkCells)), chunk_z},
                            z - chunk_z * kChunkParts};
  Chunk& chunk = chunks.try_emplace(placement.Key, &records_).first->second;
  auto& members = chunk.Members[static_cast<std::size_t>(placement.Part)];
  members.insert(members.end(), &renderer);
  chunk.Dirty = true;
  placed[&renderer] = placement;
}

void SceneDrawing::UnplaceIn(Renderer& renderer, std::map<ChunkKey, Chunk>& chunks, Placements& placed) {
  const auto found = placed.find(&renderer);
  if (found == placed.end()) return;
  const auto chunk = chunks.find(found->second.Key);
  chunk->second.Members[static_cast<std::size_t>(found->second.Part)].erase(&renderer);
  chunk->second.Dirty = true;
  if (chunk->second.Empty()) chunks.erase(chunk);
  placed.erase(found);
}

void SceneDrawing::TakeMoved() {
  moved_.clear();
  scene_.TakeChanged(channel_, moved_);
  std::vector<Renderer*> renderers;
  for (Node* node : moved_) {
    renderers.clear();
    node->GetComponents<Renderer>(renderers);
    for (Renderer* renderer : renderers) Moved(*renderer);
  }
}

void SceneDrawing::RebuildChunks() {
  // The members' meshes are asked whether they changed only when some mesh did.
  const std::uint64_t edits = Mesh::Edits();
  const bool edited = edits != mesh_edits_;
  mesh_edits_ = edits;
  for (auto& [key, chunk] : chunks_) {
    if (!chunk.Dirty && edited)
      chunk.Dirty = std::any_of(chunk.Meshes.begin(), chunk.Meshes.end(),
                                [](const auto& entry) { return entry.first->Revision() != entry.second; });
    if (chunk.Dirty) RebuildChunk(chunk);
  }
}

struct SceneDrawing::MergeGroup {
  std::shared_ptr<Material> Surface;
  int SortingOrder = 0;
  std::vector<Vec3> Positions;
  std::vector<Vec2> Uvs;
  std::vector<std::uint32_t> Indexes[2];
  // The first index of each part, and the end, for each topology; the first vertex of each part, and the
  // end.
  std::array<std::uint32_t, kChunkParts + 1> Starts[2]{};
  std::array<std::uint32_t, kChunkParts + 1> Vertices{};

  // Part `part` begins here; `kChunkParts` marks the end.
  void BeginPart(std::size_t part) {
    for (std::size_t kind = 0; kind < 2; ++kind) Starts[kind][part] = SizeOf(Indexes[kind]);
    Vertices[part] = SizeOf(Positions);
  }

  // Only the vertices that the submesh uses, each once, placed by `model`; `remap` is room for the mesh's
  // vertices' new indexes.
  void Append(const Mesh& mesh, std::size_t submesh, const Mat4& model, std::vector<std::uint32_t>& remap) {
    constexpr std::uint32_t kUnmapped = ~std::uint32_t{0};
    const Submesh& source = mesh.GetSubmesh(submesh);
    remap.assign(mesh.Positions().size(), kUnmapped);
    auto& indexes = Indexes[source.Kind == Topology::Triangles ? 0 : 1];
    for (const std::uint32_t index : source.Indexes) {
      if (remap[index] == kUnmapped) {
        remap[index] = SizeOf(Positions);
        Positions.push_back(TransformPoint(model, mesh.Positions()[index]));
        Uvs.push_back(mesh.Uvs().empty() ? Vec2(0.0f) : mesh.Uvs()[index]);
      }
      indexes.push_back(remap[index]);
    }
  }

  // Around each part's vertices, as a mesh of that part alone would be.
  std::array<Bounds, kChunkParts> PartBounds() const {
    std::array<Bounds, kChunkParts> bounds;
    for (std::size_t part = 0; part < kChunkParts; ++part)
      for (std::uint32_t v = Vertices[part]; v < Vertices[part + 1]; ++v) {
        const Vec3& p = Positions[v];
        if (v == Vertices[part])
          bounds[part] = {p, p};
        else
          bounds[part].Encapsulate(p);
      }
    return bounds;
  }

  // One for each topology that it holds.
  std::size_t PieceCount() const {
    std::size_t pieces = 0;
    for (const auto& indexes : Indexes) pieces += indexes.empty() ? 0 : 1;
    return pieces;
  }
};

void SceneDrawing::RebuildChunk(Chunk& chunk) {
  // One merged mesh for each material and sorting order, with one submesh for each topology, part by part:
  // within a part its members in order.
  std::vector<MergeGroup> groups = GatherGroups(chunk);
  // Its occluders hide only while every material of theirs is opaque.
  std::vector<Bounds> occluders;
  for (const auto& part : chunk.Members)
    for (const Renderer* renderer : part) {
      if (!renderer->occluder_ || !renderer->mesh_ ||
          renderer->materials_.size() < renderer->mesh_->SubmeshCount())
        continue;
      const bool opaque = std::ranges::all_of(renderer->materials_, [](const auto& material) {
        return material != nullptr && material->Queue() < kCutOutQueue && !material->Blends();
      });
      if (opaque && QuarterTurns(renderer->GetNode().LocalToWorld()))
        occluders.push_back(renderer->WorldBounds());
    }
  chunk.Sides = MergeOccluderSides(occluders);
  std::size_t pieces = 0;
  for (const MergeGroup& group : groups) pieces += group.PieceCount();
  // The pieces are kept for as long as the chunk is shown, so their room is made for them alone.
  ClearToRoomFor(chunk.Pieces, pieces);
  chunk.WorldBounds = Bounds{};
  for (MergeGroup& group : groups) AddPieces(chunk, group);
  ClearToRoomFor(chunk.Listed, pieces);
  chunk.Listed.assign(pieces, ListedMesh{});
  chunk.Dirty = false;
}

std::vector<SceneDrawing::MergeGroup> SceneDrawing::GatherGroups(Chunk& chunk) {
  std::vector<MergeGroup> groups;
  std::vector<std::uint32_t> remap;
  chunk.Meshes.clear();
  for (std::size_t part = 0; part < chunk.Members.size(); ++part) {
    for (MergeGroup& group : groups) group.BeginPart(part);
    for (Renderer* renderer : chunk.Members[part]) {
      const Mesh* mesh = renderer->mesh_.get();
      if (mesh == nullptr) continue;
      if (chunk.Meshes.empty() || chunk.Meshes.back().first != renderer->mesh_)
        chunk.Meshes.emplace_back(renderer->mesh_, mesh->Revision());
      const Mat4& model = renderer->GetNode().LocalToWorld();
      for (std::size_t s = 0; s < mesh->SubmeshCount() && s < renderer->materials_.size(); ++s) {
        const std::shared_ptr<Material>& surface = renderer->materials_[s];
        if (!surface) continue;
        auto group = std::find_if(groups.begin(), groups.end(), [&](const MergeGroup& g) {
          return g.Surface == surface && g.SortingOrder == renderer->sorting_order_;
        });
        // A group made in a later part begins with its earlier parts empty, at 0.
        if (group == groups.end())
          group = groups.insert(groups.end(), MergeGroup{surface, renderer->sorting_order_});
        group->Append(*mesh, s, model, remap);
      }
    }
  }
  for (MergeGroup& group : groups) group.BeginPart(kChunkParts);
  return groups;
}

void SceneDrawing::AddPieces(Chunk& chunk, MergeGroup& group) {
  const std::array<Bounds, kChunkParts> part_bounds = group.PartBounds();
  auto merged = std::make_shared<Mesh>();
  merged->SetPositions(std::move(group.Positions));
  merged->SetUvs(std::move(group.Uvs));
  for (std::size_t kind = 0; kind < 2; ++kind) {
    if (group.Indexes[kind].empty()) continue;
    const std::size_t index = merged->SubmeshCount();
    merged->SetSubmesh(index, kind == 0 ? Topology::Triangles : Topology::Lines,
                       std::move(group.Indexes[kind]));
    Piece& piece = chunk.Pieces.emplace_back();
    piece.Starts = group.Starts[kind];
    piece.PartBounds = part_bounds;
    piece.WorldBounds = merged->GetBounds();
    for (DrawCandidate& run : piece.Runs) {
      run.Geometry = merged;
      run.SubmeshIndex = index;
      run.Surface = group.Surface;
      run.SortingOrder = group.SortingOrder;
    }
    if (chunk.Pieces.size() == 1)
      chunk.WorldBounds = piece.WorldBounds;
    else
      chunk.WorldBounds.Encapsulate(piece.WorldBounds);
  }
}

bool SceneDrawing::Occlude(const Camera& camera, const std::array<Plane, 6>& planes) {
  const Vec3 eye = camera.GetNode().Position();
  near_sides_.clear();
  for (const auto& [key, chunk] : chunks_) {
    if (chunk.Sides.empty()) continue;
    const Vec3 gap = chunk.WorldBounds.ClosestPoint(eye) - eye;
    if (glm::dot(gap, gap) > kOccluderReach * kOccluderReach) continue;
    for (const OccluderSide& side : chunk.Sides) {
      if (!side.Faces(eye) || side.DistanceSquared(eye) > kOccluderReach * kOccluderReach) continue;
      const std::array<Vec3, 4> corners = side.Corners();
      if (Camera::IntersectsFrustum(planes,
                                    {glm::min(corners[0], corners[2]), glm::max(corners[0], corners[2])}))
        near_sides_.push_back(side);
    }
  }
  if (near_sides_.empty()) return false;
  const Rect pixels = camera.PixelRect();
  occlusion_.Begin(camera.Projection() * camera.WorldToCamera(), {pixels.Width, pixels.Height});
  for (const OccluderSide& side : near_sides_) occlusion_.Add(side.Corners());
  occlusion_.Finish();
  return !occlusion_.Empty();
}

std::uint32_t SceneDrawing::Ordinal(ListedMesh& listed) {
  if (listed.List != lists_) listed = {lists_, listed_meshes_++};
  return listed.Ordinal;
}

std::uint32_t SceneDrawing::Ordinal(const Mesh* mesh, ListedMesh*& listed) {
  if (listed == nullptr) listed = &ordinals_[mesh];
  return Ordinal(*listed);
}

void SceneDrawing::ForgetOrdinals() {
  ordinals_.clear();
  for (LooseEntry& entry : loose_entries_) entry.Listed = nullptr;
}

void SceneDrawing::Collect(const Camera& camera, std::vector<const DrawCandidate*>& out) {
  const std::array<Plane, 6> planes = camera.FrustumPlanes();
  const bool occluded = occluding_ && Occlude(camera, planes);
  CollectChunks(planes, occluded ? &occlusion_ : nullptr, out);
  CollectLoose(camera, planes, out);
  CollectSubmitted(out);
}

void SceneDrawing::CollectChunks(const std::array<Plane, 6>& planes, const OcclusionBuffer* occlusion,
                                 std::vector<const DrawCandidate*>& out) {
  for (auto& [key, chunk] : chunks_) {
    // Each piece lies within the chunk's bounds, and each part within its piece's, so none of a chunk out of
    // view is in view.
    if (chunk.Pieces.empty() || !Camera::IntersectsFrustum(planes, chunk.WorldBounds)) continue;
    for (std::size_t at = 0; at < chunk.Pieces.size(); ++at) {
      Piece& piece = chunk.Pieces[at];
      if (!Camera::IntersectsFrustum(planes, piece.WorldBounds)) continue;
      // A surface drawn with a depth bias may come forward by more than the occlusion's margin, at a steep
      // slope by far more, so only those without any are hidden.
      const OcclusionBuffer* hiding = occlusion != nullptr && piece.Runs[0].Surface->DepthBias() == 0.0f &&
                                              piece.Runs[0].SortingOrder == 0
                                          ? occlusion
                                          : nullptr;
      if (hiding != nullptr && hiding->Hides(piece.WorldBounds)) continue;
      const auto empty = [&](std::size_t part) { return piece.Starts[part] == piece.Starts[part + 1]; };
      std::array<bool, kChunkParts> in_view{};
      for (std::size_t part = 0; part < kChunkParts; ++part)
        in_view[part] = !empty(part) && Camera::IntersectsFrustum(planes, piece.PartBounds[part]) &&
                        (hiding == nullptr || !hiding->Hides(piece.PartBounds[part]));
      const auto seen = [&](std::size_t part) { return in_view[part]; };
      // Each run of parts in view, empty parts within it taken along, is one draw.
      for (std::size_t part = 0; part < kChunkParts;) {
        if (!seen(part)) {
          ++part;
          continue;
        }
        DrawCandidate& run = piece.Runs[part];
        run.WorldBounds = piece.PartBounds[part];
        std::size_t end = part + 1;
        for (; end < kChunkParts && (empty(end) || seen(end)); ++end)
          if (!empty(end)) run.WorldBounds.Encapsulate(piece.PartBounds[end]);
        run.IndexFirst = piece.Starts[part];
        run.IndexCount = piece.Starts[end] - piece.Starts[part];
        run.MeshOrdinal = Ordinal(chunk.Listed[at]);
        run.InView = true;
        out.push_back(&run);
        part = end;
      }
    }
  }
}

void SceneDrawing::CollectLoose(const Camera& camera, const std::array<Plane, 6>& planes,
                                std::vector<const DrawCandidate*>& out) {
  // A renderer that turns to the camera turns to its yaw about its own vertical axis.
  const float yaw = camera.GetNode().EulerAngles().y;
  const Quat facing = AxisRotation(yaw, kUp);
  for (LooseEntry& entry : loose_entries_) {
    if (entry.Geometry == nullptr) continue;
    if (!entry.Posed || (entry.Faces && entry.Yaw != yaw)) Pose(entry, yaw, facing);
    // A mesh out of view still takes its ordinal here, so that the order of those in view stays the same.
    const std::uint32_t ordinal = Ordinal(entry.Geometry, entry.Listed);
    if (!Camera::IntersectsFrustum(planes, entry.WorldBounds)) continue;
    for (std::uint32_t at = entry.First; at < entry.First + entry.Count;) {
      const std::uint32_t parts = loose_parts_[at].Parts;
      if (parts == 0) {
        DrawCandidate& candidate = loose_candidates_[at++];
        candidate.MeshOrdinal = ordinal;
        candidate.InView = true;
        out.push_back(&candidate);
        continue;
      }
      const Submesh& submesh = entry.Geometry->GetSubmesh(loose_candidates_[at].SubmeshIndex);
      const auto start = [&](std::uint32_t part) {
        if (part == 0) return 0u;
        return part == parts ? static_cast<std::uint32_t>(submesh.Indexes.size()) : submesh.Parts[part - 1];
      };
      const auto seen = [&](std::uint32_t part) {
        return Camera::IntersectsFrustum(planes, loose_parts_[at + part].WorldBounds);
      };
      // Each run of parts in view is one draw, so the triangles go out in the submesh's order.
      for (std::uint32_t part = 0; part < parts;) {
        if (!seen(part)) {
          ++part;
          continue;
        }
        DrawCandidate& run = loose_candidates_[at + part];
        run.WorldBounds = loose_parts_[at + part].WorldBounds;
        std::uint32_t end = part + 1;
        for (; end < parts && seen(end); ++end)
          run.WorldBounds.Encapsulate(loose_parts_[at + end].WorldBounds);
        run.IndexFirst = start(part);
        run.IndexCount = start(end) - run.IndexFirst;
        run.MeshOrdinal = ordinal;
        run.InView = true;
        out.push_back(&run);
        part = end;
      }
      at += parts;
    }
  }
}

void SceneDrawing::CollectSubmitted(std::vector<const DrawCandidate*>& out) {
  // A submission is one candidate for all of its matrices.
  batches_.clear();
  for (const Submission& submission : submissions_) {
    DrawCandidate& batch = batches_.emplace_back();
    batch.Geometry = submission.Geometry;
    batch.SubmeshIndex = submission.SubmeshIndex;
    batch.IndexFirst = submission.IndexFirst;
    batch.IndexCount = submission.IndexCount;
    batch.Surface = submission.Surface;
    ListedMesh* listed = nullptr;
    batch.MeshOrdinal = Ordinal(submission.Geometry.get(), listed);
    batch.Instances = std::span(submitted_matrices_).subspan(submission.First, submission.Count);
    batch.InstanceBounds = std::span(submitted_bounds_).subspan(submission.First, submission.Count);
  }
  for (const DrawCandidate& batch : batches_) out.push_back(&batch);
}

const DrawList& SceneDrawing::Build() {
  TakeArriving();
  TakeLeaving();
  TakeMoved();
  RebuildChunks();
  TakeLoose();
  list_.Clear();
  // The ordinals of meshes that are gone stay behind until they outnumber those of a list.
  if (ordinals_.size() > 2 * listed_meshes_ + 1024) ForgetOrdinals();
  ++lists_;
  listed_meshes_ = 0;
  // A camera's sort is kept while the camera is live.
  std::vector<std::pair<std::uint64_t, DrawSorter>> sorters;
  sorters.reserve(scene_.Cameras().size());
  for (const Camera* camera : scene_.Cameras()) {
    const auto kept = std::find_if(sorters_.begin(), sorters_.end(),
                                   [&](const auto& sorter) { return sorter.first == camera->Serial(); });
    DrawSorter& sorter =
        sorters
            .emplace_back(camera->Serial(), kept != sorters_.end() ? std::move(kept->second) : DrawSorter())
            .second;
    candidates_.clear();
    Collect(*camera, candidates_);
    CameraDraw draw;
    draw.Eye = camera;
    draw.PixelRect = camera->PixelRect();
    draw.Clear = camera->ClearColor();
    draw.View = camera->WorldToCamera();
    draw.Projection = camera->Projection();
    draw.EyePosition = camera->GetNode().Position();
    draw.Raster = RasterSize(*camera);
    draw.Items = sorter.Sort(candidates_, camera->FrustumPlanes(), draw.EyePosition, list_.Matrices);
    for (const DrawItem& item : draw.Items) list_.Triangles += item.Triangles;
    list_.DrawCalls += draw.Items.size();
    list_.Cameras.push_back(std::move(draw));
  }
  sorters_ = std::move(sorters);
  // Their room stays; the batches' meshes and materials do not outlive the frame's owners.
  candidates_.clear();
  batches_.clear();
  return list_;
}

void SceneDrawing::BeginPhase(FramePhase phase) {
  // Before the frame frees what was destroyed.
  if (phase == FramePhase::Freeing) TakeLeaving();
  if (phase != FramePhase::Drawing) return;
  // Those that came this frame join the drawing now, whether or not the frame is drawn.
  TakeArriving();
  // What the last interface covered, this frame's holds back; its own interface pass says again.
  const bool covered = std::exchange(covered_, false);
  holding_ = false;
  if (graphics_ == nullptr) return;
  if (!graphics_->Drawing() && !graphics_->Frame().CountUndrawn) return;
  try {
    Build();
  } catch (...) {
    scene_.ReportError(std::current_exception(), "drawing");
    return;
  }
  // The list is built even when held, so that the chunks and sorts go on as on a drawn frame.
  if (covered)
    holding_ = true;
  else
    DrawBuilt();
}

void SceneDrawing::DrawHeld() {
  if (!std::exchange(holding_, false) || covered_) return;
  DrawBuilt();
}

void SceneDrawing::DrawBuilt() {
  const auto report = [this](std::exception_ptr error) { scene_.ReportError(error, "drawing"); };
  try {
    DrawCounters& counters = graphics_->MutableCounters();
    counters.DrawCalls += list_.DrawCalls;
    counters.Triangles += list_.Triangles;
    if (graphics_->Drawing())
      graphics_->Device().DrawScene(list_, globals_, graphics_->Frame().Screen, counters, report);
  } catch (...) {
    report(std::current_exception());
  }
}

void SceneDrawing::EndPhase(FramePhase phase) {
  if (phase != FramePhase::Drawing) return;
  submissions_.clear();
  submitted_matrices_.clear();
  submitted_bounds_.clear();
}

}  // namespace vuldo::engine
