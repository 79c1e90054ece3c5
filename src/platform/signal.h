#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace homeward {

// What one behaviour announces and others listen to, so that the one that announces never
// calls up into its listeners (the match engine tells of the match's end; the overlay listens).
// A listener holds its Connection: when the connection goes, so does the listener, whichever
// of the two objects ends first.
template <class... Args>
class Signal {
  struct Listener {
    std::uint64_t id;
    std::function<void(Args...)> call;
  };
  using Listeners = std::vector<Listener>;

 public:
  class Connection {
   public:
    Connection() = default;
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;
    Connection(Connection&& other) noexcept { *this = std::move(other); }
    Connection& operator=(Connection&& other) noexcept {
      Disconnect();
      listeners_ = std::move(other.listeners_);
      id_ = std::exchange(other.id_, 0);
      return *this;
    }
    ~Connection() { Disconnect(); }

    void Disconnect() {
      if (std::shared_ptr<Listeners> listeners = listeners_.lock()) {
        std::erase_if(*listeners, [this](const Listener& listener) { return listener.id == id_; });
      }
      listeners_.reset();
    }

   private:
    friend class Signal;
    Connection(std::weak_ptr<Listeners> listeners, std::uint64_t id)
        : listeners_(std::move(listeners)), id_(id) {}
    std::weak_ptr<Listeners> listeners_;
    std::uint64_t id_ = 0;
  };

  Signal() = default;
  Signal(const Signal&) = delete;
  Signal& operator=(const Signal&) = delete;

  [[nodiscard]] Connection Connect(std::function<void(Args...)> call) {
    listeners_->push_back({++lastId_, std::move(call)});
    return Connection(listeners_, lastId_);
  }

  // Calls every listener in the order they connected. A listener may disconnect itself or
  // others meanwhile; those connected during the call wait for the next one.
  void Emit(Args... args) const {
    const Listeners listening = *listeners_;
    for (const Listener& listener : listening) {
      const bool still = std::any_of(listeners_->begin(), listeners_->end(),
                                     [&](const Listener& l) { return l.id == listener.id; });
      if (still) listener.call(args...);
    }
  }

 private:
  std::shared_ptr<Listeners> listeners_ = std::make_shared<Listeners>();
  std::uint64_t lastId_ = 0;
};

}  // namespace homeward
