// The map product that the map presentation and the population presentation work on.
//
// The exact visual groups hold the active product in the identity form that they check; this wrapper is the
// one place that makes that form from a map product, for the loader, the release tool and the tests.
#pragma once

#include <memory>

namespace vuldo {

struct VuldoRuntimeMapProductV01;

namespace VuldoActiveMapProductV01 {

// Makes `product` the active map product. Argument error "product" for none; invalid data
// "EXACT_VISUAL_MAP_PRODUCT_IDENTITY_MISMATCH" for a product whose identities disagree, and the earlier
// product stays active.
void ActivateMapProduct(const std::shared_ptr<const VuldoRuntimeMapProductV01>& product);

}  // namespace VuldoActiveMapProductV01
}  // namespace vuldo
