/*
 * Prepares a smoke asset folder and builds headless sessions on it, with SmokeScreen registered
 * next to the game's behaviours.
 */
#include "support/test_session.h"

#include "support/smoke_screen.h"
#include "support/temp_path.h"

namespace homeward::testing {

std::filesystem::path SmokeAssets() {
  // Built on the first call and shared by the later ones, so the process makes a single folder.
  static const std::filesystem::path root = [] {
    auto dir = UniqueTempPath("homeward-smoke");
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    for (const char* folder : {"sprites", "audio", "animations", "localized_texts"}) {
      // These folders are linked, not copied, so anything written through them would land in the
      // real assets.
      std::filesystem::create_directory_symlink(std::filesystem::path(HOMEWARD_ASSETS) / folder,
                                                dir / folder);
    }
    // Without the recursive option only files directly in the folder are copied, not its
    // subfolders.
    std::filesystem::copy(std::filesystem::path(HOMEWARD_TEST_DATA) / "smoke" / "layouts",
                          dir / "layouts");
    return dir;
  }();
  return root;
}

std::unique_ptr<HeadlessSession> MakeSmokeSession(double frameTime) {
  HeadlessOptions options;
  options.assets = SmokeAssets();
  options.keepTrace = true;
  options.frameTime = frameTime;
  options.registerBehaviours = [](BehaviourRegistry& registry) {
    RegisterGameBehaviours(registry);
    registry.Register<SmokeScreen>();
  };
  return std::make_unique<HeadlessSession>(std::move(options));
}

}  // namespace homeward::testing
