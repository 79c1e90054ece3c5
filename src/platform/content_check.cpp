/*
 * Builds each screen's layout in index order and drops it, relying on the loader's LayoutError to
 * report what is wrong, then compares the first bytes of each listed clip with the Ogg pattern.
 * The first failure ends the check, so layout problems are reported before clip problems.
 */
#include "platform/content_check.h"

#include <fstream>
#include <memory>
#include <vector>

#include "platform/engine.h"
#include "platform/layout_loader.h"

namespace homeward {

namespace {

// Every Ogg stream starts with this capture pattern; an empty or mangled clip does not.
constexpr std::string_view kOggCapture = "OggS";

std::optional<std::string> CheckClip(const Resources& resources, const std::string& clip) {
  const std::string file = "audio/" + clip + ".ogg";
  std::optional<std::filesystem::path> path = resources.Find(file);
  // Filled with zeros, so a missing file or one too short leaves bytes that cannot match the
  // pattern.
  std::string start(kOggCapture.size(), '\0');
  if (path) std::ifstream(*path, std::ios::binary).read(start.data(), std::ssize(start));
  if (start == kOggCapture) return std::nullopt;
  return file + ":1: not an Ogg clip";
}

}  // namespace

std::optional<std::string> CheckContent(Engine& engine) {
  const std::string folder = engine.Assets().Root().string() + "/";
  try {
    for (int screen = 0; screen < engine.ScreenCount(); ++screen) {
      std::vector<std::unique_ptr<GameObject>> built =
          LoadLayout(engine, engine.ScreenLayout(screen));
    }
  } catch (const LayoutError& error) {
    return folder + error.what();
  }
  for (const std::string& clip : engine.Content().Clips()) {
    if (std::optional<std::string> problem = CheckClip(engine.Assets(), clip)) {
      return folder + *problem;
    }
  }
  return std::nullopt;
}

}  // namespace homeward
