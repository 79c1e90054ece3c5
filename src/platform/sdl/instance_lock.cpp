/*
 * Guards the data folder with an exclusive flock on one open descriptor, which is the only state
 * an InstanceLock carries. Acquire and Renew both go through Take, which opens the lock path,
 * tries the lock without waiting and sorts the result into an Outcome. Only a lock held elsewhere
 * turns the caller away; a folder that cannot be locked yields an object with descriptor -1 and
 * the game goes on. Closing the descriptor releases the lock, so a move must empty its source.
 */
#include "platform/sdl/instance_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <utility>

#include "platform/sdl/startup_error.h"

namespace homeward {

namespace {

enum class Outcome { kHeld, kHeldElsewhere, kCannotLock };

// A browser's files belong to its page alone and are copied out whole: the folder itself is
// locked there, so that no lock file joins them.
#ifdef __EMSCRIPTEN__
std::filesystem::path LockPath(const std::filesystem::path& folder) {
  return folder;
}
int OpenLock(const std::filesystem::path& path) {
  return ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
}
#else
std::filesystem::path LockPath(const std::filesystem::path& folder) {
  return folder / InstanceLock::kFileName;
}
// A lock file left read-only (a copied folder, say) still takes a lock when opened for reading.
int OpenLock(const std::filesystem::path& path) {
  const int descriptor =
      ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NOCTTY, 0600);
  // EACCES also comes from a folder without write permission that has no lock file yet. The second
  // open does not create one, so it fails with ENOENT, and that is the error Take logs.
  if (descriptor >= 0 || errno != EACCES) return descriptor;
  return ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NOCTTY);
}
#endif

// Takes the lock of `folder`; `descriptor` is the lock file's when it is held.
Outcome Take(const std::filesystem::path& folder, int& descriptor,
             const std::function<void(std::string_view)>& log) {
  const std::filesystem::path path = LockPath(folder);
  descriptor = OpenLock(path);
  if (descriptor < 0) {
    log("preferences: cannot lock " + path.string() + " (" + std::strerror(errno) + ")");
    return Outcome::kCannotLock;
  }
  if (::flock(descriptor, LOCK_EX | LOCK_NB) == 0) return Outcome::kHeld;
  // Kept before close, which may overwrite errno.
  const int error = errno;
  ::close(descriptor);
  descriptor = -1;
  if (error == EWOULDBLOCK) return Outcome::kHeldElsewhere;
  log("preferences: cannot lock " + path.string() + " (" + std::strerror(error) + ")");
  return Outcome::kCannotLock;
}

}  // namespace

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
  int descriptor = -1;
  if (Take(folder, descriptor, log) == Outcome::kHeldElsewhere) {
    throw AlreadyRunning("Homeward is already running: another copy uses " + folder.string());
  }
  return InstanceLock(descriptor);
}

bool InstanceLock::StillAt(const std::filesystem::path& folder) const {
  struct stat held {};
  struct stat there {};
  // A deleted lock file stays open here with a link count of 0. If the folder was moved instead,
  // the count is still 1 but the path leads to another inode or to none. Inode numbers are unique
  // only within one file system, hence the device check.
  return ::fstat(descriptor_, &held) == 0 && held.st_nlink > 0 &&
         ::stat(LockPath(folder).c_str(), &there) == 0 && held.st_dev == there.st_dev &&
         held.st_ino == there.st_ino;
}

bool InstanceLock::Renew(const std::filesystem::path& folder,
                         const std::function<void(std::string_view)>& log) {
  if (Held() && StillAt(folder)) return true;
  int descriptor = -1;
  const Outcome outcome = Take(folder, descriptor, log);
  // The new lock is already held when this assignment closes the old descriptor. After kCannotLock
  // the descriptor is -1, so the object ends up unlocked and Renew still answers true.
  if (outcome == Outcome::kHeldElsewhere) return false;
  *this = InstanceLock(descriptor);
  return true;
}

}  // namespace homeward
