#pragma once

#include <optional>
#include <string>

namespace homeward {

class Engine;

// The check of the content that every screen needs, run once at start before the window opens,
// so that a broken file stops the game at once instead of when a player first reaches the screen
// that uses it. It builds every screen's layout and drops it again (which checks each object,
// part, animation, behaviour field and handler, and that every sprite and clip it names is
// there), and reads the start of every clip. Screen loads after it trust the content. Parsing
// only: nothing is rasterised or decoded.
//
// The first problem found, as the full path of the file, its line and what is wrong; nothing
// when the content is sound. The engine must have its behaviour types registered.
[[nodiscard]] std::optional<std::string> CheckContent(Engine& engine);

}  // namespace homeward
