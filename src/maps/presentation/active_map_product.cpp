/*
 * Gathers the identities that a map product, its package and its manifest each state into one
 * record, and hands it to the exact visual groups to be checked and made active.
 */
#include "maps/presentation/active_map_product.h"

#include "base/error.h"
#include "maps/providers/runtime_map_product.h"
#include "visuals/exact_groups.h"

namespace vuldo::VuldoActiveMapProductV01 {

void ActivateMapProduct(const std::shared_ptr<const VuldoRuntimeMapProductV01>& product) {
  // Must come first, since the lines below read through the pointer.
  RequireArgument(product != nullptr, "product");
  VuldoExactVisualMapProductV01 exact;
  exact.Product = product;
  exact.SchemaId = product->Schema;
  exact.SourceSessionIdentity = product->SourceSessionIdentity;
  exact.PackageSha256 = product->PackageSha256;
  exact.MapId = product->MapId;
  exact.MapFamily = product->MapFamily;
  // Package and manifest values stay in fields of their own beside the product's, so a
  // disagreement is still visible to the check.
  exact.PackageMapId = product->Package->Identity.MapId;
  exact.PackageMapFamily = product->Package->Identity.MapFamily;
  exact.ManifestMapId = product->Manifest.MapId;
  exact.ManifestMapFamily = product->Manifest.MapFamily;
  exact.ManifestEmbedsRawClassicPayload = product->Manifest.RawOriginalPayloadEmbedded;
  VuldoExactVisualContentProviderV01::ActivateMapProduct(exact);
}

}  // namespace vuldo::VuldoActiveMapProductV01
