// A page program that hands the browser's transport and keys to a test driving it from
// outside (transport_test.mjs): each call below is made with Module.ccall, and everything that
// comes back is pushed as one JSON line onto Module.probeLog. Transports are polled only when
// they wake the program, so a transport that failed to wake it would stall the test.

#include <emscripten.h>

#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>

#include "net/keys/creds.h"
#include "net/keys/nkey.h"
#include "net/keys/sealed_box.h"
#include "net/web/browser_transport.h"
#include "net/web/page_online.h"

namespace {

using homeward::net::BrowserTransport;
using homeward::net::ConnectionState;
using homeward::net::TransportError;

struct Probe {
  std::unique_ptr<BrowserTransport> transport;
  int wakes = 0;
  int state = -1;  // as last logged
};

// The test's objects by number, for the life of the page.
struct Probes {
  std::map<int, Probe> transports;
  std::map<int, homeward::net::BoxKeyPair> boxes;
  int next = 1;
  bool pollSoon = false;
  std::string answer;  // what the last call that answers with text returned
};

Probes& All() {
  static Probes probes;
  return probes;
}

void Log(const nlohmann::json& line) {
  const std::string text = line.dump();
  EM_ASM({ Module.probeLog.push(UTF8ToString($0)); }, text.c_str());
}

int StateNumber(ConnectionState state) {
  return static_cast<int>(state);
}

void PollAll(void*) {
  All().pollSoon = false;
  for (auto& [id, probe] : All().transports) {
    probe.transport->Poll();
    const int state = StateNumber(probe.transport->State());
    if (state != probe.state) {
      probe.state = state;
      Log({{"t", id}, {"kind", "state"}, {"state", state}});
    }
  }
}

// Called by the transport from the page's event loop: the poll comes in a turn of its own.
void Wake(int id) {
  Probes& all = All();
  const auto it = all.transports.find(id);
  if (it != all.transports.end()) ++it->second.wakes;
  if (all.pollSoon) return;
  all.pollSoon = true;
  emscripten_async_call(&PollAll, nullptr, 0);
}

const char* Answer(std::string text) {
  All().answer = std::move(text);
  return All().answer.c_str();
}

}  // namespace

extern "C" {

EMSCRIPTEN_KEEPALIVE int probe_open(const char* options) {
  const nlohmann::json given = nlohmann::json::parse(options);
  const int id = All().next++;
  homeward::net::TransportOptions settings;
  settings.servers = given.at("servers").get<std::vector<std::string>>();
  settings.jwt = given.value("jwt", "");
  settings.seed = given.value("seed", "");
  settings.inboxPrefix = given.value("inboxPrefix", "");
  settings.name = "probe";
  settings.wake = [id] { Wake(id); };
  settings.onError = [id](const std::string& text) {
    Log({{"t", id}, {"kind", "error"}, {"text", text}});
  };
  Probe& probe = All().transports[id];
  probe.transport = std::make_unique<BrowserTransport>(std::move(settings));
  return id;
}

EMSCRIPTEN_KEEPALIVE void probe_close(int id) {
  All().transports.erase(id);
}

EMSCRIPTEN_KEEPALIVE int probe_state(int id) {
  const auto it = All().transports.find(id);
  return it == All().transports.end() ? -1 : StateNumber(it->second.transport->State());
}

EMSCRIPTEN_KEEPALIVE int probe_wakes(int id) {
  const auto it = All().transports.find(id);
  return it == All().transports.end() ? -1 : it->second.wakes;
}

EMSCRIPTEN_KEEPALIVE double probe_subscribe(int id, const char* subject) {
  return static_cast<double>(All().transports.at(id).transport->Subscribe(
      subject, [id](std::string_view s, std::string_view payload) {
        Log({{"t", id}, {"kind", "message"}, {"subject", s}, {"payload", payload}});
      }));
}

EMSCRIPTEN_KEEPALIVE void probe_unsubscribe(int id, double subscription) {
  All().transports.at(id).transport->Unsubscribe(
      static_cast<homeward::net::SubscriptionId>(subscription));
}

EMSCRIPTEN_KEEPALIVE void probe_publish(int id, const char* subject, const char* payload) {
  All().transports.at(id).transport->Publish(subject, payload);
}

// `tag` names the answer in the log.
EMSCRIPTEN_KEEPALIVE void probe_request(int id, const char* subject, const char* payload,
                                        double timeoutSeconds, const char* tag) {
  All().transports.at(id).transport->Request(
      subject, payload, timeoutSeconds,
      [id, tag = std::string(tag)](std::optional<std::string> reply, TransportError error) {
        nlohmann::json line = {
            {"t", id}, {"kind", "reply"}, {"tag", tag}, {"error", static_cast<int>(error)}};
        if (reply) line["payload"] = *reply;
        Log(line);
      });
}

// A fresh user key: {"public": ..., "seed": ...}.
EMSCRIPTEN_KEEPALIVE const char* probe_user_key() {
  const homeward::net::NKey key = homeward::net::NKey::Generate(homeward::net::NKey::Kind::User);
  return Answer(nlohmann::json{{"public", key.PublicKey()}, {"seed", key.Seed()}}.dump());
}

// The public key of a seed, "" for text that is not one.
EMSCRIPTEN_KEEPALIVE const char* probe_public_of(const char* seed) {
  const std::optional<homeward::net::NKey> key = homeward::net::NKey::FromSeed(seed);
  return Answer(key ? key->PublicKey() : std::string());
}

// The key's signature of `message` in base64, and whether a signature holds for a public key.
EMSCRIPTEN_KEEPALIVE const char* probe_sign(const char* seed, const char* message) {
  const std::optional<homeward::net::NKey> key = homeward::net::NKey::FromSeed(seed);
  if (!key) return Answer("");
  const std::array<std::uint8_t, 64> signature = key->Sign(message);
  return Answer(homeward::net::Base64Encode(
      std::string_view(reinterpret_cast<const char*>(signature.data()), signature.size())));
}

EMSCRIPTEN_KEEPALIVE int probe_verify(const char* publicKey, const char* message,
                                      const char* signature) {
  const std::optional<std::string> bytes = homeward::net::Base64Decode(signature);
  if (!bytes) return 0;
  return homeward::net::Verify(publicKey, message,
                               reinterpret_cast<const std::uint8_t*>(bytes->data()), bytes->size())
             ? 1
             : 0;
}

EMSCRIPTEN_KEEPALIVE int probe_box_key() {
  const int id = All().next++;
  All().boxes.emplace(id, homeward::net::BoxKeyPair::Generate());
  return id;
}

EMSCRIPTEN_KEEPALIVE const char* probe_box_public(int box) {
  return Answer(All().boxes.at(box).PublicBase64());
}

// {"sealed","from"} of `plain` for a box's public key.
EMSCRIPTEN_KEEPALIVE const char* probe_seal(const char* plain, const char* recipient) {
  const std::optional<homeward::net::SealedText> sealed = homeward::net::Seal(plain, recipient);
  if (!sealed) return Answer("");
  return Answer(nlohmann::json{{"sealed", sealed->sealed}, {"from", sealed->from}}.dump());
}

// The plain text of a sealed reply, or "" when it does not open with the box's key.
EMSCRIPTEN_KEEPALIVE const char* probe_open_reply(int box, const char* sealed, const char* from) {
  const std::optional<std::string> plain = homeward::net::Open({sealed, from}, All().boxes.at(box));
  return Answer(plain.value_or(""));
}

// {"jwt","seed"} of creds text, or "".
EMSCRIPTEN_KEEPALIVE const char* probe_creds(const char* text) {
  const std::optional<homeward::net::Creds> creds = homeward::net::ParseCreds(text);
  if (!creds) return Answer("");
  return Answer(nlohmann::json{{"jwt", creds->jwt}, {"seed", creds->seed}}.dump());
}

// What the page found of online rooms: {"servers": [...], "lobby": "..."}, or "".
EMSCRIPTEN_KEEPALIVE const char* probe_online_server() {
  const std::optional<homeward::net::page::OnlineServer> found =
      homeward::net::page::FindOnlineServer();
  if (!found) return Answer("");
  return Answer(nlohmann::json{{"servers", found->servers}, {"lobby", found->lobby}}.dump());
}

// The code of a join link, "" when none waits.
EMSCRIPTEN_KEEPALIVE const char* probe_take_join() {
  return Answer(homeward::net::page::TakeJoinCode().value_or(""));
}

EMSCRIPTEN_KEEPALIVE const char* probe_join_link(const char* code) {
  return Answer(homeward::net::page::JoinLink(code));
}

// 0 for the share sheet, 1 copied, 2 neither.
EMSCRIPTEN_KEEPALIVE int probe_share(const char* link) {
  return static_cast<int>(homeward::net::page::ShareLink(link, "Homeward"));
}

// Whether text reads as base64, for the strict decoding.
EMSCRIPTEN_KEEPALIVE int probe_base64_reads(const char* text) {
  return homeward::net::Base64Decode(text).has_value() ? 1 : 0;
}
}

// The runtime stays for the calls that come after main.
int main() {
  EM_ASM({ Module.probeReady = true; });
  return 0;
}
