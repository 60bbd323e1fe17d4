// The content context: the process-wide state of the content side, in one object that can be replaced.
//
// It holds the release profile handed in at activation, the direct source runtime, the content roots, the
// boot guard, the loaded routing indexes, the on-demand cache's in-process locks and the two producers that
// modules further down set. The static names of those parts (`VuldoDirectSourceRuntimeV01::Active` and the
// like) forward to the current context. Activation makes a new context and installs it; a test or the release
// builder may make several and install one at a time. Modules further down keep their own process-wide state
// in typed slots, without this module knowing their types.
//
// Work handed to another thread takes its context along (`InContext`): it runs against the context that
// handed it over, which stays alive until the work ends, even when a later activation installs another.
#pragma once

#include <memory>
#include <mutex>
#include <typeindex>
#include <unordered_map>
#include <utility>

#include "content/ondemand/producers.h"
#include "content/runtime/content_roots.h"
#include "content/runtime/direct_source_runtime.h"
#include "source/release_profile.h"

namespace vuldo {

class VuldoBootGuard;
class VuldoRoutingIndexes;
class VuldoCacheLocks;

class VuldoContentContext {
 public:
  explicit VuldoContentContext(ReleaseProfile profile = {});
  ~VuldoContentContext();
  VuldoContentContext(const VuldoContentContext&) = delete;
  VuldoContentContext& operator=(const VuldoContentContext&) = delete;

  // The context of this thread's scope, if any; else the installed one, an empty one with an empty profile
  // until something is installed.
  static VuldoContentContext& Current();
  static std::shared_ptr<VuldoContentContext> CurrentShared();
  // Makes `context` current and returns the one it replaces.
  static std::shared_ptr<VuldoContentContext> Install(std::shared_ptr<VuldoContentContext> context);

  const ReleaseProfile& Profile() const { return profile_; }
  VuldoSourceRuntime& SourceRuntime() { return source_runtime_; }
  VuldoContentRoots& Roots() { return roots_; }
  VuldoBootGuard& BootGuard() { return *boot_guard_; }
  VuldoRoutingIndexes& RoutingIndexes() { return *routing_indexes_; }
  VuldoCacheLocks& Locks() { return *locks_; }

  // Invalid operation "DIRECT_CONTENT_VISUAL_MATERIALIZER_NOT_SET" or
  // "DIRECT_CONTENT_DOCUMENT_PRODUCER_NOT_SET" until set.
  std::shared_ptr<IVuldoVisualMaterializer> VisualMaterializer() const;
  std::shared_ptr<IVuldoDocumentProducer> DocumentProducer() const;
  void SetVisualMaterializer(std::shared_ptr<IVuldoVisualMaterializer> materializer);
  void SetDocumentProducer(std::shared_ptr<IVuldoDocumentProducer> producer);

  // The slot of type T, made on first use. T is default-constructible and guards its own state.
  template <class T>
  T& Slot() {
    const std::lock_guard lock(slots_sync_);
    auto& slot = slots_[std::type_index(typeid(T))];
    if (!slot) slot = std::make_shared<T>();
    return *std::static_pointer_cast<T>(slot);
  }

 private:
  ReleaseProfile profile_;
  VuldoSourceRuntime source_runtime_;
  VuldoContentRoots roots_;
  std::unique_ptr<VuldoBootGuard> boot_guard_;
  std::unique_ptr<VuldoRoutingIndexes> routing_indexes_;
  std::unique_ptr<VuldoCacheLocks> locks_;
  mutable std::mutex producers_sync_;
  std::shared_ptr<IVuldoVisualMaterializer> visual_materializer_;
  std::shared_ptr<IVuldoDocumentProducer> document_producer_;
  std::mutex slots_sync_;
  std::unordered_map<std::type_index, std::shared_ptr<void>> slots_;
};

// Makes `context` current on this thread while the scope lasts, whatever is installed meanwhile, and keeps
// it alive. Scopes nest.
class VuldoContentContextScope {
 public:
  explicit VuldoContentContextScope(std::shared_ptr<VuldoContentContext> context);
  ~VuldoContentContextScope();
  VuldoContentContextScope(const VuldoContentContextScope&) = delete;
  VuldoContentContextScope& operator=(const VuldoContentContextScope&) = delete;

 private:
  std::shared_ptr<VuldoContentContext> previous_;
};

// `operation`, to be run on another thread against the context current here and now.
template <class F>
auto InContext(F operation) {
  return [context = VuldoContentContext::CurrentShared(),
          operation = std::move(operation)](auto&&... arguments) mutable {
    const VuldoContentContextScope scope(context);
    return operation(std::forward<decltype(arguments)>(arguments)...);
  };
}

}  // namespace vuldo
