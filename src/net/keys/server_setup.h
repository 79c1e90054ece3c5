#pragma once

#include <optional>
#include <string>

#include "net/keys/nkey.h"

namespace homeward::net {

// The files of a server set's credentials, as `homeward-referee --setup DIR` makes them:
// the operator, the game's account with a signing key, the system account, the referee's and
// the lobby's creds, and the include file that puts the server in operator mode with a memory
// resolver. Every seed and creds file is mode 0600; nothing is overwritten.
inline constexpr const char* kAccountsConf = "accounts.conf";
inline constexpr const char* kRefereeCreds = "referee.creds";
inline constexpr const char* kLobbyCreds = "lobby.creds";
inline constexpr const char* kSigningSeed = "account_signing.nk";
inline constexpr const char* kAccountPublic = "account.pub";

// "" when the folder holds a fresh set, else what went wrong (a set already there included).
[[nodiscard]] std::string SetUpServerFiles(const std::string& dir);

// A file's whole text; nothing when it cannot be read.
[[nodiscard]] std::optional<std::string> ReadTextFile(const std::string& path);
// Writes a new file with the given mode; false when it exists or cannot be written.
[[nodiscard]] bool WriteNewFile(const std::string& path, const std::string& text, int mode);

}  // namespace homeward::net
