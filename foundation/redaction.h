#pragma once
// Redaction of secrets before a text is logged, shown in the console or in a
// session window, and the test that finds file paths in a log that leaves the
// machine.
#include <cstddef>
#include <string>
#include <string_view>

// Returns a copy of the text in which JWT-like tokens ("eyJ" and ten or more
// token characters) and the values following the keys token, jwt, bearer,
// password, passwd, secret and t= are replaced by "[redacted]". The keywords
// are found anywhere, also inside longer words (access_token, client_secret);
// "t=" only at the start of a word. A value "Bearer" after a key is kept and
// the value after it redacted.
std::string RedactSecrets(std::string_view text);

// True when a file path (drive, network, home, absolute or relative with a
// backslash) looks to begin at position pos of the text.
bool PathStartsAt(std::string_view text, std::size_t pos);
