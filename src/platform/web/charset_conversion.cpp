#include <iconv.h>

#include <cerrno>
#include <cstddef>

// The browser's C library converts between dozens of character sets through tables that would
// make 140 KB of the page's download. Nothing in the browser build needs them: the game keeps
// its text in UTF-8, and only SDL's names of joysticks and SDL_mixer's tags of music files ask for
// a conversion, neither of which a page has. Defined here, the three calls keep the library's own
// (and its tables) out of the build and refuse every conversion, as for a character set the
// library does not know; SDL then goes on without the converted text.
extern "C" {

iconv_t iconv_open(const char* /*to*/, const char* /*from*/) {
  errno = EINVAL;
  return reinterpret_cast<iconv_t>(-1);
}

size_t iconv(iconv_t /*conversion*/, char** /*in*/, size_t* /*inLeft*/, char** /*out*/,
             size_t* /*outLeft*/) {
  errno = EBADF;
  return static_cast<size_t>(-1);
}

int iconv_close(iconv_t /*conversion*/) {
  errno = EBADF;
  return -1;
}

}  // extern "C"
