#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace homeward::net {

// A user's creds as the server's tools write them: the JWT and the nkey seed between their
// markers. The seed is a secret: the text is kept in files of mode 0600 and never logged.
struct Creds {
  std::string jwt;
  std::string seed;
};

[[nodiscard]] std::string FormatCreds(const Creds& creds);
// Both parts of creds text; nothing when either marker pair is missing or empty.
[[nodiscard]] std::optional<Creds> ParseCreds(std::string_view text);

}  // namespace homeward::net
