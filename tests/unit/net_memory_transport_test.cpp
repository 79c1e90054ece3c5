/*
 * Exercises the in-memory broker through publishing, queue groups, request and reply, permissions
 * and connection loss. Transports connect to one broker per test, and message handlers run when
 * the receiving transport is polled, so the order of Poll calls decides what has happened by each
 * expectation. Time is a plain number that a test sets by hand, which makes timeouts exact.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "net/memory_transport.h"

namespace homeward::net {
namespace {

struct Broker : ::testing::Test {
  double now = 0;
  // Reads the fixture's clock at each call, so assigning to now moves the broker's time. now is
  // declared first so that it is initialised before the broker can read it.
  MemoryBroker broker{[this] { return now; }};
};

TEST_F(Broker, DeliversInPollOnlyToMatchingSubscriptions) {
  auto a = broker.Connect();
  auto b = broker.Connect();
  std::vector<std::string> seen;
  b->Subscribe("room.*.ev", [&](std::string_view subject, std::string_view payload) {
    seen.push_back(std::string(subject) + "=" + std::string(payload));
  });
  a->Publish("room.ACD346.ev", "1");
  // The star stands for exactly one token: this subject has four tokens against the pattern's
  // three, so b must not see it.
  a->Publish("room.ACD346.act.1", "2");
  EXPECT_TRUE(seen.empty()) << "nothing is handed over before Poll";
  b->Poll();
  EXPECT_EQ(seen, std::vector<std::string>{"room.ACD346.ev=1"});
}

TEST_F(Broker, QueueGroupGivesEachMessageToOneMember) {
  auto client = broker.Connect();
  auto first = broker.Connect();
  auto second = broker.Connect();
  int taken = 0;
  for (auto* server : {first.get(), second.get()}) {
    server->Serve("lobby.host", "referees",
                  [&](std::string_view, std::string_view, std::string_view) { ++taken; });
  }
  // Four messages to two members must count 4; delivery to both would count 8. How they are shared
  // is left open, so both members are polled first.
  for (int i = 0; i < 4; ++i) client->Publish("lobby.host", "x");
  first->Poll();
  second->Poll();
  EXPECT_EQ(taken, 4);
}

TEST_F(Broker, RequestGetsItsReplyTimesOutOrFindsNoResponder) {
  auto client = broker.Connect({}, "_INBOX.lobby");
  auto server = broker.Connect();
  server->Serve("lobby.join", "referees",
                [&](std::string_view, std::string_view payload, std::string_view reply) {
                  // Thirteen characters cover "_INBOX.lobby." with its last dot; the rest differs
                  // per request and is left open.
                  EXPECT_EQ(reply.substr(0, 13), "_INBOX.lobby.");
                  server->Publish(reply, "re:" + std::string(payload));
                });
  std::vector<std::string> replies;
  std::vector<TransportError> errors;
  const auto done = [&](std::optional<std::string> reply, TransportError error) {
    replies.push_back(reply.value_or("-"));
    errors.push_back(error);
  };
  client->Request("lobby.join", "hi", 1.0, done);
  client->Request("lobby.nobody", "hi", 1.0, done);
  // The server polls first because its handler publishes the reply that the client's Poll then
  // hands over.
  server->Poll();
  client->Poll();
  EXPECT_EQ(replies, (std::vector<std::string>{"re:hi", "-"}));
  EXPECT_EQ(errors,
            (std::vector<TransportError>{TransportError::None, TransportError::NoResponders}));

  server->Unsubscribe(1);
  // A responder that never answers keeps the request from ending as NoResponders, so the clock
  // must end it: sent at 0 with a limit of 1.0, it is still open at 0.5 and has timed out at
  // exactly 1.0.
  auto silent = broker.Connect();
  silent->Serve("lobby.join", "", [](std::string_view, std::string_view, std::string_view) {});
  client->Request("lobby.join", "hi", 1.0, done);
  now = 0.5;
  client->Poll();
  EXPECT_EQ(replies.size(), 2U);
  now = 1.0;
  client->Poll();
  EXPECT_EQ(errors.back(), TransportError::Timeout);
}

TEST_F(Broker, RefusesWhatThePermissionsDoNotAllow) {
  MemoryPermissions seat;
  seat.publish = std::vector<std::string>{"room.ACD346.act.1", "room.ACD346.sync.d1"};
  seat.subscribe = std::vector<std::string>{"room.ACD346.ev", "_INBOX.ACD346.d1.>"};
  auto device = broker.Connect(seat, "_INBOX.ACD346.d1");
  auto referee = broker.Connect();
  std::vector<std::string> arrived;
  referee->Subscribe(
      "room.>", [&](std::string_view subject, std::string_view) { arrived.emplace_back(subject); });
  int events = 0;
  device->Subscribe("room.ACD346.ev", [&](std::string_view, std::string_view) { ++events; });
  device->Subscribe("room.ACD347.ev", [&](std::string_view, std::string_view) { ++events; });
  device->Subscribe("room.*.ev", [&](std::string_view, std::string_view) { ++events; });
  device->Subscribe("_INBOX.ACD346.>", [&](std::string_view, std::string_view) { ++events; });
  device->Publish("room.ACD346.act.1", "mine");
  device->Publish("room.ACD346.act.2", "another seat");
  device->Publish("room.ACD347.act.1", "another room");
  device->Publish("room.ACD346.ev", "an event");
  referee->Poll();
  EXPECT_EQ(arrived, std::vector<std::string>{"room.ACD346.act.1"});
  referee->Publish("room.ACD346.ev", "1");
  referee->Publish("room.ACD347.ev", "2");
  device->Poll();
  EXPECT_EQ(events, 1) << "only the room's own events, once";
  // Three subscriptions (another room, and two patterns wider than the grant) and three publishes
  // (another seat, another room, an event) make six.
  EXPECT_EQ(device->TakeRefusals().size(), 6U);
}

TEST_F(Broker, CutConnectionLosesWhatCameAndFailsItsRequests) {
  auto device = broker.Connect();
  auto referee = broker.Connect();
  int events = 0;
  device->Subscribe("room.ACD346.ev", [&](std::string_view, std::string_view) { ++events; });
  // Without a responder the request would end as NoResponders before the cut could fail it.
  referee->Serve("room.ACD346.sync.d1", "",
                 [](std::string_view, std::string_view, std::string_view) {});
  TransportError error = TransportError::None;
  device->Request("room.ACD346.sync.d1", "{}", 5.0,
                  [&](std::optional<std::string>, TransportError e) { error = e; });
  referee->Publish("room.ACD346.ev", "1");
  // Event 1 is already waiting for the device but not yet polled, so the cut must drop it.
  device->Cut();
  EXPECT_EQ(device->State(), ConnectionState::Reconnecting);
  referee->Publish("room.ACD346.ev", "2");
  device->Poll();
  EXPECT_EQ(events, 0);
  EXPECT_EQ(error, TransportError::NotConnected);
  device->Restore();
  // The subscription from before the cut works again without a new Subscribe, and event 3 alone
  // arrives.
  referee->Publish("room.ACD346.ev", "3");
  device->Poll();
  EXPECT_EQ(events, 1);
}

}  // namespace
}  // namespace homeward::net
