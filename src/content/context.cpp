/*
 * Decides which content context a caller works with and hands out the producers registered in it.
 * A context scoped to the thread comes first; otherwise the process-wide one is used and is
 * created on first demand. One mutex guards the process-wide slot, and each context guards its
 * producers with its own. A producer must be set before it is requested, or the request fails.
 */
#include "content/context.h"

#include "base/error.h"
#include "content/ondemand/cache_locks.h"
#include "content/ondemand/routing_index.h"
#include "content/service/boot_guard.h"

namespace vuldo {
namespace {

std::mutex& CurrentSync() {
  static std::mutex sync;
  return sync;
}

// Read or replace the slot only while holding `CurrentSync()`.
std::shared_ptr<VuldoContentContext>& CurrentSlot() {
  static std::shared_ptr<VuldoContentContext> current;
  return current;
}

// The context of the innermost scope on this thread.
thread_local std::shared_ptr<VuldoContentContext> scoped;

}  // namespace

// The guard and the indexes receive `*this` before construction has ended, so their constructors
// can rely only on members declared before them.
VuldoContentContext::VuldoContentContext(ReleaseProfile profile)
    : profile_(std::move(profile)),
      boot_guard_(std::make_unique<VuldoBootGuard>(*this)),
      routing_indexes_(std::make_unique<VuldoRoutingIndexes>(*this)),
      locks_(std::make_unique<VuldoCacheLocks>()) {}

// Defined here because destroying the `unique_ptr` members needs their complete types.
VuldoContentContext::~VuldoContentContext() = default;

std::shared_ptr<VuldoContentContext> VuldoContentContext::CurrentShared() {
  // Needs no lock, since `scoped` belongs to this thread alone.
  if (scoped) return scoped;
  const std::lock_guard lock(CurrentSync());
  auto& current = CurrentSlot();
  if (!current) current = std::make_shared<VuldoContentContext>();
  return current;
}

// The reference does not keep the context alive; hold `CurrentShared()` where it may be replaced
// meanwhile.
VuldoContentContext& VuldoContentContext::Current() { return *CurrentShared(); }

// Returns the previous context so that the caller can restore it. After installing null, the next
// unscoped `CurrentShared` creates a new one.
std::shared_ptr<VuldoContentContext> VuldoContentContext::Install(
    std::shared_ptr<VuldoContentContext> context) {
  const std::lock_guard lock(CurrentSync());
  return std::exchange(CurrentSlot(), std::move(context));
}

// Scopes nest and must end in reverse order on the thread that opened them. A null context falls
// back to the process-wide one.
VuldoContentContextScope::VuldoContentContextScope(std::shared_ptr<VuldoContentContext> context)
    : previous_(std::exchange(scoped, std::move(context))) {}

VuldoContentContextScope::~VuldoContentContextScope() { scoped = std::move(previous_); }

// Returns shared ownership, so a materializer replaced meanwhile lives on until its users finish.
std::shared_ptr<IVuldoVisualMaterializer> VuldoContentContext::VisualMaterializer() const {
  const std::lock_guard lock(producers_sync_);
  RequireOperation(visual_materializer_ != nullptr, "DIRECT_CONTENT_VISUAL_MATERIALIZER_NOT_SET");
  return visual_materializer_;
}

std::shared_ptr<IVuldoDocumentProducer> VuldoContentContext::DocumentProducer() const {
  const std::lock_guard lock(producers_sync_);
  RequireOperation(document_producer_ != nullptr, "DIRECT_CONTENT_DOCUMENT_PRODUCER_NOT_SET");
  return document_producer_;
}

// Setting null makes the getter fail again.
void VuldoContentContext::SetVisualMaterializer(std::shared_ptr<IVuldoVisualMaterializer> materializer) {
  const std::lock_guard lock(producers_sync_);
  visual_materializer_ = std::move(materializer);
}

void VuldoContentContext::SetDocumentProducer(std::shared_ptr<IVuldoDocumentProducer> producer) {
  const std::lock_guard lock(producers_sync_);
  document_producer_ = std::move(producer);
}

}  // namespace vuldo
