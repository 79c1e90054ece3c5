// Every text the screens show fits the label it stands in, in every language: laid out as the
// renderer lays it out, at the reference canvas's own size.

#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "core/core.h"
#include "platform/game_object.h"
#include "platform/sdl/font_lookup.h"
#include "platform/sdl/fonts.h"
#include "platform/sdl/sdl_handles.h"
#include "platform/sdl/text_cache.h"
#include "support/test_session.h"

namespace homeward {
namespace {

class LabelChecker {
 public:
  LabelChecker()
      : surface_(SDL_CreateRGBSurfaceWithFormat(0, 8, 8, 32, SDL_PIXELFORMAT_RGBA32)),
        renderer_(SDL_CreateSoftwareRenderer(surface_.get())),
        fonts_(FindFontFiles()),
        texts_(*renderer_, fonts_) {}

  // Every label under `object`, shown or not: the screens fill hidden ones too.
  void Check(const GameObject& object, const std::string& language) {
    if (const TextLabel* label = object.text(); label != nullptr && !label->Text().empty()) {
      const Vector2 size = object.Size();
      const TextStyle style{static_cast<int>(std::lround(label->FontSize())),
                            static_cast<int>(std::lround(size.x)), label->Bold(), label->Align()};
      const CachedTexture* texture = texts_.Get(label->Text(), style);
      ASSERT_NE(texture, nullptr) << object.Path();
      EXPECT_LE(static_cast<float>(texture->width), size.x)
          << object.Path() << " in " << language << ": " << label->Text();
      EXPECT_LE(static_cast<float>(texture->height), size.y)
          << object.Path() << " in " << language << ": " << label->Text();
      ++checked_;
    }
    for (const auto& child : object.Children()) Check(*child, language);
  }
  [[nodiscard]] int Checked() const { return checked_; }

 private:
  SurfacePtr surface_;
  RendererPtr renderer_;
  Fonts fonts_;
  TextCache texts_;
  int checked_ = 0;
};

TEST(TextFit, EveryLabelOfEveryScreenHoldsItsTextInEveryLanguage) {
  LabelChecker checker;
  for (int language = 0; language < static_cast<int>(Core::_languages.size()); ++language) {
    for (const char* screen : {"menu", "settings", "match"}) {
      auto session = testing::MakeSession();
      session->Prefs().SetInt("language", language);
      session->LoadScreen(screen);
      session->RunFrames(1);
      for (const auto& root : session->engine().ScreenRoots()) {
        checker.Check(*root, std::string(Core::_languages[static_cast<size_t>(language)]));
      }
    }
  }
  EXPECT_GT(checker.Checked(), 7 * 30) << "the screens' labels were all looked at";
}

}  // namespace
}  // namespace homeward
