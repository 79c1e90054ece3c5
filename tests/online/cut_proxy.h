#pragma once

#include <atomic>
#include <string>
#include <thread>

namespace homeward::testing {

// A TCP proxy on 127.0.0.1 in front of one server, that a test cuts as a network that goes away:
// while cut, every connection through it is closed and new ones are closed as they come, so
// the client's reconnects fail until the test restores it. Its thread lives with the object.
class CutProxy {
 public:
  explicit CutProxy(int upstreamPort);
  CutProxy(const CutProxy&) = delete;
  CutProxy& operator=(const CutProxy&) = delete;
  ~CutProxy();

  [[nodiscard]] int Port() const { return port_; }
  [[nodiscard]] std::string Url() const { return "nats://127.0.0.1:" + std::to_string(port_); }
  void Cut();
  void Restore();

 private:
  void Run();

  int upstreamPort_;
  int listener_ = -1;
  int port_ = 0;
  int wake_[2] = {-1, -1};
  std::atomic<bool> cut_{false};
  std::atomic<bool> stopping_{false};
  std::thread thread_;
};

}  // namespace homeward::testing
