// Keeps secrets out of logs and diagnostics.
//
// `RedactSecrets` replaces with "[REDACTED]":
// - the value after a key that names a secret, written `key=value`, `key: value` or `"key": "value"`. A key
//   names a secret when, ignoring case, it ends with password, passwd, passphrase, secret, token, apikey,
//   api_key, api-key, accesskey, access_key, privatekey, private_key, credential, credentials, authorization
//   or cookie. A value of the form "Bearer x" or "Basic x" loses both words;
// - the word after the word "Bearer", anywhere;
// - the password of a URL's user part (`scheme://user:password@host`).
// A bare value ends at white space, a quote, a comma, a semicolon, an ampersand or a closing bracket; a
// quoted one at its closing quote. Everything else is kept byte for byte.
#pragma once

#include <string>
#include <string_view>

namespace vuldo {

inline constexpr std::string_view RedactedText = "[REDACTED]";

std::string RedactSecrets(std::string_view text);

}  // namespace vuldo
