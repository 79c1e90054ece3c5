/*
 * Turns files and folders into lines of text that change when the files do, and keeps such text in
 * memo files. FolderStamp gathers paths and stamps each with FileStamp. StampedPath takes a line
 * apart again by skipping the four fields before the path, so both must agree on that count.
 */
#include "platform/file_stamp.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstdint>
#include <system_error>
#include <vector>

#include "platform/resources.h"

namespace homeward {

namespace {

std::int64_t Nanoseconds(const timespec& time) {
  return static_cast<std::int64_t>(time.tv_sec) * 1'000'000'000 + time.tv_nsec;
}

}  // namespace

std::string FileStamp(const std::filesystem::path& file) {
  struct stat seen {};
  // Four dashes take the places of the four numbers, so StampedPath still finds the path in this
  // line.
  if (::stat(file.c_str(), &seen) != 0) return "- - - - " + file.string();
  return std::to_string(seen.st_size) + ' ' + std::to_string(Nanoseconds(seen.st_mtim)) + ' ' +
         std::to_string(Nanoseconds(seen.st_ctim)) + ' ' + std::to_string(seen.st_ino) + ' ' +
         file.string();
}

std::string_view StampedPath(std::string_view stamp) {
  size_t at = 0;
  // Only the first four spaces are skipped, so a path such as "a b.png" comes back whole.
  for (int field = 0; field < 4 && at != std::string_view::npos; ++field) {
    at = stamp.find(' ', at);
    if (at != std::string_view::npos) ++at;
  }
  return at == std::string_view::npos ? std::string_view() : stamp.substr(at);
}

std::string FolderStamp(const std::filesystem::path& folder) {
  std::error_code error;
  std::vector<std::filesystem::path> files;
  for (std::filesystem::recursive_directory_iterator
           it(folder, std::filesystem::directory_options::follow_directory_symlink, error),
       end;
       !error && it != end; it.increment(error)) {
    // A separate code: an entry whose type cannot be read is stamped as a file and does not end
    // the listing.
    std::error_code kind;
    if (!it->is_directory(kind)) files.push_back(it->path());
  }
  if (error) return "unlisted " + folder.string() + '\n';
  // Directory order is unspecified; unsorted, an unchanged folder could give two different stamps.
  std::sort(files.begin(), files.end());
  std::string stamp;
  for (const std::filesystem::path& file : files) {
    stamp += FileStamp(file);
    stamp += '\n';
  }
  return stamp;
}

std::optional<std::string> ReadMemo(const std::filesystem::path& file) {
  return ReadFileBytes(file);
}

bool WriteMemo(const std::filesystem::path& file, std::string_view text) {
  std::error_code error;
  std::filesystem::create_directories(file.parent_path(), error);
  return WriteFileBytes(file, text);
}

}  // namespace homeward
