// homeward-referee: owns online rooms on a NATS server set and plays them with the rules core.
// It holds no SDL and keeps nothing the server's JetStream does not also hold.

#include <sodium.h>
#include <sys/random.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "net/keys/account_issuer.h"
#include "net/keys/creds.h"
#include "net/keys/server_setup.h"
#include "net/nats/jetstream_room_store.h"
#include "net/nats/nats_transport.h"
#include "net/referee.h"

namespace {

using homeward::net::RoomSeed;

constexpr const char* kUsage =
    "usage: homeward-referee --setup DIR\n"
    "       homeward-referee --nats URL[,URL...] --creds FILE [--signing-key FILE]\n"
    "                        [--account-key FILE] [--turn-timeout S]\n"
    "                        [--credential-lifetime S] [--replicas N] [--id NAME]\n"
    "                        [--test-seed HEX]\n"
    "  --test-seed gives every room the same seed (64 hex digits), so that a test's match plays\n"
    "              the same each time; for tests only, never for play: anyone who knows it knows\n"
    "              every throw to come\n";

// An empty string means the option was not given. Run then looks for both keys in the folder of
// the creds file and makes an id from the process number. The lifetime is in seconds, 12 hours
// unless set.
struct Options {
  std::string setup;
  std::vector<std::string> servers;
  std::string creds;
  std::string signingKey;
  std::string accountKey;
  int turnSeconds = 30;
  long long credentialLifetime = 12 * 3600;
  int replicas = 1;
  std::string id;
  std::optional<RoomSeed> testSeed;
};

// 64 hex digits, the 32 bytes of a seed.
std::optional<RoomSeed> SeedOf(std::string_view hex) {
  RoomSeed seed{};
  // With the length settled first, each pair of digits below is sure to exist.
  if (hex.size() != 2 * seed.size()) return std::nullopt;
  for (std::size_t i = 0; i < seed.size(); ++i) {
    int byte = 0;
    for (char c : hex.substr(2 * i, 2)) {
      const int digit = c >= '0' && c <= '9'   ? c - '0'
                        : c >= 'a' && c <= 'f' ? c - 'a' + 10
                        : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                               : -1;
      if (digit < 0) return std::nullopt;
      // The first digit of a pair is the high one: "a7" gives 10, then 10 * 16 + 7 = 167.
      byte = byte * 16 + digit;
    }
    seed[i] = static_cast<std::uint8_t>(byte);
  }
  return seed;
}

// Accepts a number only if it fills the text and lies within both limits; "30s" stops at the s and
// fails. On failure the value is left untouched.
bool Number(const char* text, long long low, long long high, long long& value) {
  char* end = nullptr;
  // strtoll sets errno on overflow but does not clear it on success, so an old error would
  // otherwise refuse a good number.
  errno = 0;
  const long long parsed = std::strtoll(text, &end, 10);
  if (errno != 0 || end == text || *end != '\0' || parsed < low || parsed > high) return false;
  value = parsed;
  return true;
}

// Empty items are dropped, so "a,,b" gives a and b. With "a,b," the start ends up at 4, the length
// of the list; the search finds no comma there, the item is empty and the loop ends.
std::vector<std::string> Split(const std::string& list) {
  std::vector<std::string> items;
  std::size_t start = 0;
  while (start <= list.size()) {
    const std::size_t comma = list.find(',', start);
    const std::string item = list.substr(start, comma == std::string::npos ? comma : comma - start);
    if (!item.empty()) items.push_back(item);
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  return items;
}

// Arguments come strictly in pairs, so a flag without a value fails at once. A value out of range
// makes its branch's condition false and falls through to the last else, the same as an unknown
// flag.
bool Parse(int argc, char** argv, Options& options) {
  for (int i = 1; i < argc; ++i) {
    const std::string flag = argv[i];
    if (i + 1 >= argc) return false;
    const char* value = argv[++i];
    long long number = 0;
    if (flag == "--setup") {
      options.setup = value;
    } else if (flag == "--nats") {
      // Servers add up over a list and over repeated flags.
      for (const std::string& server : Split(value)) options.servers.push_back(server);
    } else if (flag == "--creds") {
      options.creds = value;
    } else if (flag == "--signing-key") {
      options.signingKey = value;
    } else if (flag == "--account-key") {
      options.accountKey = value;
    } else if (flag == "--turn-timeout" && Number(value, 1, 3600, number)) {
      options.turnSeconds = static_cast<int>(number);
    } else if (flag == "--credential-lifetime" && Number(value, 1, 400LL * 24 * 3600, number)) {
      options.credentialLifetime = number;
    } else if (flag == "--replicas" && Number(value, 1, 5, number)) {
      options.replicas = static_cast<int>(number);
    } else if (flag == "--id" && *value != '\0') {
      options.id = value;
    } else if (flag == "--test-seed" && SeedOf(value)) {
      options.testSeed = SeedOf(value);
    } else {
      return false;
    }
  }
  // The setup folder is enough alone; to run a referee takes both a server and the creds.
  return !options.setup.empty() || (!options.servers.empty() && !options.creds.empty());
}

// "keys/a.creds" gives "keys" and "a.creds" gives ".". For "/a.creds" the result is empty, which
// still works because the caller adds a slash before the file name.
std::string Folder(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string(".") : path.substr(0, slash);
}

// Key files usually end in a newline, which is not part of the key. Only the end is trimmed.
std::string Trimmed(std::string text) {
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ')) {
    text.pop_back();
  }
  return text;
}

// The precision in the format limits the output to the view's length, as a view need not end in a
// zero byte. The milliseconds are padded: 1005 prints as 1.005.
void Log(std::string_view line) {
  const auto now = std::chrono::system_clock::now().time_since_epoch();
  const long long ms = std::chrono::duration_cast<std::chrono::milliseconds>(now).count();
  std::fprintf(stderr, "%lld.%03lld referee: %.*s\n", ms / 1000, ms % 1000,
               static_cast<int>(line.size()), line.data());
}

// getrandom may be interrupted or give fewer bytes than asked, so the loop goes on from what is
// filled. On a real failure the process aborts rather than deal from a seed that is partly zeros.
RoomSeed SystemSeed() {
  RoomSeed seed{};
  std::size_t filled = 0;
  while (filled < seed.size()) {
    const ssize_t got = getrandom(seed.data() + filled, seed.size() - filled, 0);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) {
      Log("the system's random source failed");
      std::abort();
    }
    filled += static_cast<std::size_t>(got);
  }
  return seed;
}

std::string Sha256Hex(const RoomSeed& seed) {
  unsigned char hash[crypto_hash_sha256_BYTES];
  crypto_hash_sha256(hash, seed.data(), seed.size());
  return homeward::net::HexOf(hash, sizeof hash);
}

// Each step needs the one before it: the keys, the connection, the store on that connection, then
// the referee on all of them. Being locals, they are destroyed in the reverse order. A failed
// start returns 1, a stop signal 0.
int Run(const Options& options) {
  const std::optional<std::string> credsText = homeward::net::ReadTextFile(options.creds);
  const std::optional<homeward::net::Creds> creds =
      credsText ? homeward::net::ParseCreds(*credsText) : std::nullopt;
  if (!creds) {
    std::cerr << "homeward-referee: cannot read the creds in " << options.creds << "\n";
    return 1;
  }
  const std::string folder = Folder(options.creds);
  const std::string signingPath =
      options.signingKey.empty() ? folder + "/" + homeward::net::kSigningSeed : options.signingKey;
  const std::string accountPath = options.accountKey.empty()
                                      ? folder + "/" + homeward::net::kAccountPublic
                                      : options.accountKey;
  const std::optional<std::string> signingText = homeward::net::ReadTextFile(signingPath);
  const std::optional<std::string> accountText = homeward::net::ReadTextFile(accountPath);
  std::optional<homeward::net::NKey> signing =
      signingText ? homeward::net::NKey::FromSeed(Trimmed(*signingText)) : std::nullopt;
  const std::string account = accountText ? Trimmed(*accountText) : std::string();
  // A missing account file leaves the name empty, so it goes through the same check as a malformed
  // one.
  if (!signing || !homeward::net::IsPublicKey(account, homeward::net::NKey::Kind::Account)) {
    std::cerr << "homeward-referee: cannot read the account's keys (" << signingPath << ", "
              << accountPath << ")\n";
    return 1;
  }
  const std::string id = options.id.empty() ? "referee-" + std::to_string(getpid()) : options.id;

  // These three are declared before the transport because its wake callback refers to them and may
  // be called for as long as the transport lives.
  std::mutex mutex;
  std::condition_variable woken;
  bool arrived = false;
  homeward::net::TransportOptions nats;
  nats.servers = options.servers;
  nats.jwt = creds->jwt;
  nats.seed = creds->seed;
  nats.name = "homeward-referee " + id;
  nats.wake = [&] {
    {
      std::lock_guard lock(mutex);
      arrived = true;
    }
    woken.notify_one();
  };
  nats.onError = [](const std::string& error) { Log("server: " + error); };
  homeward::net::NatsTransport transport(nats);
  if (!transport.WaitConnected(15)) {
    transport.Poll();
    std::cerr << "homeward-referee: cannot connect to " << options.servers.front() << "\n";
    return 1;
  }
  homeward::net::JetStreamRoomStore store(transport.Connection());
  // Prepare answers with an empty string on success, so the text must start non-empty for the loop
  // to run at all.
  std::string prepared = "not tried";
  // A cluster's JetStream may still be choosing its leader when the referee starts.
  for (int attempt = 0; attempt < 30 && !prepared.empty(); ++attempt) {
    // Up to 30 tries, with a second's pause after each failure, so a store that stays unready
    // holds the start for at least half a minute.
    prepared = store.Prepare(options.replicas);
    if (!prepared.empty()) std::this_thread::sleep_for(std::chrono::seconds(1));
  }
  if (!prepared.empty()) {
    std::cerr << "homeward-referee: cannot prepare the room store: " << prepared << "\n";
    return 1;
  }
  homeward::net::AccountIssuer issuer(std::move(*signing), account);
  homeward::net::RefereeOptions refereeOptions;
  refereeOptions.id = id;
  refereeOptions.turnSeconds = options.turnSeconds;
  refereeOptions.credentialLifetimeSeconds = options.credentialLifetime;
  homeward::net::RefereeServices services;
  services.now = [] {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::system_clock::now().time_since_epoch())
        .count();
  };
  services.seed = SystemSeed;
  if (options.testSeed) {
    Log("every room gets the test seed: for tests only");
    // The seed is copied into the function, so each room that asks gets the same 32 bytes.
    services.seed = [seed = *options.testSeed] { return seed; };
  }
  // Gives a number from 0 to n - 1, each equally likely, which a plain remainder of a random
  // number would not.
  services.draw = [](int n) {
    return static_cast<int>(randombytes_uniform(static_cast<uint32_t>(n)));
  };
  services.hashHex = Sha256Hex;
  services.log = Log;
  homeward::net::Referee referee(transport, store, issuer, refereeOptions, services);
  referee.Start();
  transport.Flush(5);
  Log("ready as " + id);
  // Comes after the start and the flush, so a script that waits for this line does not go on too
  // early. endl pushes it out at once even into a pipe.
  std::cout << "ready " << id << std::endl;

  sigset_t stop;
  sigemptyset(&stop);
  sigaddset(&stop, SIGTERM);
  sigaddset(&stop, SIGINT);
  const timespec now{0, 0};
  // With a zero timeout this only asks whether a stop signal is pending: it returns a negative
  // value when none is and the signal's number otherwise. It relies on main having blocked both
  // signals.
  while (sigtimedwait(&stop, nullptr, &now) < 0) {
    transport.Poll();
    referee.Tick();
    std::unique_lock lock(mutex);
    // Waits 20 ms at most, so that the referee's clock is looked after and a stop signal is
    // noticed even when no message comes. A message that arrived since the poll has set the flag,
    // and the wait ends at once.
    woken.wait_for(lock, std::chrono::milliseconds(20), [&] { return arrived; });
    arrived = false;
  }
  Log("stopping");
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  Options options;
  if (!Parse(argc, argv, options)) {
    std::cerr << kUsage;
    return 2;
  }
  // Must come before the setup and the run, which use the library's keys and random numbers. A
  // negative result is the only failure; 1 means it was already started.
  if (sodium_init() < 0) {
    std::cerr << "homeward-referee: libsodium cannot start\n";
    return 1;
  }
  if (!options.setup.empty()) {
    const std::string problem = homeward::net::SetUpServerFiles(options.setup);
    if (!problem.empty()) {
      std::cerr << "homeward-referee: " << problem << "\n";
      return 1;
    }
    std::cout << "made the server set in " << options.setup << "\n";
    return 0;
  }
  // A closed standard output (the starting script stopped reading) must not end the referee.
  std::signal(SIGPIPE, SIG_IGN);
  // Stop signals are taken by sigtimedwait in the loop, never by a handler.
  sigset_t stop;
  sigemptyset(&stop);
  sigaddset(&stop, SIGTERM);
  sigaddset(&stop, SIGINT);
  // Threads inherit the mask of the thread that starts them, so this has to precede Run and the
  // connection it opens. Otherwise a signal could reach one of those threads and end the process.
  pthread_sigmask(SIG_BLOCK, &stop, nullptr);
  return Run(options);
}
