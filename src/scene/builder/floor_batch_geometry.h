// The geometry of batched wilderness floors, free of the engine: the top square of each floor and the step
// faces toward lower neighbours as quads in map space, grouped by (material, weather binding), each triangle
// remembering the cell that owns it.
//
// A group's key is the material's identity number and the weather binding id; group i becomes submesh i.
// Quads are wound so that they face away from their cell (tops face up), and each gets the whole texture.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "source/coordinate_bridge.h"

namespace vuldo {

using MapScenePoint = std::array<float, 3>;

struct BatchedFloorMaterialGroup {
  // The identity number of the group's material.
  std::uint64_t MaterialKey = 0;
  // Empty for groups without weather.
  std::string WeatherBindingId;
  std::vector<std::uint32_t> Triangles;
  // One a triangle, in triangle order.
  std::vector<VuldoCoordinateBridgeCellV01> TriangleCells;
};

class BatchedFloorMeshBuilder {
 public:
  VuldoCoordinateBridgeCellV01 CurrentCell;
  std::vector<BatchedFloorMaterialGroup> Groups;
  std::vector<MapScenePoint> Vertices;
  std::vector<std::array<float, 2>> Uvs;

  // The group of (material, weather binding), made on first use.
  std::size_t RequireMaterial(std::uint64_t material_key, std::string_view weather_binding_id);
  void AddTop(std::size_t group, float x, float top, float z);
  // Facing "NegativeX", "PositiveX", "NegativeZ" or "PositiveZ"; argument out of range "facing" otherwise.
  void AddSide(std::size_t group, float x, float z, float bottom, float top, std::string_view facing);
  void AddQuad(std::size_t group, MapScenePoint a, MapScenePoint b, MapScenePoint c, MapScenePoint d);

 private:
  std::map<std::string, std::size_t, std::less<>> group_by_key_;
};

}  // namespace vuldo
