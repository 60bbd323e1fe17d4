/*
 * Gathers a map's lock, target and trigger records level by level, then tallies the triggers by
 * the kind of text and sound they refer to. Extract drives the shared level walk with two
 * callbacks that work on one result vector: a level head appends an entry, and the tags that
 * follow fill the last entry. Analyze takes those entries together with the INF metadata and reads
 * no map bytes itself.
 */
#include "source/maps/mif_interaction_reader.h"

#include <algorithm>

#include "base/error.h"
#include "base/io/byte_order.h"
#include "source/maps/mif_walk.h"

namespace vuldo {
namespace {

// Only the upper bound is tested, so the offset must not be negative; the callers here start from
// a tag's offset plus 6 and count upward.
std::uint8_t ByteAt(std::span<const std::uint8_t> bytes, std::int64_t offset) {
  Require(offset < static_cast<std::int64_t>(bytes.size()), ErrorKind::IndexOutOfRange,
          "A MIF interaction record at offset {} runs past the end of the file.", offset);
  return bytes[static_cast<std::size_t>(offset)];
}

// The cast reads the byte as two's complement: 0x7F gives 127 and 0xFF gives -1.
std::int32_t SignedByteAt(std::span<const std::uint8_t> bytes, std::int64_t offset) {
  return static_cast<std::int8_t>(ByteAt(bytes, offset));
}

bool Contains(const std::vector<std::int32_t>& ids, std::int32_t id) {
  return std::find(ids.begin(), ids.end(), id) != ids.end();
}

}  // namespace

std::vector<MifInteractionMetadata> MifInteractionExtractor::Extract(std::span<const std::uint8_t> bytes) {
  Require(bytes.size() >= 6, ErrorKind::IndexOutOfRange,
          "The MIF header size field needs 6 bytes; the file has {}.", bytes.size());
  std::vector<MifInteractionMetadata> levels;
  MifWalk::Visitor visitor;
  // The walk calls this before the tags of the level, which is what makes levels.back() in the tag
  // callback valid and the right level.
  visitor.BeginLevel = [&](const MifWalk::LevelHead& head) { levels.push_back({.LevelIndex = head.Index}); };
  visitor.Tag = [&](const MifWalk::LevelHead&, const MifWalk::TagHead& tag) {
    MifInteractionMetadata& level = levels.back();
    // A tag's data follows its 6-byte head, a 4-byte name and a 2-byte size.
    const std::int64_t data = tag.Offset + 6;
    const std::int64_t size = tag.Size;
    if (tag.Name == "LOCK") {
      // The condition tests the last byte of a record, so a partial one is never read: with size
      // 7, records start at 0 and 3, and at 6 the test 6 + 2 < 7 fails. The bound is the tag's
      // size, not the file's, so ByteAt still has to check each byte.
      for (std::int64_t at = data; at - data + 2 < size; at += 3) {
        level.Locks.push_back({ByteAt(bytes, at), ByteAt(bytes, at + 1), ByteAt(bytes, at + 2)});
      }
    } else if (tag.Name == "TARG") {
      for (std::int64_t at = data; at - data + 1 < size; at += 2) {
        level.Targets.push_back({ByteAt(bytes, at), ByteAt(bytes, at + 1)});
      }
    } else if (tag.Name == "TRIG") {
      for (std::int64_t at = data; at - data + 3 < size; at += 4) {
        // Only the two indexes are signed; X and Y stay 0 to 255.
        level.Triggers.push_back({ByteAt(bytes, at), ByteAt(bytes, at + 1), SignedByteAt(bytes, at + 2),
                                  SignedByteAt(bytes, at + 3)});
      }
    }
  };
  // Levels collected before a format fault are still returned.
  MifWalk::WalkLevels(bytes, LoadLittleEndian<std::uint16_t>(bytes, 4), visitor);
  return levels;
}

std::vector<MifTriggerBindingSummaryMetadata> MifTriggerBindingAnalyzer::Analyze(
    const std::vector<MifInteractionMetadata>& interactions, const std::vector<InfMetadata>& info_metadata) {
  // Static, so that the references below have a lasting empty list to bind to when there is no
  // INF.
  static const std::vector<std::int32_t> kNone;
  const InfMetadata* inf = info_metadata.empty() ? nullptr : &info_metadata.front();
  const std::vector<std::int32_t>& keys = inf ? inf->KeyTextIds : kNone;
  const std::vector<std::int32_t>& riddles = inf ? inf->RiddleTextIds : kNone;
  const std::vector<std::int32_t>& lore = inf ? inf->LoreTextIds : kNone;

  std::vector<MifTriggerBindingSummaryMetadata> summaries;
  summaries.reserve(interactions.size());
  for (const MifInteractionMetadata& level : interactions) {
    MifTriggerBindingSummaryMetadata summary{
        .LevelIndex = level.LevelIndex, .TriggerCount = static_cast<std::int32_t>(level.Triggers.size())};
    for (const MifTriggerRecordMetadata& trigger : level.Triggers) {
      if (trigger.TextIndex >= 0) {
        ++summary.TextTriggerCount;
        // The order sets the precedence: an id listed both as key and riddle counts as key only.
        // Each text trigger lands in exactly one branch, so the four counts add up to
        // TextTriggerCount.
        if (Contains(keys, trigger.TextIndex)) {
          ++summary.KeyTextTriggerCount;
        } else if (Contains(riddles, trigger.TextIndex)) {
          ++summary.RiddleTextTriggerCount;
        } else if (Contains(lore, trigger.TextIndex)) {
          ++summary.LoreTextTriggerCount;
        } else {
          ++summary.UnknownTextTriggerCount;
        }
      }
      // Independent of the text test, so a trigger with both indexes set counts on both sides.
      if (trigger.SoundIndex >= 0) {
        ++summary.SoundTriggerCount;
        if (inf && inf->SoundFilenames.contains(trigger.SoundIndex)) {
          ++summary.KnownSoundTriggerCount;
        } else {
          ++summary.UnknownSoundTriggerCount;
        }
      }
    }
    summaries.push_back(summary);
  }
  return summaries;
}

}  // namespace vuldo
