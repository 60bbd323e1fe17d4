// The in-process document producer: given a producer id and an asset key, it tells whether a compiler here
// builds that document and builds its canonical bytes.
//
// The content request path asks it for every JSON document that the visual routing index names with an
// in-process producer, and compares the bytes with the index's pins. The router itself builds the world
// location registry from CITYDATA.65; the other documents come from the compiler that owns them. It checks
// that the player's files are unchanged before and after each build, keeps no cache of its own, and works on
// the current content context unless given one.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/json/options.h"
#include "base/json/value.h"
#include "compilers/compiled_document.h"
#include "content/ondemand/producers.h"

namespace vuldo {

class VuldoContentContext;

class VuldoInProcessRegistryContentProviderV01 final : public IVuldoDocumentProducer {
 public:
  static constexpr std::string_view WorldLocationKey =
      "GameStart/ClassicOriginal/Resources/VuldoClassicUI/VULDO_WORLD_LOCATION_REGISTRY_V02.json";

  // The writer settings of the canonical form: indented, relaxed escapes, members as the tree holds them.
  static constexpr json::WriteOptions PrettyJson = json::MinimalTree;

  // Pure: it reads no file and checks no session.
  bool Supports(std::string_view producer_id, std::string_view asset_key) const override;
  // On the current context.
  std::vector<std::uint8_t> BuildCanonicalAsset(std::string_view producer_id,
                                                std::string_view asset_key) const override;

  // Invalid operation "IN_PROCESS_REGISTRY_ROUTE_UNSUPPORTED:" + the normalised producer id + ":" + key.
  static VuldoBytes BuildCanonicalAsset(VuldoContentContext& context, std::string_view producer_id,
                                        std::string_view asset_key);

  // CITYDATA.65 of the active session, checked against the profile
  // ("WORLD_LOCATION_SOURCE_IDENTITY_MISMATCH") before it is decoded.
  static VuldoBytes BuildWorldLocationRegistry(VuldoContentContext& context);
  // Pure: the registry decoded from the inputs' CITYDATA.65, under the digest that the inputs give for it.
  static VuldoCompilerOutput BuildWorldLocations(const VuldoCompilerInputs& inputs);

  // Every key served here, with its producer id and the classic files that its build reads.
  static std::vector<VuldoCompilerKey> Keys();

  // A copy of the tree with every object's members in ordinal name order. Scalars are copied as values, not
  // through their text, so the copy cannot fail.
  static json::Value SortCanonicalTree(const json::Value& node);
  // Indented, members as the tree holds them, only the characters below U+0020 escaped, LF line ends and one
  // LF at the end.
  static VuldoBytes CanonicalPretty(const json::Value& node);
};

}  // namespace vuldo
