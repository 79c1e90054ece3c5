#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "net/room_client.h"

namespace homeward {

class PreferenceStore;

// Online rooms in the preference store: where the servers are (settings), and the room this
// device is in, kept so that a restarted game comes back to it. The room's keys are written
// together and deleted together, when its match ends or the player leaves it. The device's seed
// is a secret: it stays in the player's own store and is never traced, dumped or shown.

// Settings: the nats:// URLs (one or more, comma-separated), the lobby's creds text, and the
// page's address that a room's link starts with (empty: no link, only the code).
inline constexpr std::string_view kOnlineServerKey = "onlineServer";
inline constexpr std::string_view kOnlineLobbyKey = "onlineLobby";
inline constexpr std::string_view kOnlineWebKey = "onlineWeb";

inline constexpr std::string_view kOnlineRoomKey = "onlineRoom";
inline constexpr std::string_view kOnlineDeviceKey = "onlineDevice";
inline constexpr std::string_view kOnlineSeatsKey = "onlineSeats";
inline constexpr std::string_view kOnlineJwtKey = "onlineJwt";
inline constexpr std::string_view kOnlineSeedKey = "onlineSeed";
inline constexpr std::string_view kOnlineLastEventKey = "onlineLastEvent";

// The servers of the setting, one URL each; none when unset.
[[nodiscard]] std::vector<std::string> StoredServers(const PreferenceStore& prefs);
[[nodiscard]] std::string StoredLobbyCreds(const PreferenceStore& prefs);
// The link to a room as a friend opens it: the page's address and "#join=CODE"; empty without
// a page's address.
[[nodiscard]] std::string RoomLink(const PreferenceStore& prefs, std::string_view code);

// What the settings of an online configuration file hold (JSON with "nats", "lobby" and, when
// the page is served, "web"); nothing with a reason when the text is no such file.
struct OnlineSettings {
  std::string servers;
  std::string lobby;
  std::string web;
};
[[nodiscard]] std::optional<OnlineSettings> ReadOnlineConfig(std::string_view text,
                                                             std::string& problem);
void StoreOnlineSettings(PreferenceStore& prefs, const OnlineSettings& settings);

// The room kept in the store, whole; nothing when none is, or when what is kept does not read.
[[nodiscard]] std::optional<net::RoomMemory> StoredRoom(const PreferenceStore& prefs);
void StoreRoom(PreferenceStore& prefs, const net::RoomMemory& memory);
void DeleteStoredRoom(PreferenceStore& prefs);

// Brings the store in line with what the room client keeps, when it changed since `written`
// (the client's memory revision a screen wrote last).
void KeepRoomMemory(PreferenceStore& prefs, const net::RoomClient& room, std::uint64_t& written);

}  // namespace homeward
