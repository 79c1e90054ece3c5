#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace homeward {

class Engine;

// The check of the content that every screen needs, run once at start before the window opens,
// so that a broken file stops the game at once instead of when a player first reaches the screen
// that uses it. It builds every screen's layout and drops it again (which checks each object,
// part, animation, behaviour field and handler, and that every sprite and clip it names is
// there), walks every clip's pages to its last byte, and, when the game gave its text
// requirements, has the text table checked for every text ID the layouts name and the code
// shows. Screen loads after it trust the content. Nothing is rasterised or decoded.
//
// The first problem found, as the full path of the file, its line where it has lines, and what
// is wrong; nothing when the content is sound. The engine must have its behaviour types
// registered.
[[nodiscard]] std::optional<std::string> CheckContent(Engine& engine);

// The same check, run only when the `memo` file does not say that it passed on this very content
// (every file of the content folder, by its stamp: see file_stamp.h) with this very `build` of
// the program; the memo is written when it passes. A file changed, added or removed since has it
// run again, with the same answers.
[[nodiscard]] std::optional<std::string> CheckContentRemembered(Engine& engine,
                                                                const std::filesystem::path& memo,
                                                                const std::string& build);

}  // namespace homeward
