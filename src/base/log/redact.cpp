/*
 * Replaces secrets in free text with `RedactedText`, leaving the rest byte for byte.
 * `RedactSecrets` scans once and asks `SecretAt` at each position; only a colon, an equals sign or
 * a space can reveal a secret. From there the helpers look back for a key and forward for its
 * value, or for the password in a URL.
 */
#include "base/log/redact.h"

#include <algorithm>
#include <array>
#include <cstddef>

#include "base/text/case.h"

namespace vuldo {
namespace {

// Matched against the end of a key without regard to case, so DB_PASSWORD and X-Api-Key count but
// token_count does not. Separators are not normalised, hence the several spellings.
constexpr std::array<std::string_view, 16> SecretKeySuffixes = {
    "password",   "passwd",      "passphrase",    "secret",     "token",      "apikey",
    "api_key",    "api-key",     "accesskey",     "access_key", "privatekey", "private_key",
    "credential", "credentials", "authorization", "cookie",
};

struct Span {
  std::size_t Begin;
  std::size_t End;

  bool IsEmpty() const { return End <= Begin; }
};

bool IsKeyChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-' ||
         c == '.';
}

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// Characters such as / and = do not end a value, so in token=ab/c== all of ab/c== is taken.
bool EndsBareValue(char c) {
  return IsBlank(c) || c == '\n' || c == '\r' || c == '"' || c == '\'' || c == ',' || c == ';' || c == '&' ||
         c == ')' || c == ']' || c == '}';
}

bool IsSecretKey(std::string_view key) {
  return std::any_of(SecretKeySuffixes.begin(), SecretKeySuffixes.end(),
                     [key](std::string_view suffix) { return EndsWithIgnoreCase(key, suffix); });
}

std::size_t BareValueEnd(std::string_view text, std::size_t at) {
  while (at < text.size() && !EndsBareValue(text[at])) ++at;
  return at;
}

// The identifier that ends at `end`.
std::string_view WordBefore(std::string_view text, std::size_t end) {
  std::size_t begin = end;
  while (begin > 0 && IsKeyChar(text[begin - 1])) --begin;
  return text.substr(begin, end - begin);
}

// The key before a separator at `at`: an identifier, perhaps quoted, perhaps followed by blanks.
std::string_view KeyBefore(std::string_view text, std::size_t at) {
  std::size_t end = at;
  while (end > 0 && IsBlank(text[end - 1])) --end;
  if (end > 0 && (text[end - 1] == '"' || text[end - 1] == '\'')) --end;
  return WordBefore(text, end);
}

// The value after a separator at `at`.
Span ValueAfter(std::string_view text, std::size_t at) {
  std::size_t begin = at + 1;
  while (begin < text.size() && IsBlank(text[begin])) ++begin;
  if (begin < text.size() && (text[begin] == '"' || text[begin] == '\'')) {
    const char quote = text[begin++];
    std::size_t end = begin;
    while (end < text.size() && text[end] != quote) end += text[end] == '\\' ? 2 : 1;
    return {begin, std::min(end, text.size())};
  }
  // A value redacted before stays as it is, so that redacting twice changes nothing.
  if (text.substr(begin, RedactedText.size()) == RedactedText) return {begin, begin + RedactedText.size()};
  std::size_t end = BareValueEnd(text, begin);
  const std::string_view word = text.substr(begin, end - begin);
  // The scheme word is followed by the credential, so in "Authorization: Bearer abc" the span
  // covers both words.
  if ((EqualsIgnoreCase(word, "bearer") || EqualsIgnoreCase(word, "basic")) && end < text.size() &&
      IsBlank(text[end])) {
    end = BareValueEnd(text, end + 1);
  }
  return {begin, end};
}

// The password of a URL whose "://" is at `at`, or an empty span.
Span UrlPassword(std::string_view text, std::size_t at) {
  std::size_t colon = std::string_view::npos;
  for (std::size_t i = at + 3; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '@') return colon == std::string_view::npos ? Span{i, i} : Span{colon + 1, i};
    if (c == '/' || c == '?' || c == '#' || EndsBareValue(c)) break;
    if (c == ':' && colon == std::string_view::npos) colon = i;
  }
  return {at, at};
}

Span SecretAt(std::string_view text, std::size_t i) {
  switch (text[i]) {
    case ':':
      if (text.substr(i, 3) == "://") return UrlPassword(text, i);
      [[fallthrough]];
    case '=':
      return IsSecretKey(KeyBefore(text, i)) ? ValueAfter(text, i) : Span{i, i};
    case ' ':
      // Catches a bearer token with no key before it; "basic" counts only after a secret key.
      if (EqualsIgnoreCase(WordBefore(text, i), "bearer")) return {i + 1, BareValueEnd(text, i + 1)};
      return {i, i};
    default:
      return {i, i};
  }
}

}  // namespace

std::string RedactSecrets(std::string_view text) {
  std::string out;
  std::size_t copied = 0;  // the text before this is in `out`
  for (std::size_t i = 0; i < text.size(); ++i) {
    const Span secret = SecretAt(text, i);
    if (secret.IsEmpty()) continue;
    out.append(text, copied, secret.Begin - copied);
    out += RedactedText;
    copied = secret.End;
    // The loop's increment then lands on the first character after the secret, so the secret
    // itself is not scanned.
    i = secret.End - 1;
  }
  // A span that is not empty ends past 0, so 0 means that nothing was found.
  if (copied == 0) return std::string(text);
  out.append(text, copied);
  return out;
}

}  // namespace vuldo
