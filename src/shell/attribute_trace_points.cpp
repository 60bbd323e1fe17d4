/*
 * Turns the states handed over at a trace point into one numbered event and passes it to the bound
 * sink with an identity built from its state hashes. Binding comes first; until then recording
 * returns at once.
 */
#include "shell/attribute_trace_points.h"

#include <utility>

#include "base/hash/sha256.h"

namespace vuldo {

// Rebinding keeps the sequence running. A sink needs a non-null clock, which is read at each
// event.
void AttributeTracePoints::Bind(std::string build_identity, std::shared_ptr<const WallClock> clock,
                                Sink sink) {
  build_identity_ = std::move(build_identity);
  clock_ = std::move(clock);
  sink_ = std::move(sink);
}

void AttributeTracePoints::Record(std::string_view event_id, std::string_view source_owner,
                                  std::string_view source_method, const Sources& sources) {
  if (!sink_) return;
  // The number is taken before the capture, so a capture that throws leaves a gap.
  const VuldoAttributeTraceEventV01 event = VuldoAttributeTransactionTraceV01::Capture(
      event_id, ++sequence_, clock_->Now(), build_identity_, source_owner, source_method, sources.Choice,
      sources.Candidate, sources.Canonical, sources.Pending, sources.RemainingPool, sources.Shown,
      sources.TransactionId);
  const std::string states =
      Sha256HexLower(event.CreationCandidateStateHash + "|" + event.CanonicalRpgStateHash + "|" +
                     event.PendingLevelUpBaselineHash + "|" + event.RendererViewModelSourceHash);
  sink_(event, event.TransactionId + "|" + states);
}

}  // namespace vuldo
