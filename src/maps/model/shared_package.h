// A normalized map package held by several owners at once (a wilderness window, the product made from it,
// the scene built from that): shared and never copied. It reads like the package itself, and two compare
// by the package they hold, so a record that holds one keeps its value semantics.
#pragma once

#include <memory>
#include <utility>

#include "maps/model/package.h"

namespace vuldo {

class VuldoSharedMapPackage {
 public:
  VuldoSharedMapPackage() = default;
  // Takes over a package built in place.
  VuldoSharedMapPackage(VuldoNormalizedMapPackage package)  // NOLINT(google-explicit-constructor)
      : package_(std::make_shared<VuldoNormalizedMapPackage>(std::move(package))), own_(true) {}
  explicit VuldoSharedMapPackage(std::shared_ptr<const VuldoNormalizedMapPackage> package)
      : package_(std::move(package)) {}

  // The package; an empty one before any was given.
  const VuldoNormalizedMapPackage& Get() const { return package_ ? *package_ : Empty(); }
  const VuldoNormalizedMapPackage& operator*() const { return Get(); }
  const VuldoNormalizedMapPackage* operator->() const { return &Get(); }
  operator const VuldoNormalizedMapPackage&() const { return Get(); }  // NOLINT(google-explicit-constructor)

  // A further owner of the same package; an empty package of its own before any was given.
  std::shared_ptr<const VuldoNormalizedMapPackage> Shared() const {
    return package_ ? package_ : std::make_shared<const VuldoNormalizedMapPackage>();
  }

  // The package to change in place: copied first unless this holder made it and nobody else shares it, so
  // no other owner ever sees the change.
  VuldoNormalizedMapPackage& Edit() {
    if (!own_ || package_.use_count() != 1) {
      package_ = std::make_shared<VuldoNormalizedMapPackage>(Get());
      own_ = true;
    }
    // The package was made here, not const, and is held by this holder alone.
    return const_cast<VuldoNormalizedMapPackage&>(*package_);
  }

  friend bool operator==(const VuldoSharedMapPackage& a, const VuldoSharedMapPackage& b) {
    return a.package_ == b.package_ || a.Get() == b.Get();
  }

 private:
  static const VuldoNormalizedMapPackage& Empty() {
    static const VuldoNormalizedMapPackage empty;
    return empty;
  }

  std::shared_ptr<const VuldoNormalizedMapPackage> package_;
  // Whether `package_` was made by this holder (and so is not const).
  bool own_ = false;
};

}  // namespace vuldo
