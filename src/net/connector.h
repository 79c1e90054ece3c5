#pragma once

#include <memory>
#include <string>
#include <vector>

#include "net/transport.h"

namespace homeward::net {

// What one connection is made with: the servers to go round, and either the lobby's creds text
// (as the server set writes it) or a room's user JWT and the device's seed, with the inbox
// prefix that room credentials allow.
struct ConnectionTarget {
  std::vector<std::string> servers;
  std::string creds;
  std::string jwt;
  std::string seed;
  std::string inboxPrefix;
};

// Makes transports for the room client, which connects to the lobby and then to its room with
// credentials it learns on the way. The backends provide it, as they provide audio and the
// store: libnats on the desktop (with a wake for the event loop), the browser's NATS client, a
// memory broker in tests. Owned by the backend's host; it outlives the transports it makes.
class Connector {
 public:
  Connector() = default;
  Connector(const Connector&) = delete;
  Connector& operator=(const Connector&) = delete;
  virtual ~Connector() = default;

  // A transport that connects in the background and reconnects by itself; nothing when the
  // target cannot be used at all (creds that do not read).
  [[nodiscard]] virtual std::unique_ptr<Transport> Connect(const ConnectionTarget& target) = 0;
};

}  // namespace homeward::net
