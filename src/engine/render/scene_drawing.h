// The drawing of one scene: its renderers, merged chunks, submitted draws and global values.
//
// Made on first request by `Scene::System<SceneDrawing>()`, usually when the first renderer becomes live. In
// the scene's drawing phase it builds the frame's draw list when its graphics draws the frame (or counts an
// undrawn one), and hands the list to the GL half. Without graphics it builds nothing.
//
// An interface that hides the whole world under opaque pixels says so (`CoverWorld`) in its interface pass.
// The next frame then builds its list as ever but holds it back; its interface pass draws it before the
// interface (`DrawHeld`) unless it covers the world again. The frame that a covering screen leaves thus
// shows the world as it stands, and a covered frame issues none of the world's draws.
//
// Unmoving renderers are merged by material and sorting order into chunks of 16 × 64 cells of world x and z;
// a chunk whose member changed is rebuilt once, in the next drawing phase. A chunk's merged mesh lies in four
// parts of 16 × 16 cells along z, each culled on its own; the parts in view next to each other draw as one
// range of it. The triangles are drawn in the same order as with a chunk for each part. `SetMerging(false)`
// draws them one by one, for comparison; the picture is the same. The renderers drawn one by one keep their
// candidates from frame to frame, posed again when they move, or when they turn to a camera that turned; each
// camera keeps its sort, done again only when what it sorts changed (`DrawSorter`). A renderer drawn one by
// one culls each part of a submesh in parts (`Submesh::Parts`) on its own, and draws the parts in view next
// to each other as one range, in the submesh's order. A chunk's part wholly behind the opaque sides of the
// occluders near a camera is left out for that camera (`occlusion.h`), unless drawn with a depth bias; the
// picture is the same. A chunk joins its occluders' sides when it is merged. An error of drawing, such
// as a shader that does not compile, goes to the scene's error sink, and the frame goes on.
//
// A map built out of sight, under a node not active in the hierarchy, may be taken ahead (`PrepareAhead`):
// its renderers are placed in sets of their own, and their chunks merged, a slice at a time. Nothing of it is
// drawn until its renderers become live. When they all do, the drawing takes those sets and chunks over as
// they stand, instead of placing and merging them in that frame. A renderer changed or moved meanwhile joins
// as any other does, and its chunk is merged again, as is the chunk of one destroyed. If some of them stay
// hidden, all of them join as others do.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <memory_resource>
#include <optional>
#include <set>
#include <span>
#include <unordered_map>
#include <vector>

#include "base/memory/renewable_pool.h"
#include "engine/render/draw_list.h"
#include "engine/render/global_values.h"
#include "engine/render/occlusion.h"
#include "engine/scene/scene.h"

namespace vuldo::engine {

class Camera;
class Graphics;
class Renderer;

inline constexpr int kChunkCells = 16;
inline constexpr int kChunkParts = 4;
inline constexpr std::size_t kMaxSubmittedMatrices = 1023;

class SceneDrawing : public SceneSystem {
 public:
  explicit SceneDrawing(Scene& scene);
  ~SceneDrawing() override;

  void SetGraphics(Graphics* graphics) { graphics_ = graphics; }
  GlobalValues& Globals() { return globals_; }
  const GlobalValues& Globals() const { return globals_; }

  bool Merging() const { return merging_; }
  void SetMerging(bool merging);

  // Draws `camera` at the screen's size, shrinks the picture to `size` (or the screen's, where smaller) and
  // scales it up again, both with point sampling; nullopt draws straight to the screen.
  void SetRasterSize(const Camera& camera, std::optional<ScreenSize> size);
  std::optional<ScreenSize> RasterSize(const Camera& camera) const;

  // Draws `submesh` of `mesh` with `material` once for each of up to 1,023 matrices, in this frame only.
  // `bounds`, when given, are the mesh's bounds under each matrix (`Bounds::Transformed`), which a caller
  // that culled the matrices has made already.
  void Submit(std::shared_ptr<Mesh> mesh, std::size_t submesh, std::shared_ptr<Material> material,
              std::span<const Mat4> matrices, std::span<const Bounds> bounds = {});
  // As above, `count` indexes of the submesh from `first` on, under each matrix; `bounds` are the range's.
  void Submit(std::shared_ptr<Mesh> mesh, std::size_t submesh, std::uint32_t first, std::uint32_t count,
              std::shared_ptr<Material> material, std::span<const Mat4> matrices,
              std::span<const Bounds> bounds);

  // Builds the draw list of the live cameras now; the drawing phase calls it.
  const DrawList& Build();
  // This frame's interface hides every pixel of the world.
  void CoverWorld() { covered_ = true; }
  // The list that the drawing phase held back, drawn and counted now, unless this frame's interface covers
  // the world again; the interface pass calls it before drawing the interface.
  void DrawHeld();
  // Whether this frame's drawing phase held its list back.
  bool Holding() const { return holding_; }
  const DrawList& LastList() const { return list_; }

  // Takes ahead the renderers below `root`, which is not active in the hierarchy: those that its showing
  // would make live. Each call places more of them, and then merges their chunks where frames build lists,
  // while `more_time` answers yes after each slice; true while more remains. One root at a time: another
  // lets the last go.
  bool PrepareAhead(Node& root, const std::function<bool()>& more_time);
  // Lets go what was taken ahead below `root`, if anything.
  void ReleaseAhead(const Node& root);
  // Copies the renderers' records into a fresh pool when theirs keeps much more room than they fill and they
  // are few, so that the room taken while two maps were live at once goes back. Their order and contents stay
  // as they are.
  void RenewRecords();
  // The bytes that the renderers' records took from the heap, for tests.
  std::size_t RecordsTaken() const { return records_.Taken(); }
  // The renderers taken ahead, and their chunks merged, for tests.
  std::size_t AheadCount() const;
  std::size_t AheadMergedCount() const;
  // The renderers enabled since the last draw that wait to join it together, for tests.
  std::size_t ArrivingCount() const { return arriving_.size(); }
  // The merged chunks, the pieces they hold and the pieces they have room for, for tests and counters.
  std::size_t ChunkCount();
  std::size_t ChunkPieceCount();
  std::size_t ChunkPieceRoom();

  void BeginPhase(FramePhase phase) override;
  void EndPhase(FramePhase phase) override;

  // Whether the chunks' parts hidden behind the occluders near each camera are left out; on by default.
  // The picture is the same either way.
  bool Occluding() const { return occluding_; }
  void SetOccluding(bool occluding) { occluding_ = occluding; }

 private:
  // Counts the built list and, on a drawn frame, hands it to the GL half.
  void DrawBuilt();

  friend class Renderer;

  struct ChunkKey {
    int X = 0;
    int Z = 0;
    auto operator<=>(const ChunkKey&) const = default;
  };
  struct BySerial {
    bool operator()(const Renderer* a, const Renderer* b) const;
  };
  // A mesh's ordinal in the list that last met it: the first met in a list is 0, and so on.
  struct ListedMesh {
    std::uint64_t List = 0;
    std::uint32_t Ordinal = 0;
  };
  // Where a merged renderer lies: its chunk, and the part of it along z.
  struct Placement {
    ChunkKey Key;
    int Part = 0;
  };
  // A submesh of one of a chunk's merged meshes, its indexes part by part.
  struct Piece {
    // The first index of each part, and the end.
    std::array<std::uint32_t, kChunkParts + 1> Starts{};
    // Around each part's vertices.
    std::array<Bounds, kChunkParts> PartBounds;
    // Around every part.
    Bounds WorldBounds;
    // The draw of a run of parts in view, by the part that begins it.
    std::array<DrawCandidate, kChunkParts> Runs;
  };
  static_assert(kChunkParts == 4, "a chunk makes a set of members for each of its parts");
  struct Chunk {
    explicit Chunk(std::pmr::memory_resource* records)
        : Members{std::pmr::set<Renderer*, BySerial>(records), std::pmr::set<Renderer*, BySerial>(records),
                  std::pmr::set<Renderer*, BySerial>(records), std::pmr::set<Renderer*, BySerial>(records)} {}
    bool Empty() const;
    // By part.
    std::array<std::pmr::set<Renderer*, BySerial>, kChunkParts> Members;
    std::vector<Piece> Pieces;
    // Around every piece: a chunk out of view has none in view.
    Bounds WorldBounds;
    // Each piece's ordinal: a piece's mesh is its own, drawn by nothing else, so it needs no entry in
    // `ordinals_`.
    std::vector<ListedMesh> Listed;
    // The revision of each member's mesh when the pieces were built, so that a mesh changed in place also
    // rebuilds them.
    std::vector<std::pair<std::shared_ptr<const Mesh>, std::uint64_t>> Meshes;
    // The sides of its occluders, joined within the chunk.
    std::vector<OccluderSide> Sides;
    bool Dirty = true;
  };
  // One of a chunk's merged meshes in the making: the vertices and indexes of one material and sorting order.
  struct MergeGroup;
  // A submitted batch, drawn as one candidate: its matrices and their bounds lie in `submitted_matrices_` and
  // `submitted_bounds_` from `First` on.
  struct Submission {
    std::shared_ptr<Mesh> Geometry;
    std::size_t SubmeshIndex = 0;
    std::shared_ptr<Material> Surface;
    std::size_t First = 0;
    std::size_t Count = 0;
    // The submesh's range, as in `DrawCandidate`.
    std::uint32_t IndexFirst = 0;
    std::uint32_t IndexCount = 0;
  };
  // The loose renderers' candidates, kept from list to list in the renderers' order: a renderer's pose and
  // bounds are made again when its node moves or, for one that turns to the camera, when the camera's yaw is
  // another; all of them when a loose renderer comes, goes or changes, or one of their meshes changes.
  struct LooseEntry {
    Renderer* Source = nullptr;
    const Mesh* Geometry = nullptr;
    std::uint64_t MeshRevision = 0;
    // Its mesh's entry in `ordinals_`, once met.
    ListedMesh* Listed = nullptr;
    // Its candidates in `loose_candidates_`, one for each submesh with a material, or for each of its parts.
    std::uint32_t First = 0;
    std::uint32_t Count = 0;
    Bounds WorldBounds;
    // The yaw that the pose turns to, for a renderer that turns to the camera.
    float Yaw = 0.0f;
    bool Faces = false;
    bool Posed = false;
  };

  // A renderer that was enabled: it joins the others before the next draw, with all that came since the
  // last, in one pass over them (a map that is shown).
  void Add(Renderer& renderer);
  void TakeArriving();
  // The renderers taken ahead, taken over from `arriving` when they all came; the others stay there.
  void TakeAhead(std::vector<Renderer*>& arriving);
  void ReleaseAhead();
  // A renderer taken ahead that changed: it joins as others do.
  void LeaveAhead(Renderer& renderer);
  void Remove(Renderer& renderer);
  // A renderer that was disabled: it leaves with the others before the next draw, or before any of them is
  // freed, all at once when they are many (a map that is hidden), which is cheaper than one at a time.
  void Leave(Renderer& renderer);
  void TakeLeaving();
  void Drop(Renderer& renderer);
  void Changed(Renderer& renderer);
  // Its node moved.
  void Moved(Renderer& renderer);
  bool Merges(const Renderer& renderer) const;
  using Placements = std::pmr::unordered_map<const Renderer*, Placement>;
  void Place(Renderer& renderer) { PlaceIn(renderer, chunks_, placed_); }
  void Unplace(Renderer& renderer) { UnplaceIn(renderer, chunks_, placed_); }
  void PlaceIn(Renderer& renderer, std::map<ChunkKey, Chunk>& chunks, Placements& placed);
  static void UnplaceIn(Renderer& renderer, std::map<ChunkKey, Chunk>& chunks, Placements& placed);
  void TakeMoved();
  void RebuildChunks();
  void RebuildChunk(Chunk& chunk);
  // The members' submeshes, part by part, in their groups; notes the members' meshes and their revisions.
  static std::vector<MergeGroup> GatherGroups(Chunk& chunk);
  // The group's merged mesh, with a piece of the chunk for each topology in it; takes the group's vertices.
  static void AddPieces(Chunk& chunk, MergeGroup& group);
  // The candidates of `camera` in view: the chunks' runs of parts, the loose renderers', the submitted
  // batches.
  void Collect(const Camera& camera, std::vector<const DrawCandidate*>& out);
  // Fills `occlusion_` with the chunks' occluder sides that face the eye of `camera` near it, in its view;
  // false when there are none.
  bool Occlude(const Camera& camera, const std::array<Plane, 6>& planes);
  // `occlusion`, when given, hides the parts wholly behind its occluders.
  void CollectChunks(const std::array<Plane, 6>& planes, const OcclusionBuffer* occlusion,
                     std::vector<const DrawCandidate*>& out);
  void CollectLoose(const Camera& camera, const std::array<Plane, 6>& planes,
                    std::vector<const DrawCandidate*>& out);
  void CollectSubmitted(std::vector<const DrawCandidate*>& out);
  // The ordinal in this list of the mesh that `listed` stands for.
  std::uint32_t Ordinal(ListedMesh& listed);
  // The ordinal of `mesh` in this list; `listed` keeps its entry in `ordinals_`, found once.
  std::uint32_t Ordinal(const Mesh* mesh, ListedMesh*& listed);
  void ForgetOrdinals();
  // Lets the loose entries go, to be made again for the next list.
  void ForgetLoose();
  void TakeLoose();
  void Pose(LooseEntry& entry, float yaw, const Quat& facing);

  Scene& scene_;
  Graphics* graphics_ = nullptr;
  GlobalValues globals_;
  bool merging_ = true;
  // Told by the last interface pass, and by this frame's once it covers the world again.
  bool covered_ = false;
  // The drawing phase built this frame's list and held it back.
  bool holding_ = false;
  WatchChannel channel_;
  // The records of each renderer below (a few small ones each) come from a pool of their own: a map that is
  // hidden gives back tens of thousands of them at once, which the heap would take apart and merge again.
  RenewablePool records_;
  std::pmr::set<Renderer*, BySerial> live_{&records_};
  // Enabled since the last draw, in the order they came; not yet in the sets below.
  std::vector<Renderer*> arriving_;
  // The live renderers that are drawn one by one: not merged into a chunk.
  std::pmr::set<Renderer*, BySerial> loose_{&records_};
  std::map<ChunkKey, Chunk> chunks_;
  Placements placed_{&records_};
  std::unordered_map<std::uint64_t, ScreenSize> raster_sizes_;
  std::vector<Submission> submissions_;
  // The frame's submitted matrices and their bounds, kept for their room.
  std::vector<Mat4> submitted_matrices_;
  std::vector<Bounds> submitted_bounds_;
  // Each mesh's ordinal, kept from list to list, so that a frame does not make and free an entry for each
  // mesh. Its entries stay where they are until it is cleared.
  std::unordered_map<const Mesh*, ListedMesh> ordinals_;
  std::uint64_t lists_ = 0;
  std::uint32_t listed_meshes_ = 0;
  std::vector<Node*> moved_;
  // `Mesh::Edits` when the chunks last checked their meshes.
  std::uint64_t mesh_edits_ = 0;
  // A loose candidate's part of its submesh, for a submesh drawn in parts.
  struct LoosePart {
    // The parts of its submesh, for the candidate of its first part; else 0.
    std::uint32_t Parts = 0;
    std::uint32_t Part = 0;
    Bounds WorldBounds;
  };
  std::vector<LooseEntry> loose_entries_;
  std::vector<DrawCandidate> loose_candidates_;
  // One for each of `loose_candidates_`.
  std::vector<LoosePart> loose_parts_;
  bool loose_changed_ = true;
  // `Mesh::Edits` when the loose entries last checked their meshes.
  std::uint64_t loose_mesh_edits_ = 0;
  // The candidates of the camera being listed, and its submitted batches, kept for their room.
  std::vector<const DrawCandidate*> candidates_;
  std::vector<DrawCandidate> batches_;
  // Each live camera's sort, by the camera's serial number.
  std::vector<std::pair<std::uint64_t, DrawSorter>> sorters_;
  std::vector<Renderer*> leaving_;
  DrawList list_;
  bool occluding_ = true;
  // Room for the sides near the eye, and the buffer they are drawn into.
  std::vector<OccluderSide> near_sides_;
  OcclusionBuffer occlusion_;

  // The renderers of a map taken ahead, in sets of their own as the drawing's would hold them.
  struct Ahead {
    explicit Ahead(std::pmr::memory_resource* records) : live(records), loose(records), placed(records) {}
    // The serial number of the node below which they lie.
    std::uint64_t root = 0;
    // In the sets' order, null where one left; those before `next` are placed, each at its pose then.
    std::vector<Renderer*> renderers;
    std::vector<Mat4> poses;
    std::size_t next = 0;
    bool gathered = false;
    // The chunks from this one on are still to be merged, unless all are; none for all.
    std::optional<ChunkKey> merge_from;
    bool merged = false;
    std::pmr::set<Renderer*, BySerial> live;
    std::pmr::set<Renderer*, BySerial> loose;
    std::map<ChunkKey, Chunk> chunks;
    Placements placed;
  };
  void GatherAhead(Node& root);
  // Places up to `count` more of the renderers taken ahead.
  void PlaceAhead(std::size_t count);
  std::unique_ptr<Ahead> ahead_;
};

}  // namespace vuldo::engine
