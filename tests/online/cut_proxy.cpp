/*
 * Passes bytes between clients and one local server from a single thread, which alone owns the
 * accepted and upstream sockets. The loop in Run polls the listener, a wake-up pipe and both ends
 * of each connection. The other methods reach that thread only through two atomic flags, and write
 * a byte to the pipe so that a set flag is seen at once rather than at the next poll timeout.
 */
#include "online/cut_proxy.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <utility>
#include <vector>

namespace homeward::testing {

namespace {

int Connect(int port) {
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<std::uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    close(fd);
    return -1;
  }
  return fd;
}

// Everything read from `from` goes to `to`; false once either side is done.
bool Pass(int from, int to) {
  char buffer[16384];
  const ssize_t got = read(from, buffer, sizeof buffer);
  // Zero is the end of the stream and a negative count an error; both end the connection.
  if (got <= 0) return false;
  // write may take fewer bytes than offered, so the rest is sent from where it stopped.
  for (ssize_t sent = 0; sent < got;) {
    const ssize_t wrote = write(to, buffer + sent, static_cast<std::size_t>(got - sent));
    if (wrote <= 0) return false;
    sent += wrote;
  }
  return true;
}

}  // namespace

CutProxy::CutProxy(int upstreamPort) : upstreamPort_(upstreamPort) {
  listener_ = socket(AF_INET, SOCK_STREAM, 0);
  const int yes = 1;
  setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // The port is still 0, which lets the system choose a free one; getsockname then reads it back.
  bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof address);
  listen(listener_, 16);
  socklen_t size = sizeof address;
  getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &size);
  port_ = ntohs(address.sin_port);
  // poll ignores negative descriptors, so without a pipe the flags are still seen within the 200
  // ms timeout.
  if (pipe(wake_) != 0) wake_[0] = wake_[1] = -1;
  thread_ = std::thread([this] { Run(); });
}

CutProxy::~CutProxy() {
  stopping_ = true;
  const char byte = 0;
  if (write(wake_[1], &byte, 1) < 0) {
    // The thread sees the flag at its next wake-up at the latest.
  }
  // The thread uses the descriptors until it ends, so they are closed only after the join.
  thread_.join();
  close(listener_);
  close(wake_[0]);
  close(wake_[1]);
}

void CutProxy::Cut() {
  // Set before the byte is written, so the woken thread finds it.
  cut_ = true;
  const char byte = 0;
  if (write(wake_[1], &byte, 1) < 0) {
    // As above.
  }
}

void CutProxy::Restore() {
  cut_ = false;
}

void CutProxy::Run() {
  std::vector<std::pair<int, int>> pairs;  // client, server
  auto closeAll = [&pairs] {
    for (auto [client, server] : pairs) {
      close(client);
      close(server);
    }
    pairs.clear();
  };
  while (!stopping_) {
    if (cut_) closeAll();
    std::vector<pollfd> polled{{listener_, POLLIN, 0}, {wake_[0], POLLIN, 0}};
    for (auto [client, server] : pairs) {
      polled.push_back({client, POLLIN, 0});
      polled.push_back({server, POLLIN, 0});
    }
    if (poll(polled.data(), polled.size(), 200) <= 0) continue;
    if ((polled[1].revents & POLLIN) != 0) {
      char drained[64];
      if (read(wake_[0], drained, sizeof drained) < 0) continue;
    }
    std::vector<std::pair<int, int>> kept;
    for (std::size_t i = 0; i < pairs.size(); ++i) {
      // Entries 0 and 1 are the listener and the pipe, so pair 1 has its client at 4 and its
      // server at 5.
      const pollfd& client = polled[2 + 2 * i];
      const pollfd& server = polled[3 + 2 * i];
      bool open = true;
      if (client.revents != 0) open = Pass(pairs[i].first, pairs[i].second);
      if (open && server.revents != 0) open = Pass(pairs[i].second, pairs[i].first);
      if (open) {
        kept.push_back(pairs[i]);
      } else {
        close(pairs[i].first);
        close(pairs[i].second);
      }
    }
    pairs = std::move(kept);
    // New pairs are added last, because the indices above must match the list that was polled.
    if ((polled[0].revents & POLLIN) != 0) {
      const int client = accept(listener_, nullptr, nullptr);
      const int server = client >= 0 && !cut_ ? Connect(upstreamPort_) : -1;
      if (server < 0) {
        if (client >= 0) close(client);
      } else {
        pairs.emplace_back(client, server);
      }
    }
  }
  closeAll();
}

}  // namespace homeward::testing
