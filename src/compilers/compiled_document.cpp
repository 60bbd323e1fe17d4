/*
 * Looks up the inputs of a build, collects its documents together with their measurements, and
 * checks bytes against a pinned row.
 */
#include "compilers/compiled_document.h"

#include <utility>

#include "base/error.h"
#include "base/hash/sha256.h"

namespace vuldo {

const VuldoBytes& VuldoCompilerInputs::File(std::string_view name) const {
  const auto found = Files.find(std::string(name));
  // A name mapped to a null pointer counts as missing, so the dereference below is valid.
  RequireData(found != Files.end() && found->second != nullptr, "COMPILER_INPUT_MISSING:{}", name);
  return *found->second;
}

void VuldoCompilerOutput::Add(std::string key, VuldoBytes bytes) {
  // The row must be measured first, because the next statement moves the key and the bytes away.
  Measured.push_back(ReleaseProfileDocument{
      .Key = key, .Length = static_cast<std::int64_t>(bytes.size()), .Sha256 = Sha256HexLower(bytes)});
  Documents.push_back(VuldoCompiledDocument{.Key = std::move(key), .Bytes = std::move(bytes)});
}

const VuldoCompiledDocument* VuldoCompilerOutput::Find(std::string_view key) const {
  for (const VuldoCompiledDocument& document : Documents)
    if (document.Key == key) return &document;
  return nullptr;
}

void RequireMeasuredDocument(const ReleaseProfileDocument* pinned, std::span<const std::uint8_t> bytes,
                             std::string_view owner) {
  // The null test here also covers the digest check below, and a wrong length fails before any
  // hashing.
  RequireData(pinned != nullptr && pinned->Length == static_cast<std::int64_t>(bytes.size()),
              "{}_LENGTH_MISMATCH:{}", owner, bytes.size());
  const std::string digest = Sha256HexLower(bytes);
  RequireData(pinned->Sha256 == digest, "{}_SHA256_MISMATCH:{}", owner, digest);
}

}  // namespace vuldo
