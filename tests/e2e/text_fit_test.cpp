// Every text the screens show fits the label it stands in, in every language: laid out as the
// renderer lays it out, at the reference canvas's own size.

#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "core/core.h"
#include "persistence/settings_keys.h"
#include "platform/game_object.h"
#include "platform/sdl/font_lookup.h"
#include "platform/sdl/fonts.h"
#include "platform/sdl/sdl_handles.h"
#include "platform/sdl/text_cache.h"
#include "screens/game_ui.h"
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
                            static_cast<int>(std::lround(size.x)), label->Bold(), label->Align(),
                            label->OneLine()};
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
  [[nodiscard]] Fonts& GetFonts() { return fonts_; }
  [[nodiscard]] TextCache& Texts() { return texts_; }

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

// The longest names a field takes, each in the plates' and the winner window's labels of the
// match screen: one line, shrunk until it fits, never wrapped.
TEST(TextFit, LongNamesStandOnOneLineOnThePlatesAndTheWinnerWindow) {
  const char* names[] = {"Maximilian A", "WWWWWWWWWWWW", "Анастасия Ив", "Jean-Baptist"};
  LabelChecker checker;
  auto session = testing::MakeSession();
  for (int seat = 0; seat < 4; ++seat) {
    session->Prefs().SetInt(PlayerTypeKey(seat), Core::pc);
    session->Prefs().SetString(PlayerNameKey(seat), names[seat]);
  }
  session->LoadScreen("match");
  session->RunFrames(1);
  std::vector<const GameObject*> labels;
  for (int seat = 1; seat <= 4; ++seat) {
    labels.push_back(session->engine().FindPath("Canvas/Seats/P" + std::to_string(seat) + "/Name"));
  }
  labels.push_back(session->engine().FindPath("Canvas/WinnerName"));
  for (const GameObject* label : labels) ASSERT_NE(label, nullptr);
  for (const GameObject* label : labels) ASSERT_TRUE(label->text()->OneLine()) << label->Path();
  auto* overlay = dynamic_cast<GameUI*>(session->engine().FindBehaviour(GameUI::kTypeName));
  for (int seat = 0; seat < 4; ++seat) {
    SCOPED_TRACE(names[seat]);
    overlay->ShowWinnerScreen(seat);
    for (const GameObject* object : {labels[static_cast<size_t>(seat)], labels.back()}) {
      const TextLabel& label = *object->text();
      ASSERT_EQ(label.Text(), names[seat]) << object->Path();
      const int size = static_cast<int>(std::lround(label.FontSize()));
      const TextStyle style{size, static_cast<int>(std::lround(object->Size().x)), label.Bold(),
                            label.Align(), true};
      const CachedTexture* texture = checker.Texts().Get(label.Text(), style);
      ASSERT_NE(texture, nullptr);
      EXPECT_LE(texture->width, style.wrapWidth) << object->Path();
      EXPECT_LE(static_cast<float>(texture->height), object->Size().y) << object->Path();
      EXPECT_LE(texture->height, TTF_FontLineSkip(checker.GetFonts().Face(label.Bold(), size)))
          << object->Path() << ": one line";
    }
  }
  // A short name keeps the layout's size: it is only ever made smaller.
  const TextStyle plate{26, 190, true, TextAlign::Center, true};
  const CachedTexture* shortName = checker.Texts().Get("Ann", plate);
  ASSERT_NE(shortName, nullptr);
  EXPECT_EQ(shortName->height, TTF_FontHeight(checker.GetFonts().Face(true, 26)));
}

// A character the game's typeface lacks is drawn with another installed font, looked up only
// then; one that no font has is refused by the name field (see the input router's tests).
TEST(TextFit, ACharacterTheTypefaceLacksComesFromAnotherInstalledFont) {
  LabelChecker checker;
  Fonts& fonts = checker.GetFonts();
  EXPECT_TRUE(fonts.CanDraw(U'A'));
  EXPECT_TRUE(fonts.CanDraw(U'ж'));
  EXPECT_FALSE(fonts.CanDraw(U'\u0378')) << "no font has a character that is not assigned";
  EXPECT_EQ(fonts.FaceFor(U'\u0378', false, 26), nullptr);
  // The test dependencies install DejaVu's mathematical face, which alone has the script A.
  const char32_t script = U'\U0001D49C';
  ASSERT_TRUE(fonts.CanDraw(script));
  TTF_Font* fallback = fonts.FaceFor(script, false, 26);
  ASSERT_NE(fallback, nullptr);
  EXPECT_NE(fallback, fonts.Face(false, 26));
  EXPECT_EQ(fonts.FaceFor(U'A', false, 26), fonts.Face(false, 26));
  const TextStyle field{26, 0, false, TextAlign::Left, false};
  const CachedTexture* plain = checker.Texts().Get("Ann", field);
  const CachedTexture* mixed = checker.Texts().Get("Ann\xF0\x9D\x92\x9C", field);
  ASSERT_NE(plain, nullptr);
  ASSERT_NE(mixed, nullptr);
  int scriptWidth = 0;
  int scriptHeight = 0;
  ASSERT_EQ(TTF_SizeUTF8(fallback, "\xF0\x9D\x92\x9C", &scriptWidth, &scriptHeight), 0);
  EXPECT_EQ(mixed->width, plain->width + scriptWidth) << "the name and the character, side by side";
}

}  // namespace
}  // namespace homeward
