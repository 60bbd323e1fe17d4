/*
 * Computes SHA-256 through OpenSSL's EVP interface, with one algorithm object shared by all
 * callers. Whole buffers go through the one-shot `EVP_Digest`, while files and piecewise input go
 * through a `Sha256Hasher`, which owns an OpenSSL context behind `State`. The hex forms only
 * format the digests these produce.
 */
#include "base/hash/sha256.h"

#include <openssl/evp.h>

#include <new>
#include <utility>

#include "base/error.h"
#include "base/files/input_file.h"
#include "base/io/byte_text.h"
#include "base/text/hex.h"

namespace vuldo {
namespace {

// Fetched once: an implicit fetch on every start would look the algorithm up again each time. Only a broken
// configuration of the crypto library can lack it.
const EVP_MD* FetchAlgorithm() {
  // A static local is initialised once even when threads race for it. A null result is kept too,
  // so a failed fetch is not tried again.
  static const EVP_MD* const algorithm = EVP_MD_fetch(nullptr, "SHA256", nullptr);
  return algorithm;
}

// Reports a missing algorithm when a digest is asked for. `FetchedAtStart` calls `FetchAlgorithm`
// instead, because an exception during static initialisation would end the program.
const EVP_MD* Algorithm() {
  const EVP_MD* const algorithm = FetchAlgorithm();
  RequireOperation(algorithm != nullptr, "SHA256_UNAVAILABLE");
  return algorithm;
}

// Fetched as the program starts, on the main thread: the crypto library sets itself up on the first fetch,
// and the error state of the thread that does so outlives it when that thread is a worker that ends.
[[maybe_unused]] const EVP_MD* const FetchedAtStart = FetchAlgorithm();

std::string Upper(const Sha256Digest& digest) { return ToHex(digest, LetterCase::Upper); }
std::string Lower(const Sha256Digest& digest) { return ToHex(digest, LetterCase::Lower); }

}  // namespace

// Sole owner of the OpenSSL context. Copying is deleted because two copies would free the same
// context.
struct Sha256Hasher::State {
  EVP_MD_CTX* Context = nullptr;

  State() : Context(EVP_MD_CTX_new()) {
    if (Context == nullptr) throw std::bad_alloc();
    if (EVP_DigestInit_ex(Context, Algorithm(), nullptr) != 1) {
      // A destructor does not run for an object whose constructor throws, so the context is freed
      // here.
      EVP_MD_CTX_free(Context);
      throw std::bad_alloc();
    }
  }
  ~State() { EVP_MD_CTX_free(Context); }
  State(const State&) = delete;
  State& operator=(const State&) = delete;
};

Sha256Hasher::Sha256Hasher() : state_(std::make_unique<State>()) {}
// Defaulted here and not in the header, because `unique_ptr` can destroy a `State` only where that
// type is complete.
Sha256Hasher::~Sha256Hasher() = default;
Sha256Hasher::Sha256Hasher(Sha256Hasher&&) noexcept = default;
Sha256Hasher& Sha256Hasher::operator=(Sha256Hasher&&) noexcept = default;

void Sha256Hasher::Update(std::span<const std::uint8_t> bytes) {
  // Moving from a hasher leaves `state_` null; it can be used again only after another hasher is
  // assigned to it.
  RequireOperation(state_ != nullptr, "SHA256_HASHER_MOVED");
  // An empty span may carry a null pointer, and adds nothing to the digest.
  if (!bytes.empty()) EVP_DigestUpdate(state_->Context, bytes.data(), bytes.size());
}

void Sha256Hasher::Update(std::string_view text) { Update(AsBytes(text)); }

Sha256Digest Sha256Hasher::Finish() {
  RequireOperation(state_ != nullptr, "SHA256_HASHER_MOVED");
  Sha256Digest digest;
  unsigned int length = 0;
  EVP_DigestFinal_ex(state_->Context, digest.data(), &length);
  // A finalised context takes no more data until it is initialised again.
  EVP_DigestInit_ex(state_->Context, Algorithm(), nullptr);
  return digest;
}

std::string Sha256Hasher::FinishHex() { return Upper(Finish()); }
std::string Sha256Hasher::FinishHexLower() { return Lower(Finish()); }

Sha256Digest Sha256(std::span<const std::uint8_t> bytes) {
  Sha256Digest digest;
  unsigned int length = 0;
  if (EVP_Digest(bytes.data(), bytes.size(), digest.data(), &length, Algorithm(), nullptr) != 1) {
    throw std::bad_alloc();
  }
  return digest;
}

Sha256Digest Sha256(std::string_view text) { return Sha256(AsBytes(text)); }

Sha256Digest Sha256File(const std::filesystem::path& path) {
  InputFile file(path);
  Sha256Hasher hasher;
  std::uint8_t buffer[65536];
  // Each pass hashes just the `count` bytes read, since the rest of the buffer may hold older
  // data. A count of 0 ends the loop.
  for (std::size_t count; (count = file.Read(buffer)) > 0;) hasher.Update(std::span(buffer, count));
  return hasher.Finish();
}

std::string Sha256Hex(std::span<const std::uint8_t> bytes) { return Upper(Sha256(bytes)); }
std::string Sha256Hex(std::string_view text) { return Upper(Sha256(text)); }
std::string Sha256HexLower(std::span<const std::uint8_t> bytes) { return Lower(Sha256(bytes)); }
std::string Sha256HexLower(std::string_view text) { return Lower(Sha256(text)); }

std::string Sha256FileHex(const std::filesystem::path& path) { return Upper(Sha256File(path)); }
std::string Sha256FileHexLower(const std::filesystem::path& path) { return Lower(Sha256File(path)); }

bool IsLowerHexSha256(std::string_view text) { return IsLowerHex(text, 64); }

bool IsHexSha256(std::string_view text) {
  if (text.size() != 64) return false;
  for (const char c : text) {
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'))) return false;
  }
  return true;
}

}  // namespace vuldo
