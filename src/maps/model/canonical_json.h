// The canonical JSON of the map model: the text whose SHA-256 identifies a package, its one-line form for
// JSON-lines files, and the digests streamed from the writer without holding the text.
//
// Canonical text: members in field-list order under snake-case names, two spaces of indent, LF line ends,
// one LF at the end, strict escaping (`"` is \u0022, and `& ' + < >`, the grave accent and everything from
// U+007F up are \uXXXX), a whole double as `128`. The historical digest hashes the same text with each LF
// inside it fed as CR LF and one bare LF at the end: older saves recorded digests of that form.
#pragma once

#include <string>
#include <string_view>

#include "base/hash/sha256.h"
#include "base/json/serialize.h"
#include "base/json/sinks.h"
#include "maps/model/package.h"

namespace vuldo {

namespace VuldoNormalizedMapImporterV02 {

inline constexpr const json::WriteOptions& JsonOptions = json::Canonical;
inline constexpr const json::WriteOptions& JsonLineOptions = json::Lines;

template <class T>
std::string SerializeCanonical(const T& value) {
  return json::Write(value, JsonOptions);
}

// One element of a JSON-lines file: the compact form and one LF.
template <class T>
void WriteJsonLine(json::Sink& sink, const T& value) {
  json::WriteTo(sink, value, JsonLineOptions);
}

// Every CR LF made LF, then one LF appended.
std::string NormalizeJson(std::string_view text);

// A package read back from its text: members it lacks keep their defaults, members it does not know are
// passed over, and writing it again gives the same bytes. The text is checked whole, then read a member, and
// for the long lists an element, at a time, so that no tree of the whole document is built. An error names
// the member and element it lies in.
VuldoNormalizedMapPackage ReadPackage(std::string_view text);

}  // namespace VuldoNormalizedMapImporterV02

namespace VuldoCanonicalJsonHashV01 {

// 64 lower-case hex digits of the canonical text's SHA-256, streamed.
template <class T>
std::string ComputeSha256(const T& value) {
  json::Sha256Sink sink;
  json::WriteTo(sink, value, json::Canonical);
  return sink.FinishHexLower();
}

// The same with every LF inside the text hashed as CR LF.
template <class T>
std::string ComputeHistoricalWindowsSha256(const T& value) {
  json::Sha256Sink sink;
  json::WriteTo(sink, value, json::HistoricalDigest);
  return sink.FinishHexLower();
}

}  // namespace VuldoCanonicalJsonHashV01
}  // namespace vuldo
