#pragma once

#include <filesystem>
#include <functional>
#include <string_view>

namespace homeward {

// Keeps a second copy of the game off the data folder of the first, so that two games never
// overwrite each other's saved match: the running game holds an exclusive lock on the folder.
// The system lets go of the lock however the game ends, so a game that was killed never blocks
// the next start. Owned by the game for its whole run.
class InstanceLock {
 public:
  InstanceLock() = default;
  InstanceLock(InstanceLock&& other) noexcept;
  InstanceLock& operator=(InstanceLock&& other) noexcept;
  InstanceLock(const InstanceLock&) = delete;
  InstanceLock& operator=(const InstanceLock&) = delete;
  ~InstanceLock();

  // Locks `folder` for this process. Throws AlreadyRunning when another process holds it. A
  // folder the system cannot lock (a file system without locks) is logged and left unlocked
  // rather than keeping the game from starting.
  [[nodiscard]] static InstanceLock Acquire(const std::filesystem::path& folder,
                                            const std::function<void(std::string_view)>& log);

  [[nodiscard]] bool Held() const { return descriptor_ >= 0; }

 private:
  explicit InstanceLock(int descriptor) : descriptor_(descriptor) {}

  int descriptor_ = -1;
};

}  // namespace homeward
