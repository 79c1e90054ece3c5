/*
 * Looks up files by relative name under one root folder, and reads and writes whole files as
 * bytes. Load goes through Find, which checks the name before touching the disk; the two byte
 * functions take any path as given.
 */
#include "platform/resources.h"

#include <unistd.h>

#include <array>
#include <cstdint>
#include <fstream>
#include <system_error>

namespace homeward {

namespace {

bool StaysInside(std::string_view name) {
  if (name.empty() || name.front() == '/' || name.find('\\') != std::string_view::npos)
    return false;
  size_t start = 0;
  // The <= matters for a trailing slash: in "a/" the second round starts at 2, the size, and finds
  // an empty part, which is refused.
  while (start <= name.size()) {
    size_t end = name.find('/', start);
    if (end == std::string_view::npos) end = name.size();
    std::string_view part = name.substr(start, end - start);
    if (part.empty() || part == "." || part == "..") return false;
    start = end + 1;
  }
  return true;
}

}  // namespace

Resources::Resources(std::filesystem::path root) : root_(std::move(root)) {}

std::optional<std::filesystem::path> Resources::Find(std::string_view name) const {
  if (!StaysInside(name)) return std::nullopt;
  std::error_code ec;
  std::filesystem::path exact = root_ / std::filesystem::path(std::string(name));
  // The exact name wins over the one with .xml added. Passing ec makes a failed lookup count as
  // not found instead of throwing.
  if (std::filesystem::is_regular_file(exact, ec)) return exact;
  std::filesystem::path withXml = exact;
  withXml += ".xml";
  if (std::filesystem::is_regular_file(withXml, ec)) return withXml;
  return std::nullopt;
}

std::optional<std::string> Resources::Load(std::string_view name) const {
  std::optional<std::filesystem::path> path = Find(name);
  if (!path) return std::nullopt;
  return ReadFileBytes(*path);
}

std::optional<std::string> ReadFileBytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::string bytes;
  std::error_code ec;
  const std::uintmax_t size = std::filesystem::file_size(path, ec);
  if (!ec) bytes.reserve(static_cast<size_t>(size));
  // Read to the end whatever the size said: a file may change while it is read.
  std::array<char, 1U << 16U> block{};
  // The last block is usually short, which makes read fail; gcount then still tells how many bytes
  // to keep.
  while (in.read(block.data(), block.size()) || in.gcount() > 0) {
    bytes.append(block.data(), static_cast<size_t>(in.gcount()));
  }
  if (in.bad()) return std::nullopt;
  return bytes;
}

// Writes a neighbouring file and renames it over the target, so a failed write leaves the old
// content in place.
bool WriteFileBytes(const std::filesystem::path& path, std::string_view bytes, std::string* why) {
  std::filesystem::path written = path;
  written += "." + std::to_string(::getpid()) + ".new";
  std::error_code error;
  {
    std::ofstream out(written, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    // Closing flushes the buffer, so a late write error shows in the check below.
    out.close();
    if (!out) {
      if (why != nullptr) *why = "cannot write " + written.string();
      std::filesystem::remove(written, error);
      return false;
    }
  }
  std::filesystem::rename(written, path, error);
  if (!error) return true;
  // Taken before the clean-up, which overwrites error.
  if (why != nullptr) *why = error.message();
  std::filesystem::remove(written, error);
  return false;
}

}  // namespace homeward
