// The atlas review window's state and navigation: the development build's map browser over the running
// game. It reads the atlas review index, compares it with the store catalog that lies beside it, filters
// and pages the entries, reads the selected map's package and manifest from the game's map provider, and
// asks the shell to load the chosen level at the chosen arrival. Drawing lies elsewhere; nothing here
// touches the engine.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "maps/providers/runtime_map_product.h"
#include "maps/state/destinations.h"
#include "tools/world_graph/atlas_review_runtime.h"

namespace vuldo {

class IAtlasReview;

class VuldoAtlasReviewControllerV01 {
 public:
  static constexpr std::string_view RuntimeId = "VULDO_ATLAS_REVIEW_CONTROLLER_V01";
  static constexpr std::string_view IndexDirectory = "VuldoAtlasReviewV01";
  static constexpr std::string_view IndexFilename = "VULDO_ATLAS_REVIEW_INDEX_V01.json";
  static constexpr std::int32_t PageSize = 14;

  struct ArrivalChoice {
    std::string ArrivalId;
    // In source units; only for a fallback arrival at a cell.
    std::optional<VuldoMapPositionV01> ExplicitPoint;
    bool operator==(const ArrivalChoice&) const = default;
  };

  // `application_data_path` is the program's own data folder, where the index lies by default.
  VuldoAtlasReviewControllerV01(bool development_gate_open, std::filesystem::path application_data_path);

  // A null shell is an argument-null error for "shell"; the map provider may be absent.
  void Bind(IAtlasReview* shell, std::shared_ptr<const IVuldoRuntimeMapProviderV01> maps);

  // The frame step: F10 toggles, Escape closes an open window. Nothing with the gate closed.
  void HandleKeys(bool f10_pressed, bool escape_pressed);
  void Open();
  void Close();
  // A new session or the shell's end: closes without telling the shell and drops the selection.
  void CloseForSessionBoundary();
  void InitializeIndexForTests(std::string_view index_json, bool compare_with_store);

  bool SelectMap(std::string_view map_id);
  bool LoadSelectedMap();
  // Queries the page when a filter or the page changed.
  void RefreshQuery();
  void ChangePage(std::int32_t step);
  void MoveSelection(std::int32_t step);
  void SelectRandom();
  void SelectNextException();
  void SelectBlockingOrReview();
  void ChangeLevel(std::int32_t step);
  void ChangeArrival(std::int32_t step);
  void ClearFilters();
  void ResetQuery();

  enum class Choice { Province, LocationClass, MapFamily, ValidationDisposition };
  // The choice's next value, wrapping to "no filter" after the last.
  void CycleChoice(Choice choice);
  void CycleExceptionFilter();
  void SetSearch(std::string_view text);

  std::string IndexPathOverride;

  bool IsOpen() const { return is_open_; }
  const std::string& LastStatus() const { return last_status_; }
  bool IndexReady() const { return index_.has_value(); }
  std::int32_t EntryCount() const;
  std::int32_t SelectedExceptionCount() const { return selected_ ? selected_->ExceptionCount : 0; }
  std::string SelectedMapId() const { return selected_ ? selected_->MapId : std::string(); }
  bool DevelopmentGateOpen() const { return gate_open_; }
  std::filesystem::path ResolvedIndexPath() const;

  const std::optional<VuldoAtlasReviewPageV01>& Page() const { return page_; }
  const VuldoAtlasReviewEntryV01* Selected() const { return selected_ ? &*selected_ : nullptr; }
  const VuldoRuntimeMapProductV01* SelectedProduct() const { return product_.get(); }
  const VuldoAtlasReviewQueryV01& Query() const { return query_; }
  const std::vector<std::string>& Choices(Choice choice) const;
  const std::vector<ArrivalChoice>& Arrivals() const { return arrivals_; }
  // What the details pane says of the selection, made once when it is selected; empty without one.
  const std::vector<std::string>& DetailLines() const { return detail_lines_; }
  // The chosen level's id and arrival's id, empty without a selected package or an arrival.
  std::string SelectedLevelId() const;
  std::string SelectedArrivalId() const;
  std::int32_t SelectedLevelIndex() const { return selected_level_index_; }
  std::int32_t SelectedArrivalIndex() const { return selected_arrival_index_; }
  std::uint32_t RandomState() const { return random_state_; }

 private:
  void LoadIndexIfNeeded();
  void CompareWithStore(const VuldoAtlasReviewRuntimeV01::CheckedIndex& index) const;
  void Keep(VuldoAtlasReviewRuntimeV01::CheckedIndex index);
  void Select(const VuldoAtlasReviewEntryV01& entry);
  void RefreshArrivals();
  void MarkDirty(std::int32_t page_index);
  std::string& FilterOf(Choice choice);

  bool gate_open_;
  std::filesystem::path application_data_path_;
  IAtlasReview* shell_ = nullptr;
  std::shared_ptr<const IVuldoRuntimeMapProviderV01> maps_;
  std::optional<VuldoAtlasReviewRuntimeV01::CheckedIndex> index_;
  std::optional<VuldoAtlasReviewPageV01> page_;
  std::optional<VuldoAtlasReviewEntryV01> selected_;
  VuldoRuntimeMapProductPtr product_;
  VuldoAtlasReviewQueryV01 query_;
  std::vector<std::string> provinces_{""};
  std::vector<std::string> location_classes_{""};
  std::vector<std::string> map_families_{""};
  std::vector<std::string> validation_dispositions_{""};
  std::int32_t page_index_ = 0;
  std::int32_t selected_level_index_ = 0;
  std::int32_t selected_arrival_index_ = 0;
  std::vector<ArrivalChoice> arrivals_;
  std::vector<std::string> detail_lines_;
  std::uint32_t random_state_ = 0x41544C41u;
  bool query_dirty_ = true;
  bool is_open_ = false;
  std::string last_status_ = "ATLAS REVIEW NOT OPENED";
};

}  // namespace vuldo
