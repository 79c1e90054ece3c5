#pragma once

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace homeward {

class Engine;
class GameObject;

// A layout that cannot be built: the message names the file, the line, the element and what
// is missing or wrong.
class LayoutError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Builds the objects of one screen from its layout file (assets/layouts/...) and binds every
// behaviour field and button handler it names. Behaviours are created but not yet awake; the
// engine wakes them once the whole screen exists.
[[nodiscard]] std::vector<std::unique_ptr<GameObject>> LoadLayout(Engine& engine,
                                                                  const std::string& file);
[[nodiscard]] std::vector<std::unique_ptr<GameObject>> ParseLayout(Engine& engine,
                                                                   const std::string& bytes,
                                                                   const std::string& file);

}  // namespace homeward
