// The rules that the pause opens over a stopped match: the same pages as the settings screen's,
// turned and closed without the match moving under them.

#include <gtest/gtest.h>

#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "support/test_session.h"

namespace homeward {
namespace {

using testing::LinesOf;
using testing::MakeSession;

// What the pause shows besides the blackout. The book replaces these seven and must give them all
// back; the blackout is left out because it stays.
const char* const kPauseParts[] = {"Canvas/PauseTitle",  "Canvas/MusicSwitch", "Canvas/SoundSwitch",
                                   "Canvas/RulesButton", "Canvas/Home",        "Canvas/Resume",
                                   "Canvas/PauseLogo"};

class RulesBookTest : public ::testing::Test {
 protected:
  void SetUp() override { session = MakeSession(); }
  void OpenPaused() {
    session->LoadScreen("match");
    session->RunFrames(1);
    Tap("Canvas/PauseButton");
  }
  // ASSERT leaves only this helper: after a refused tap the failure is recorded and the test goes
  // on, without the frame.
  void Tap(const std::string& selector) {
    ASSERT_TRUE(session->Tap(selector)) << selector;
    session->RunFrames(1);
  }
  void Back() {
    // Only queued here; the frame after it acts on the key.
    session->engine().QueueBack();
    session->RunFrames(1);
  }
  GameObject& Object(const std::string& path) {
    GameObject* object = session->Select(path);
    EXPECT_NE(object, nullptr) << path;
    return *object;
  }
  bool Shown(const std::string& path) { return Object(path).ActiveInHierarchy(); }
  std::string Text(const std::string& path) { return Object(path).text()->Text(); }
  // Counts over the whole trace of the session, so tests compare with a count taken before the
  // tap.
  size_t Clicks() {
    size_t clicks = 0;
    for (const auto& line : LinesOf(*session, "audioPlay", "Sound")) {
      clicks += line["clip"] == "menu_click" ? 1 : 0;
    }
    return clicks;
  }
  // Each call takes a new dump, so it has to come after the action it checks.
  nlohmann::json Overlay() { return session->Dump("overlay").value(); }

  std::unique_ptr<HeadlessSession> session;
};

TEST_F(RulesBookTest, ThePausesRulesButtonOpensTheFirstPageInThePausesPlace) {
  session->Prefs().SetInt("language", 3);
  OpenPaused();
  EXPECT_FALSE(Shown("Canvas/Rules"));
  const size_t clicks = Clicks();
  Tap("Canvas/RulesButton");
  EXPECT_EQ(Clicks(), clicks + 1);
  EXPECT_TRUE(Shown("Canvas/Rules"));
  EXPECT_TRUE(Shown("Canvas/Rules/Page1"));
  EXPECT_FALSE(Shown("Canvas/Rules/Page2"));
  EXPECT_FALSE(Shown("Canvas/Rules/RulesPrevious"));
  EXPECT_EQ(Text("Canvas/Rules/RulesNumber"), "1 / 3");
  // rfind with position 0 can match only at the very start, so a result of 0 means that the text
  // begins with these words.
  EXPECT_EQ(Text("Canvas/Rules/Page1/InfoText1").rfind("Fais un 6", 0), 0U)
      << Text("Canvas/Rules/Page1/InfoText1");
  // Page 3 is hidden at this point, but its text can be read all the same, so it must be
  // translated before the page is turned to.
  EXPECT_FALSE(Text("Canvas/Rules/Page3/Text2").empty()) << "every page speaks the language";
  for (const char* part : kPauseParts) EXPECT_FALSE(Shown(part)) << part;
  EXPECT_TRUE(Shown("Canvas/Blackout"));
  EXPECT_EQ(Overlay()["isPaused"], true);
  EXPECT_EQ(Overlay()["timeScale"], 0.0);
}

TEST_F(RulesBookTest, ATapBesideThePagesReachesNothingUnderThem) {
  OpenPaused();
  Tap("Canvas/RulesButton");
  Tap("Canvas/Rules/Backdrop");
  Tap("Canvas/Blackout");
  EXPECT_TRUE(Shown("Canvas/Rules")) << "the blackout under the book does not resume";
  EXPECT_EQ(Overlay()["isPaused"], true);
  EXPECT_EQ(Overlay()["timeScale"], 0.0);
}

TEST_F(RulesBookTest, TheArrowsTurnThePagesAndCloseOrTheBackKeyGivesThePauseBack) {
  OpenPaused();
  // Each round leaves from page 2, so the second round's first turn reaches "2 / 3" only because
  // the book opened again on page 1.
  for (const bool byBackKey : {false, true}) {
    Tap("Canvas/RulesButton");
    for (int page = 2; page <= 3; ++page) {
      const size_t clicks = Clicks();
      Tap("Canvas/Rules/RulesNext");
      EXPECT_EQ(Clicks(), clicks + 1);
      EXPECT_EQ(Text("Canvas/Rules/RulesNumber"), std::to_string(page) + " / 3");
      for (int other = 1; other <= 3; ++other) {
        EXPECT_EQ(Shown("Canvas/Rules/Page" + std::to_string(other)), other == page) << other;
      }
    }
    EXPECT_FALSE(Shown("Canvas/Rules/RulesNext")) << "nothing after the last page";
    Tap("Canvas/Rules/RulesPrevious");
    EXPECT_TRUE(Shown("Canvas/Rules/Page2"));
    if (byBackKey) {
      Back();
    } else {
      Tap("Canvas/Rules/Close");
    }
    EXPECT_FALSE(Shown("Canvas/Rules"));
    for (const char* part : kPauseParts) EXPECT_TRUE(Shown(part)) << part;
    EXPECT_EQ(Overlay()["isPaused"], true) << "still paused under the rules";
    EXPECT_EQ(Overlay()["timeScale"], 0.0);
  }
  Tap("Canvas/RulesButton");
  EXPECT_EQ(Text("Canvas/Rules/RulesNumber"), "1 / 3") << "open again on the first page";
  Back();
  Back();
  EXPECT_EQ(Overlay()["isPaused"], false) << "the second back key resumes";
  EXPECT_EQ(Overlay()["timeScale"], 1.0);
}

// One page's pictures and texts in the order they are drawn: name, sprite or text, place.
std::vector<std::string> PageContent(const std::vector<const GameObject*>& objects) {
  std::vector<std::string> content;
  for (const GameObject* object : objects) {
    std::string entry = object->Name();
    // An object may have a picture, a text, both or neither; its name and place are written in any
    // case.
    if (object->image() != nullptr) entry += " " + object->image()->Sprite();
    if (object->text() != nullptr) entry += " \"" + object->text()->Text() + "\"";
    // std::to_string writes six decimals, 12.5 as 12.500000, so places count as equal when they
    // agree to that many.
    entry += " " + std::to_string(object->Position().x) + "," +
             std::to_string(object->Position().y) + " " + std::to_string(object->Size().x) + "x" +
             std::to_string(object->Size().y);
    content.push_back(entry);
  }
  return content;
}

// The pointers lead into the parent's tree and end with its session, so the caller turns them into
// strings while that session lives.
std::vector<const GameObject*> ChildrenOf(const GameObject& parent) {
  std::vector<const GameObject*> children;
  for (const auto& child : parent.Children()) children.push_back(child.get());
  return children;
}

TEST(RulesBook, ShowsTheSettingsScreensRulesPageForPageInEveryLanguage) {
  for (int language = 0; language < 7; ++language) {
    SCOPED_TRACE("language " + std::to_string(language));
    std::vector<std::vector<std::string>> settingsPages;
    {
      // This session ends with the block, before the match's session is made; only the strings in
      // settingsPages are kept.
      auto settings = MakeSession();
      settings->Prefs().SetInt("language", language);
      settings->LoadScreen("settings");
      settings->RunFrames(1);
      const GameObject& canvas = *settings->Select("Canvas");
      std::vector<const GameObject*> first;
      // On the settings screen the first page has no group of its own, so its objects are picked
      // by name, in the order in which the match's Page1 holds them. The lists are compared
      // element by element, so a changed order fails too. InfoBG and InfoGradient are left out, as
      // Page1 has no such children.
      for (const char* name : {"InfoBoard", "InfoDice", "InfoBlueT", "InfoText1", "InfoRedT",
                               "InfoBubbles", "InfoRedSp", "InfoText2"}) {
        first.push_back(settings->Select(std::string("Canvas/") + name));
      }
      settingsPages.push_back(PageContent(first));
      for (const char* page : {"Canvas/RulesPage2", "Canvas/RulesPage3"}) {
        settingsPages.push_back(PageContent(ChildrenOf(*settings->Select(page))));
      }
      ASSERT_NE(&canvas, nullptr);
    }
    auto match = MakeSession();
    match->Prefs().SetInt("language", language);
    match->LoadScreen("match");
    match->RunFrames(1);
    for (int page = 1; page <= 3; ++page) {
      const GameObject* book = match->Select("Canvas/Rules/Page" + std::to_string(page));
      ASSERT_NE(book, nullptr) << page;
      // Pages count from 1, the list from 0: page 3 is compared with settingsPages[2].
      EXPECT_EQ(PageContent(ChildrenOf(*book)), settingsPages[static_cast<size_t>(page - 1)])
          << "page " << page;
    }
  }
}

}  // namespace
}  // namespace homeward
