#pragma once

#include <filesystem>
#include <functional>
#include <string_view>

namespace homeward {

// Keeps a second copy of the game off the data folder of the first, so that two games never
// overwrite each other's saved match: the running game holds an exclusive lock on a lock file in
// the folder, which needs no more than the right to write there. The system lets go of the lock
// however the game ends, so a game that was killed never blocks the next start. Owned by the
// game for its whole run, through its preference store, which takes the lock again when it makes
// a deleted folder again.
class InstanceLock {
 public:
  // The lock file's name in the data folder.
  static constexpr const char* kFileName = "prefs.lock";

  InstanceLock() = default;
  InstanceLock(InstanceLock&& other) noexcept;
  InstanceLock& operator=(InstanceLock&& other) noexcept;
  InstanceLock(const InstanceLock&) = delete;
  InstanceLock& operator=(const InstanceLock&) = delete;
  ~InstanceLock();

  // Locks `folder` for this process. Throws AlreadyRunning when another process holds it. A
  // folder the system cannot lock (a file system without locks, a folder this run cannot write)
  // is logged and left unlocked rather than keeping the game from starting.
  [[nodiscard]] static InstanceLock Acquire(const std::filesystem::path& folder,
                                            const std::function<void(std::string_view)>& log);

  // Holds `folder` again after it was deleted and made again: true when this process holds the
  // lock file that is there now (or the folder cannot be locked at all, as at the start), false
  // when another process holds it.
  [[nodiscard]] bool Renew(const std::filesystem::path& folder,
                           const std::function<void(std::string_view)>& log);

  [[nodiscard]] bool Held() const { return descriptor_ >= 0; }

 private:
  explicit InstanceLock(int descriptor) : descriptor_(descriptor) {}

  // Whether the lock file held is still the one at `folder`'s lock file path.
  [[nodiscard]] bool StillAt(const std::filesystem::path& folder) const;

  int descriptor_ = -1;
};

}  // namespace homeward
