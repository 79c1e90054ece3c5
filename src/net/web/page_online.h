#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace homeward::net::page {

// What the page around the browser build knows of online rooms (tools/web/online_pre.js and
// online_library.js, which a program that calls these links).

// Where the rooms are: the servers' WebSocket URLs and the lobby's creds text, from online.json
// beside the page or from the file that `?online=URL` names; nothing when the page has none.
struct OnlineServer {
  std::vector<std::string> servers;
  std::string lobby;
};
[[nodiscard]] std::optional<OnlineServer> FindOnlineServer();

// The code of a `#join=CODE` link the page was opened with, or that was opened into it since;
// once.
[[nodiscard]] std::optional<std::string> TakeJoinCode();

// The link that opens this page, on its server, on the join screen with `code`.
[[nodiscard]] std::string JoinLink(std::string_view code);

// Offers `link` through the browser's share sheet where it has one, else copies it. The game
// shows the link whatever became of it. Called on the frame of the player's tap, whose gesture
// the browser asks for.
enum class Shared : std::uint8_t { Sheet, Copied, NotCopied };
Shared ShareLink(std::string_view link, std::string_view title);

}  // namespace homeward::net::page
