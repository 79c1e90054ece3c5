/*
 * Checks that a listener's calls are tied to the connection object that Connect returns: while
 * that object lives the listener is told of each Emit, and destroying or disconnecting it ends the
 * calls. The tests connect lambdas that note each call in a local variable, then compare the notes
 * with what should have been heard.
 */
#include "platform/signal.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <vector>

namespace homeward {
namespace {

TEST(Signal, TellsEveryConnectedListenerInTheOrderTheyConnected) {
  Signal<int> won;
  std::vector<int> heard;
  auto first = won.Connect([&](int seat) { heard.push_back(seat); });
  auto second = won.Connect([&](int seat) { heard.push_back(seat * 10); });
  won.Emit(2);
  EXPECT_EQ(heard, (std::vector<int>{2, 20}));
}

TEST(Signal, AListenerGoesWithItsConnection) {
  Signal<int> won;
  int heard = 0;
  {
    auto connection = won.Connect([&](int) { ++heard; });
    won.Emit(0);
  }
  won.Emit(0);
  EXPECT_EQ(heard, 1);
}

TEST(Signal, AConnectionMayOutliveItsSignal) {
  Signal<int>::Connection connection;
  {
    auto won = std::make_unique<Signal<int>>();
    connection = won->Connect([](int) {});
  }
  connection.Disconnect();
  SUCCEED() << "nothing is touched once the signal is gone";
}

TEST(Signal, AListenerThatDisconnectsAnotherDuringTheCallSparesIt) {
  Signal<> tick;
  std::vector<int> heard;
  std::optional<Signal<>::Connection> second;
  auto first = tick.Connect([&] {
    heard.push_back(1);
    // Runs inside the first Emit, before `second` has had its turn, so no 2 is ever heard.
    second.reset();
  });
  second = tick.Connect([&] { heard.push_back(2); });
  tick.Emit();
  tick.Emit();
  EXPECT_EQ(heard, (std::vector<int>{1, 1}));
}

}  // namespace
}  // namespace homeward
