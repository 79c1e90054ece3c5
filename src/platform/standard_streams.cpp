#include "platform/standard_streams.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <initializer_list>

namespace homeward {

void OpenClosedStandardStreams() {
  for (const int stream : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
    if (::fcntl(stream, F_GETFD) != -1 || errno != EBADF) continue;
    const int null = ::open("/dev/null", stream == STDIN_FILENO ? O_RDONLY : O_WRONLY);
    // Without /dev/null (a bare chroot) the stream stays closed: nothing better is at hand.
    if (null < 0 || null == stream) continue;
    ::dup2(null, stream);
    ::close(null);
  }
}

}  // namespace homeward
