/*
 * Keeps two groups of online values in the preference store: the settings and the room. Settings
 * come in as JSON through ReadOnlineConfig, are written by StoreOnlineSettings and are read back
 * by StoredServers, StoredLobbyCreds and RoomLink. The room's six keys form one record, which
 * StoredRoom gives back whole or not at all. KeepRoomMemory drives that record from the room
 * client's revision, choosing between deleting it, moving its last event on and writing it anew.
 */
#include "persistence/online_keys.h"

#include <nlohmann/json.hpp>

#include "net/room_code.h"
#include "net/subject.h"
#include "platform/store/preference_store.h"

namespace homeward {

namespace {

// Joins the seats with commas, so {0, 2} becomes "0,2", the form SeatsOf reads. No seats give an
// empty text, which SeatsOf refuses.
std::string SeatsText(const std::vector<int>& seats) {
  std::string text;
  for (int seat : seats) text += (text.empty() ? "" : ",") + std::to_string(seat);
  return text;
}

// Steps by two because each seat is one digit: digits stand at even places, commas at odd ones.
// "0,2" gives {0, 2}; "12" fails at its second character and "4" is out of range.
std::optional<std::vector<int>> SeatsOf(std::string_view text) {
  std::vector<int> seats;
  for (std::size_t i = 0; i < text.size(); i += 2) {
    if (text[i] < '0' || text[i] > '3') return std::nullopt;
    if (i + 1 < text.size() && text[i + 1] != ',') return std::nullopt;
    seats.push_back(text[i] - '0');
  }
  if (seats.empty()) return std::nullopt;
  return seats;
}

std::string Trimmed(std::string_view text) {
  const std::size_t first = text.find_first_not_of(" \t\r\n");
  if (first == std::string_view::npos) return {};
  const std::size_t last = text.find_last_not_of(" \t\r\n");
  return std::string(text.substr(first, last - first + 1));
}

}  // namespace

std::vector<std::string> StoredServers(const PreferenceStore& prefs) {
  std::vector<std::string> servers;
  const std::string text = FindString(prefs, kOnlineServerKey).value_or("");
  std::size_t start = 0;
  // The bound includes the end so that the last piece, which has no comma after it, is still
  // taken. For "a,b" start goes 0, 2, 4 and the loop stops; an empty text makes one round whose
  // blank piece is dropped.
  while (start <= text.size()) {
    std::size_t comma = text.find(',', start);
    if (comma == std::string::npos) comma = text.size();
    std::string server = Trimmed(std::string_view(text).substr(start, comma - start));
    if (!server.empty()) servers.push_back(std::move(server));
    start = comma + 1;
  }
  return servers;
}

std::string StoredLobbyCreds(const PreferenceStore& prefs) {
  return FindString(prefs, kOnlineLobbyKey).value_or("");
}

std::string RoomLink(const PreferenceStore& prefs, std::string_view code) {
  std::string page = Trimmed(FindString(prefs, kOnlineWebKey).value_or(""));
  if (page.empty() || code.empty()) return {};
  // The page's own fragment gives way to the room's.
  if (const std::size_t hash = page.find('#'); hash != std::string::npos) page.resize(hash);
  return page + "#join=" + std::string(code);
}

// Sets `problem` only when it returns nothing; on success the caller's text stays as it was.
std::optional<OnlineSettings> ReadOnlineConfig(std::string_view text, std::string& problem) {
  const nlohmann::json json = nlohmann::json::parse(text, nullptr, false);
  if (json.is_discarded() || !json.is_object()) {
    problem = "it is not a JSON object";
    return std::nullopt;
  }
  // Tells an absent key (empty text) from one of the wrong kind (nothing), so the two get
  // different messages below. An array is joined with commas, ["a","b"] to "a,b", which
  // StoredServers later splits again.
  auto field = [&json](const char* key) -> std::optional<std::string> {
    const auto it = json.find(key);
    if (it == json.end()) return std::string();
    if (it->is_string()) return it->get<std::string>();
    // The server set lists every node's URL where there are several.
    if (!it->is_array()) return std::nullopt;
    std::string joined;
    for (const nlohmann::json& item : *it) {
      if (!item.is_string()) return std::nullopt;
      joined += (joined.empty() ? "" : ",") + item.get<std::string>();
    }
    return joined;
  };
  const std::optional<std::string> servers = field("nats");
  const std::optional<std::string> lobby = field("lobby");
  const std::optional<std::string> web = field("web");
  if (!servers || !lobby || !web) {
    problem = "\"nats\", \"lobby\" and \"web\" take text";
    return std::nullopt;
  }
  if (servers->empty() || lobby->empty()) {
    problem = "it needs \"nats\" (the server's URL) and \"lobby\" (the lobby's creds)";
    return std::nullopt;
  }
  return OnlineSettings{*servers, *lobby, *web};
}

void StoreOnlineSettings(PreferenceStore& prefs, const OnlineSettings& settings) {
  const PreferenceWriteGroup group(prefs);
  prefs.SetString(kOnlineServerKey, settings.servers);
  prefs.SetString(kOnlineLobbyKey, settings.lobby);
  if (settings.web.empty()) {
    // Deletes the key so that an address from earlier settings does not outlive settings that have
    // none.
    prefs.DeleteKey(kOnlineWebKey);
  } else {
    prefs.SetString(kOnlineWebKey, settings.web);
  }
}

std::optional<net::RoomMemory> StoredRoom(const PreferenceStore& prefs) {
  const std::optional<std::string> code = FindString(prefs, kOnlineRoomKey);
  const std::optional<std::string> device = FindString(prefs, kOnlineDeviceKey);
  const std::optional<std::string> seats = FindString(prefs, kOnlineSeatsKey);
  const std::optional<std::string> jwt = FindString(prefs, kOnlineJwtKey);
  const std::optional<std::string> seed = FindString(prefs, kOnlineSeedKey);
  const std::optional<int> last = FindInt(prefs, kOnlineLastEventKey);
  // One bad or absent value voids the whole record, since a room cannot be resumed from part of
  // it.
  if (!code || !net::IsRoomCode(*code) || !device || !net::IsDeviceId(*device) || !seats || !jwt ||
      jwt->empty() || !seed || seed->empty() || !last || *last < 0) {
    return std::nullopt;
  }
  const std::optional<std::vector<int>> held = SeatsOf(*seats);
  if (!held) return std::nullopt;
  return net::RoomMemory{*code, *device, *held, *jwt, *seed, *last};
}

void StoreRoom(PreferenceStore& prefs, const net::RoomMemory& memory) {
  const PreferenceWriteGroup group(prefs);
  prefs.SetString(kOnlineRoomKey, memory.code);
  prefs.SetString(kOnlineDeviceKey, memory.deviceId);
  prefs.SetString(kOnlineSeatsKey, SeatsText(memory.seats));
  prefs.SetString(kOnlineJwtKey, memory.jwt);
  prefs.SetString(kOnlineSeedKey, memory.seed);
  prefs.SetInt(kOnlineLastEventKey, static_cast<int>(memory.lastEvent));
}

// Removes the room only; the server, lobby and web settings stay.
void DeleteStoredRoom(PreferenceStore& prefs) {
  const PreferenceWriteGroup group(prefs);
  for (std::string_view key : {kOnlineRoomKey, kOnlineDeviceKey, kOnlineSeatsKey, kOnlineJwtKey,
                               kOnlineSeedKey, kOnlineLastEventKey}) {
    prefs.DeleteKey(key);
  }
}

// `written` belongs to the caller and carries the last handled revision from call to call. While
// it matches, neither the memory nor the store is read.
void KeepRoomMemory(PreferenceStore& prefs, const net::RoomClient& room, std::uint64_t& written) {
  if (room.MemoryRevision() == written) return;
  written = room.MemoryRevision();
  const std::optional<net::RoomMemory> memory = room.Memory();
  if (!memory) {
    // One key stands for all six, as they are written and deleted together; without it no write
    // group is opened.
    if (prefs.HasKey(kOnlineRoomKey)) DeleteStoredRoom(prefs);
    return;
  }
  // A stored record that does not read comes back as nothing, so it falls through to the full
  // write at the end.
  const std::optional<net::RoomMemory> stored = StoredRoom(prefs);
  // Most changes are one more event shown: one key.
  if (stored && stored->code == memory->code && stored->deviceId == memory->deviceId &&
      stored->seats == memory->seats && stored->jwt == memory->jwt &&
      stored->seed == memory->seed) {
    if (stored->lastEvent != memory->lastEvent) {
      prefs.SetInt(kOnlineLastEventKey, static_cast<int>(memory->lastEvent));
    }
    return;
  }
  StoreRoom(prefs, *memory);
}

}  // namespace homeward
