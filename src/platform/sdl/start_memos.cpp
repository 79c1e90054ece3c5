/*
 * Names the start's memo files and stamps the running program, giving nothing where either is
 * impossible.
 */
#include "platform/sdl/start_memos.h"

#include <system_error>

#include "platform/file_stamp.h"
#include "platform/sdl/raster_store.h"

namespace homeward {

std::optional<std::filesystem::path> StartMemo(std::string_view name) {
  const std::optional<std::filesystem::path> pictures = SpriteCacheFolder();
  if (!pictures) return std::nullopt;
  return pictures->parent_path() / name;
}

std::optional<std::string> ProgramStamp() {
#if defined(__linux__)
  std::error_code error;
  // The link leads to the running program's file, whatever path or name it was started by.
  const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
  if (error) return std::nullopt;
  return FileStamp(program);
#else
  return std::nullopt;
#endif
}

}  // namespace homeward
