#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <string>

#include "localization/localization_manager.h"
#include "platform/content_check.h"
#include "platform/headless/headless_session.h"
#include "platform/layout_loader.h"
#include "platform/sdl/sprite_sources.h"
#include "platform/sdl/startup_error.h"
#include "screens/game_behaviours.h"

// The check the desktop game runs on its content before its window opens, run instead when the
// browser's content is packed: a page's content cannot change once it is built, so a broken file
// fails the build, with the file, the line and what is wrong, instead of stopping every start of
// the page. It also writes the sprites' declared sizes into the sprite folder, for the page to
// read them from one list.
//
// Usage: homeward-content-check CONTENT_DIR   (run under node by the web build)

namespace {

int Fail(const std::string& problem) {
  std::cerr << "homeward-content-check: " << problem << '\n';
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: homeward-content-check CONTENT_DIR\n";
    return 2;
  }
  const std::filesystem::path content = argv[1];
  if (std::optional<std::string> problem =
          homeward::LocalizationManager::CheckTextResource(homeward::Resources(content))) {
    return Fail(*problem);
  }
  try {
    const homeward::SpriteSources sprites = homeward::SpriteSources::Load(content / "sprites");
    homeward::HeadlessOptions options;
    options.assets = content;
    options.registerBehaviours = homeward::RegisterGameBehaviours;
    options.inPage = true;
    homeward::HeadlessSession session(std::move(options));
    if (std::optional<std::string> problem = homeward::CheckContent(session.engine())) {
      return Fail(*problem);
    }
    const std::string list = sprites.List();
    const std::filesystem::path file = content / "sprites" / homeward::SpriteSources::kListFile;
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    if (!(out << list) || !out.flush()) return Fail("cannot write " + file.string());
    out.close();
    // Read back as the page will read it, so that a name the list cannot hold fails here.
    if (homeward::SpriteSources::LoadListed(content / "sprites").List() != list) {
      return Fail(file.string() + " does not read back as written");
    }
  } catch (const homeward::StartupError& error) {
    return Fail(error.what());
  } catch (const homeward::LayoutError& error) {
    return Fail(content.string() + ": " + error.what());
  }
  return 0;
}
