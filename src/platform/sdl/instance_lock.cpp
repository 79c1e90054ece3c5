/*
 * Ties an exclusive flock on a folder to one open descriptor, with -1 for no lock: Acquire opens
 * and locks it, moves hand it on, and closing it lets the lock go.
 */
#include "platform/sdl/instance_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <utility>

#include "platform/sdl/startup_error.h"

namespace homeward {

// The source is left at -1, so its destructor does not close the descriptor that now belongs here.
InstanceLock::InstanceLock(InstanceLock&& other) noexcept
    : descriptor_(std::exchange(other.descriptor_, -1)) {}

InstanceLock& InstanceLock::operator=(InstanceLock&& other) noexcept {
  if (this != &other) {
    if (descriptor_ >= 0) ::close(descriptor_);
    descriptor_ = std::exchange(other.descriptor_, -1);
  }
  return *this;
}

InstanceLock::~InstanceLock() {
  if (descriptor_ >= 0) ::close(descriptor_);
}

InstanceLock InstanceLock::Acquire(const std::filesystem::path& folder,
                                   const std::function<void(std::string_view)>& log) {
  // A lock on the folder itself needs no file of its own, and works where the folder is
  // read-only.
  const int descriptor = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (descriptor < 0) {
    log("preferences: cannot lock " + folder.string() + " (" + std::strerror(errno) + ")");
    return {};
  }
  // LOCK_NB makes a held lock fail at once instead of waiting for the other process to end.
  if (::flock(descriptor, LOCK_EX | LOCK_NB) == 0) return InstanceLock(descriptor);
  // Saved first, as close may overwrite errno.
  const int error = errno;
  ::close(descriptor);
  if (error == EWOULDBLOCK) {
    throw AlreadyRunning("Homeward is already running: another copy uses " + folder.string());
  }
  log("preferences: cannot lock " + folder.string() + " (" + std::strerror(error) + ")");
  return {};
}

}  // namespace homeward
