/*
 * Builds every listed screen in turn, then puts every clip through the page check, and last hands
 * the text IDs gathered from the screens to the game's own text check. The first problem ends the
 * run, so the text check sees the complete set of IDs or does not happen. CheckContentRemembered
 * wraps this in a memo: the work is skipped when the memo's contents equal the build plus the
 * stamp of the content folder.
 */
#include "platform/content_check.h"

#include <fstream>
#include <memory>
#include <system_error>
#include <vector>

#include "platform/engine.h"
#include "platform/file_stamp.h"
#include "platform/layout_loader.h"
#include "platform/ogg_pages.h"

namespace homeward {

namespace {

// Gathers the text IDs that the behaviours of a built screen take from its layout.
class TextIdCollector final : public IgnoringFieldVisitor {
 public:
  explicit TextIdCollector(TextRequirements::TextIdSet& ids) : ids_(ids) {}

  // Each behaviour's Fields calls back into TextId and TextIds below. Hidden objects are walked
  // like shown ones.
  void Walk(const GameObject& object) {
    for (const auto& behaviour : object.Behaviours()) behaviour->Fields(*this);
    for (const auto& child : object.Children()) Walk(*child);
  }

  void TextId(std::string_view /*name*/, std::string& id) override { ids_.insert(id); }
  void TextIds(std::string_view /*name*/, std::vector<std::string>& ids) override {
    ids_.insert(ids.begin(), ids.end());
  }

 private:
  TextRequirements::TextIdSet& ids_;
};

std::optional<std::string> CheckClip(const Resources& resources, const std::string& clip) {
  const std::string file = "audio/" + clip + ".ogg";
  std::optional<std::filesystem::path> path = resources.Find(file);
  std::string bytes;
  std::error_code ec;
  if (path) bytes.resize(static_cast<size_t>(std::filesystem::file_size(*path, ec)));
  // A short read fails the stream; the buffer is then emptied, so that the zeros resize put there
  // are not judged as clip data.
  if (path && !ec &&
      !std::ifstream(*path, std::ios::binary).read(bytes.data(), std::ssize(bytes))) {
    bytes.clear();
  }
  if (std::optional<std::string> problem = OggProblem(bytes)) return file + ": " + *problem;
  return std::nullopt;
}

}  // namespace

std::optional<std::string> CheckContent(Engine& engine) {
  const std::string folder = engine.Assets().Root().string() + "/";
  TextRequirements::TextIdSet textIds;
  TextIdCollector collector(textIds);
  try {
    // One screen's objects live at a time. The collected IDs are copies, so they outlast the
    // screen they came from.
    for (int screen = 0; screen < engine.ScreenCount(); ++screen) {
      std::vector<std::unique_ptr<GameObject>> built =
          LoadLayout(engine, engine.ScreenLayout(screen));
      for (const auto& root : built) collector.Walk(*root);
    }
  } catch (const LayoutError& error) {
    return folder + error.what();
  }
  for (const std::string& clip : engine.Content().Clips()) {
    if (std::optional<std::string> problem = CheckClip(engine.Assets(), clip)) {
      return folder + *problem;
    }
  }
  if (const std::optional<TextRequirements>& texts = engine.Registry().Texts()) {
    textIds.insert(texts->shownByCode.begin(), texts->shownByCode.end());
    return texts->check(engine.Assets(), textIds);
  }
  return std::nullopt;
}

std::optional<std::string> CheckContentRemembered(Engine& engine, const std::filesystem::path& memo,
                                                  const std::string& build) {
  // Stamped before the check, so that a file changed while it runs is not remembered as checked.
  const std::string passed =
      "homeward content check 1\n" + build + '\n' + FolderStamp(engine.Assets().Root());
  if (ReadMemo(memo) == passed) return std::nullopt;
  std::optional<std::string> problem = CheckContent(engine);
  // A failed check leaves the memo alone, so the next start checks again.
  if (!problem) WriteMemo(memo, passed);
  return problem;
}

}  // namespace homeward
