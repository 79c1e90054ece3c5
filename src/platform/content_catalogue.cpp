#include "platform/content_catalogue.h"

#include <filesystem>
#include <system_error>

namespace homeward {

namespace {

// The stems of the regular files in `folder` that end in `extension`; none when it is missing.
std::set<std::string, std::less<>> Stems(const std::filesystem::path& folder,
                                         std::string_view extension) {
  std::set<std::string, std::less<>> stems;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
    if (entry.path().extension() == extension && entry.is_regular_file(ec)) {
      stems.insert(entry.path().stem().string());
    }
  }
  return stems;
}

}  // namespace

ContentCatalogue::ContentCatalogue(const Resources& resources)
    : sprites_(Stems(resources.Root() / "sprites", ".svg")),
      clips_(Stems(resources.Root() / "audio", ".ogg")) {}

}  // namespace homeward
