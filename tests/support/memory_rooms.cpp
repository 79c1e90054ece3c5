/*
 * Plays the server side of the rooms in memory. FakeIssuer writes a grant's rights into a readable
 * JWT and seals it in a reply that FakeDeviceKeys can open; MemoryConnector parses such a JWT back
 * into permissions for a broker connection, so FakeJwt and RightsOfJwt must agree on the format.
 * MemoryRooms ties the broker, the store, the issuer and a referee together on one clock. The test
 * drives it by setting `now` and calling PollReferee.
 */
#include "support/memory_rooms.h"

#include <algorithm>

#include "net/room_access.h"
#include "net/subject.h"

namespace homeward::testing {

namespace {

// A letter's position is its six-bit value. Lookups stop at 64 to leave out the closing null.
constexpr char kDigits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Bytes enter `bits` from the right and leave six at a time from the left, with `count` bits still
// waiting. "Hi" gives 18, 6 and four bits left over, which are filled up with zeros to 36: "SGk=".
std::string Base64(std::string_view bytes) {
  std::string text;
  std::uint32_t bits = 0;
  int count = 0;
  for (unsigned char c : bytes) {
    bits = bits << 8 | c;
    count += 8;
    while (count >= 6) {
      count -= 6;
      text += kDigits[(bits >> count) & 63];
    }
  }
  if (count > 0) text += kDigits[(bits << (6 - count)) & 63];
  while (text.size() % 4 != 0) text += '=';
  return text;
}

// Reads up to the first '=' and gives nothing for a letter outside the alphabet. Leftover bits
// that do not fill a byte are dropped, and missing padding is accepted.
std::optional<std::string> Unbase64(std::string_view text) {
  std::string bytes;
  std::uint32_t bits = 0;
  int count = 0;
  for (char c : text) {
    if (c == '=') break;
    const char* at = std::find(kDigits, kDigits + 64, c);
    if (at == kDigits + 64) return std::nullopt;
    bits = bits << 6 | static_cast<std::uint32_t>(at - kDigits);
    count += 6;
    if (count >= 8) {
      count -= 8;
      bytes += static_cast<char>((bits >> count) & 255);
    }
  }
  return bytes;
}

// 55 letters of base32 that spell a number.
std::string Letters(int number) {
  // Base 26 with the last digit at the right and 'A' as zero: 1001 is 1, 12, 13 and ends in "BMN".
  std::string letters(55, 'A');
  for (std::size_t i = 0; i < letters.size() && number > 0; ++i, number /= 26) {
    letters[letters.size() - 1 - i] = static_cast<char>('A' + number % 26);
  }
  return letters;
}

net::MemoryPermissions PermissionsOf(const net::SubjectRights& rights) {
  return {rights.publish, rights.subscribe};
}

// "fake|CODE|d1|0,2|host|7": what a JWT would grant, and the number of the grant.
std::string FakeJwt(const net::DeviceGrant& grant, int number) {
  std::string seats;
  for (int seat : grant.seats) seats += (seats.empty() ? "" : ",") + std::to_string(seat);
  return "fake|" + grant.code + "|" + grant.deviceId + "|" + seats + "|" +
         (grant.host ? "host" : "friend") + "|" + std::to_string(number);
}

std::optional<net::SubjectRights> RightsOfJwt(const std::string& jwt) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  for (std::size_t bar = jwt.find('|'); bar != std::string::npos; bar = jwt.find('|', start)) {
    parts.push_back(jwt.substr(start, bar - start));
    start = bar + 1;
  }
  parts.push_back(jwt.substr(start));
  // A bar inside the code or the device id would make more than six parts and lose the rights. The
  // number in the last part is not read.
  if (parts.size() != 6 || parts[0] != "fake") return std::nullopt;
  std::vector<int> seats;
  // Each digit is a seat of its own, so "0,2" gives 0 and 2; commas are passed over.
  for (char c : parts[3]) {
    if (c >= '0' && c <= '3') seats.push_back(c - '0');
  }
  return net::RoomRights(parts[1], parts[2], seats, parts[4] == "host");
}

}  // namespace

std::optional<net::DeviceKey> FakeDeviceKeys::MakeDeviceKey() {
  // Each device has a block of 1000 numbers: device 1 starts at 1001, device 2 at 2001. Replies
  // use up the same counter, and beyond 1000 the blocks overlap.
  const std::string letters = Letters(device_ * 1000 + ++made_);
  return net::DeviceKey{"U" + letters, "SU" + letters};
}

std::optional<std::string> FakeDeviceKeys::PublicKeyOf(std::string_view seed) {
  // 57 is "SU" and the 55 letters; the letters themselves are not checked.
  if (seed.size() != 57 || seed.substr(0, 2) != "SU") return std::nullopt;
  return "U" + std::string(seed.substr(2));
}

std::string FakeDeviceKeys::BeginSealedReply() {
  // 32 bytes, different for every reply.
  std::string bytes = "box " + std::to_string(device_) + " " + std::to_string(++made_);
  // The text with the counter comes first and dots fill the rest, so padding does not make two
  // replies alike.
  bytes.resize(32, '.');
  // Replaces the previous box key, so a reply sealed to an earlier one no longer opens.
  box_ = Base64(bytes);
  return box_;
}

std::optional<std::string> FakeDeviceKeys::OpenSealedReply(std::string_view sealed,
                                                           std::string_view from) {
  const std::optional<std::string> plain = Unbase64(sealed);
  // The empty check matters before the first BeginSealedReply, when an empty `from` would equal
  // box_. The box key stays afterwards, so the same reply can be opened again.
  if (!plain || box_.empty() || from != box_ || plain->rfind(box_ + ":", 0) != 0) {
    return std::nullopt;
  }
  return plain->substr(box_.size() + 1);
}

std::optional<net::LobbyWireReply> FakeIssuer::Grant(const net::DeviceGrant& grant) {
  // A second grant to the same device key replaces the first here, while its JWT still differs by
  // number.
  grants[grant.deviceKey] = grant;
  lastJwt = FakeJwt(grant, ++made_);
  const std::string plain =
      net::Encode(net::LobbyGrant{grant.code, grant.deviceId, grant.seats, lastJwt});
  return net::LobbyWireReply{true, "", Base64(grant.boxKey + ":" + plain), grant.boxKey};
}

// A connection the connector can still reach for as long as its owner keeps it.
class MemoryConnection final : public net::Transport {
 public:
  MemoryConnection(MemoryConnector& connector, std::unique_ptr<net::MemoryTransport> inner)
      : connector_(connector), inner_(std::move(inner)) {}
  // Runs before inner_ is destroyed, so the connector never keeps a pointer to a dead transport.
  // The connector itself must outlive its connections.
  ~MemoryConnection() override { connector_.Forget(inner_.get()); }

  void Publish(std::string_view subject, std::string_view payload) override {
    inner_->Publish(subject, payload);
  }
  void Request(std::string_view subject, std::string_view payload, double timeoutSeconds,
               ReplyHandler done) override {
    inner_->Request(subject, payload, timeoutSeconds, std::move(done));
  }
  net::SubscriptionId Subscribe(std::string_view subject, Handler handler) override {
    return inner_->Subscribe(subject, std::move(handler));
  }
  net::SubscriptionId Serve(std::string_view subject, std::string_view queue,
                            RequestHandler handler) override {
    return inner_->Serve(subject, queue, std::move(handler));
  }
  void Unsubscribe(net::SubscriptionId id) override { inner_->Unsubscribe(id); }
  void Poll() override { inner_->Poll(); }
  [[nodiscard]] net::ConnectionState State() const override { return inner_->State(); }

 private:
  MemoryConnector& connector_;
  std::unique_ptr<net::MemoryTransport> inner_;
};

std::unique_ptr<net::Transport> MemoryConnector::Connect(const net::ConnectionTarget& target) {
  std::unique_ptr<net::MemoryTransport> connection;
  // Creds take precedence over a JWT. Wrong creds or a JWT that does not parse give no connection
  // at all and leave Made() unchanged.
  if (!target.creds.empty()) {
    if (target.creds != MemoryRooms::kLobbyCreds) return nullptr;
    connection =
        broker_.Connect(PermissionsOf(net::LobbyRights()), std::string(net::kLobbyInboxPrefix));
  } else {
    const std::optional<net::SubjectRights> rights = RightsOfJwt(target.jwt);
    if (!rights) return nullptr;
    connection = broker_.Connect(PermissionsOf(*rights), target.inboxPrefix);
  }
  ++made_;
  // Decided once, when connecting: a later Refuse leaves a connection that is already up alone.
  // The check for an empty JWT keeps lobby connections out of it.
  const bool refused = std::find(refused_.begin(), refused_.end(), target.jwt) != refused_.end() &&
                       !target.jwt.empty();
  if (cut_ || refused) connection->Cut();
  // The raw pointer is taken before the ownership moves into the wrapper on the next line.
  live_.push_back({connection.get(), refused});
  return std::make_unique<MemoryConnection>(*this, std::move(connection));
}

void MemoryConnector::Forget(net::MemoryTransport* connection) {
  live_.erase(
      std::remove_if(live_.begin(), live_.end(),
                     [connection](const Live& live) { return live.connection == connection; }),
      live_.end());
}

void MemoryConnector::CutAll() {
  // The flag makes connections opened during the outage start cut as well.
  cut_ = true;
  for (const Live& live : live_) live.connection->Cut();
}

void MemoryConnector::RestoreAll() {
  cut_ = false;
  for (const Live& live : live_) {
    if (!live.refused) live.connection->Restore();
  }
}

MemoryRooms::MemoryRooms(int turnSeconds) {
  refereeTransport = broker.Connect(PermissionsOf(net::RefereeRights()));
  net::RefereeOptions options;
  options.id = "referee";
  options.turnSeconds = turnSeconds;
  net::RefereeServices services;
  // `now` is in seconds and the referee gets milliseconds: 1000.0 becomes 1000000. The broker
  // reads the same `now`, so both move together.
  services.now = [this] { return static_cast<std::int64_t>(now * 1000); };
  int seeds = 0;
  services.seed = [seeds]() mutable {
    net::RoomSeed seed{};
    // Only the first byte varies, counting 1, 2, 3, so every run of a test sees the same seeds;
    // they repeat after 256.
    seed[0] = static_cast<std::uint8_t>(++seeds);
    return seed;
  };
  int draws = 0;
  // A fixed sequence in place of chance: for n = 6 the draws are 0, 1, 2, 3, 4, 5 and then 0
  // again. n must not be zero.
  services.draw = [draws](int n) mutable { return (draws++ * 7) % n; };
  // Every seed has the same hash, so a test cannot tell seeds apart by it.
  services.hashHex = [](const net::RoomSeed&) { return std::string(64, 'e'); };
  services.log = [this](std::string_view line) { refereeLog.emplace_back(line); };
  referee = std::make_unique<net::Referee>(*refereeTransport, store, issuer, options,
                                           std::move(services));
  referee->Start();
}

MemoryRooms::~MemoryRooms() = default;

void MemoryRooms::PollReferee() {
  refereeTransport->Poll();
  if (referee) referee->Tick();
}

// An unknown room gives an empty list. Payloads that do not decode are left out, so a position
// here need not match the position in the store.
std::vector<net::Event> MemoryRooms::Events(const std::string& code) const {
  std::vector<net::Event> events;
  const auto it = store.AllEvents().find(code);
  if (it == store.AllEvents().end()) return events;
  for (const net::StoredEvent& stored : it->second) {
    if (std::optional<net::Event> event = net::DecodeEvent(stored.payload)) {
      events.push_back(std::move(*event));
    }
  }
  return events;
}

}  // namespace homeward::testing
