#pragma once

#include <stdexcept>

namespace homeward {

// Something the game needs before its window opens is missing or broken: no display, no font,
// a sprite that does not parse. The message names the file or the service; the game prints it
// and exits with status 1.
class StartupError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Another copy of the game already runs on the same user data. The game says so and exits.
class AlreadyRunning : public StartupError {
 public:
  using StartupError::StartupError;
};

}  // namespace homeward
