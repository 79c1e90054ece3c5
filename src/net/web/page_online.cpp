/*
 * Turns the page's C functions into C++ values. Strings from the page go through Taken, which
 * copies the text, frees the page's buffer and makes a null pointer an empty optional.
 * FindOnlineServer goes on to parse its text as JSON and gives a result only when both parts are
 * filled.
 */
#include "net/web/page_online.h"

#include <cstdlib>
#include <memory>
#include <nlohmann/json.hpp>

extern "C" {
// Defined in tools/web/online_library.js. Strings handed back are allocated with malloc.
char* homeward_online_server();
char* homeward_online_take_join();
char* homeward_online_join_link(const char* code);
int homeward_online_share(const char* link, const char* title);
}

namespace homeward::net::page {

namespace {

std::optional<std::string> Taken(char* text) {
  if (text == nullptr) return std::nullopt;
  // Owns the buffer before the copy is made, so it is freed even if the string's allocation
  // throws.
  std::unique_ptr<char, decltype(&std::free)> owned(text, &std::free);
  return std::string(owned.get());
}

}  // namespace

std::optional<OnlineServer> FindOnlineServer() {
  const std::optional<std::string> text = Taken(homeward_online_server());
  if (!text) return std::nullopt;
  // With exceptions off, malformed text yields a discarded value, which the object test refuses
  // too.
  const nlohmann::json found = nlohmann::json::parse(*text, nullptr, false);
  if (!found.is_object()) return std::nullopt;
  OnlineServer server;
  server.servers = found.value("servers", std::vector<std::string>());
  server.lobby = found.value("lobby", "");
  if (server.servers.empty() || server.lobby.empty()) return std::nullopt;
  return server;
}

std::optional<std::string> TakeJoinCode() {
  return Taken(homeward_online_take_join());
}

std::string JoinLink(std::string_view code) {
  return Taken(homeward_online_join_link(std::string(code).c_str())).value_or("");
}

Shared ShareLink(std::string_view link, std::string_view title) {
  // The copies add the terminating zero a string_view may lack, and live until the call returns.
  switch (homeward_online_share(std::string(link).c_str(), std::string(title).c_str())) {
    case 1:
      return Shared::Sheet;
    case 2:
      return Shared::Copied;
    default:
      return Shared::NotCopied;
  }
}

}  // namespace homeward::net::page
