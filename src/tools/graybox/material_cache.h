// The materials of the graybox scene: one resolver for every cube, chunk mesh and legend cube, with the
// generated flat-colour materials and loaded replacement pictures cached by key and shared. Override colours
// of the settings win by role; an accepted replacement picture shows where its material key has one.
//
// Only PNG pictures decode. Chunk meshes carry no texture coordinates, so `ForChunkMesh` gives the variant
// of a material that maps its picture by world position.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "engine/render/material.h"
#include "engine/render/shader.h"
#include "tools/graybox/graybox_settings.h"

namespace vuldo {

class VuldoGrayboxMaterialCache {
 public:
  VuldoGrayboxMaterialCache(const engine::ShaderLibrary& shaders, const VuldoGrayboxSettings& settings);

  // The replacement path of each material key (`replacementPathByMaterialKey`).
  void SetReplacementPaths(std::map<std::string, std::string> paths) {
    replacement_paths_ = std::move(paths);
  }
  const std::map<std::string, std::string>& ReplacementPaths() const { return replacement_paths_; }

  std::shared_ptr<engine::Material> ResolveMaterial(const std::optional<std::string>& key,
                                                    std::string_view role,
                                                    const std::optional<std::string>& mode);
  std::shared_ptr<engine::Material> ResolveGeneratedMaterial(const std::string& cache_key,
                                                             std::string_view name,
                                                             const VuldoGrayboxColor& color);
  // A new material showing the picture at `path`, white over it. Unreadable: invalid operation "Could not
  // read replacement texture '<file>' (<error>).", undecodable: "Could not decode replacement texture
  // '<file>'.".
  std::shared_ptr<engine::Material> CreateReplacementMaterial(std::string_view name,
                                                              const VuldoGrayboxColor& fallback,
                                                              std::string_view path);
  // The material under `cache_key`, made by `make` on first use.
  std::shared_ptr<engine::Material> Cached(const std::string& cache_key,
                                           const std::function<std::shared_ptr<engine::Material>()>& make);
  std::shared_ptr<engine::Material> ForChunkMesh(const std::shared_ptr<engine::Material>& material);

  // Empties both caches and the replacement paths.
  void ClearGeneratedMaterials();
  std::size_t MaterialCount() const { return materials_.size(); }
  std::size_t TextureCount() const { return textures_.size(); }

 private:
  std::shared_ptr<engine::Material> CreateFallbackMaterial(std::string_view name,
                                                           const VuldoGrayboxColor& color);
  // The cached material that shows the accepted replacement picture of `key`.
  std::shared_ptr<engine::Material> ResolveReplacementMaterial(const std::string& key,
                                                               const std::string& role,
                                                               const std::string& path);
  std::shared_ptr<engine::Texture> LoadReplacementTexture(std::string_view path,
                                                          std::string_view material_name);

  const engine::ShaderLibrary& shaders_;
  const VuldoGrayboxSettings& settings_;
  std::map<std::string, std::shared_ptr<engine::Material>> materials_;
  std::map<std::string, std::shared_ptr<engine::Texture>> textures_;
  std::map<std::uint64_t, std::shared_ptr<engine::Material>> chunk_variants_;
  std::map<std::string, std::string> replacement_paths_;
};

}  // namespace vuldo
