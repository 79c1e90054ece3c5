/*
 * Feeds small layouts, written as strings, to the layout parser and checks what it refuses and how
 * it words the refusal. Each entry of the table of broken layouts becomes a test of its own, which
 * expects a LayoutError naming the file and containing the entry's message. Two further tests
 * cover the reverse: valid colours must arrive as the right channel values on both images and
 * texts, and a screen that fails to load must leave the current one alive.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "platform/game_object.h"
#include "platform/layout_loader.h"
#include "support/test_session.h"

namespace homeward {
namespace {

// One faulty layout. The text in what also becomes the test's name, so it must be unique in the
// table and hold only letters, digits and spaces. The message is a fragment to be found in the
// error, not the whole text; where it contains "broken.xml:2:" it also fixes the line, and the xml
// then has a line break before the faulty element.
struct BrokenLayout {
  const char* what;
  const char* xml;
  const char* message;
};

// Each broken layout must fail with the file, the line and what is missing.
const BrokenLayout kBroken[] = {
    {"not XML", "<layout><object name='a'>", "broken.xml:1:"},
    {"wrong root", "<screen/>", "the root element must be <layout>"},
    {"object without name", "<layout>\n<object/></layout>",
     "broken.xml:2: <object>: missing attribute name"},
    {"missing sprite",
     "<layout><object name='a'>\n<image sprite='no_such_sprite'/></object></layout>",
     "broken.xml:2: <image>: missing sprite 'no_such_sprite'"},
    {"missing clip", "<layout><object name='a'><audio clip='no_such_clip'/></object></layout>",
     "missing clip 'no_such_clip'"},
    {"missing animation",
     "<layout><object name='a'><animator controller='nope'/></object></layout>",
     "missing animation controller 'nope'"},
    {"unknown behaviour type",
     "<layout><object name='a'><behaviour type='NoSuchThing'/></object></layout>",
     "missing behaviour type 'NoSuchThing'"},
    {"missing field", "<layout><object name='a'><behaviour type='SmokeScreen'/></object></layout>",
     "missing field 'title'"},
    {"missing object",
     "<layout><object name='a'><behaviour type='SmokeScreen'>"
     "<field name='title' ref='a/Nowhere'/></behaviour></object></layout>",
     "missing object 'a/Nowhere'"},
    {"missing handler",
     "<layout><object name='a'><button onClick='SmokeScreen.Explode'/></object>"
     "<object name='b'><behaviour type='SmokeScreen'>"
     "<field name='title' ref='b'/><field name='token' ref='b'/>"
     "<field name='counterTemplate' ref='b'/><field name='counterParent' ref='b'/>"
     "<field name='clickClip' clip='menu_click'/><field name='pressedSprite' sprite='board'/>"
     "</behaviour></object></layout>",
     "missing handler 'SmokeScreen.Explode'"},
    {"handler of an absent behaviour",
     "<layout><object name='a'><button onClick='Game.ThrowDice' arg='1'/></object></layout>",
     "missing behaviour 'Game' for onClick"},
    {"unknown field",
     "<layout><object name='b'><behaviour type='SmokeScreen'>"
     "<field name='title' ref='b'/><field name='token' ref='b'/>"
     "<field name='counterTemplate' ref='b'/><field name='counterParent' ref='b'/>"
     "<field name='clickClip' clip='menu_click'/><field name='pressedSprite' sprite='board'/>"
     "<field name='titel' ref='b'/></behaviour></object></layout>",
     "unknown field 'titel'"},
    {"bad number", "<layout><object name='a' x='left'/></layout>", "attribute x is not a number"},
    {"bad colour", "<layout><object name='a'><image sprite='board' color='red'/></object></layout>",
     "attribute color is not a colour"},
    {"colour of five digits",
     "<layout><object name='a'><image sprite='board' color='#12345'/></object></layout>",
     "attribute color is not a colour: '#12345'"},
    {"colour of seven digits",
     "<layout><object name='a'><text color='#1234567'/></object></layout>",
     "<text>: attribute color is not a colour: '#1234567'"},
    {"colour with other letters",
     "<layout><object name='a'><image sprite='board' color='#ff00gg'/></object></layout>",
     "attribute color is not a colour"},
    {"colour without its hash",
     "<layout><object name='a'><image sprite='board' color='ff0000ff'/></object></layout>",
     "attribute color is not a colour"},
    {"position that is not a number", "<layout>\n<object name='a' x='nan'/></layout>",
     "broken.xml:2: <object>: attribute x is not a finite number: 'nan'"},
    {"position beyond every number", "<layout><object name='a' y='-inf'/></layout>",
     "<object>: attribute y is not a finite number: '-inf'"},
    {"infinite size", "<layout><object name='a' w='infinity'/></layout>",
     "attribute w is not a finite number"},
    {"infinite text size", "<layout><object name='a'><text size='inf'/></object></layout>",
     "<text>: attribute size is not a finite number"},
    {"sorting order beyond an integer",
     "<layout><object name='a'><canvas order='1e20'/></object></layout>",
     "<canvas>: attribute order is out of range: '1e20'"},
    {"word field without its word",
     "<layout><object name='a'><image sprite='board'/><behaviour type='SettingChoice'>\n"
     "<field name='key'/></behaviour></object></layout>",
     "broken.xml:2: <field>: missing attribute value"},
    {"word list item without its word",
     "<layout><object name='a'><image sprite='board'/><behaviour type='SettingChoice'>"
     "<field name='key' value='autoMove'/><field name='sprites'/><field name='caption' ref='a'/>"
     "<field name='captionText' value='autoMove'/><field name='valueLabel' ref='a'/>\n"
     "<field name='valueTexts'><item/></field></behaviour></object></layout>",
     "broken.xml:2: <item>: missing attribute value"},
    {"character limit that is not a number",
     "<layout><object name='a'><input limit='NaN'/></object></layout>",
     "<input>: attribute limit is not a finite number"},
};

// Each test gets one BrokenLayout as its parameter, so one wrong message doesn't hide the others.
class LayoutErrorTest : public ::testing::TestWithParam<BrokenLayout> {};

TEST_P(LayoutErrorTest, NamesTheFileTheElementAndWhatIsMissing) {
  // The parser looks up sprites, clips and behaviours in a live engine. Entries that use real
  // names such as 'board' or SmokeScreen rely on this session knowing them, so that only the
  // intended fault is left to report.
  auto session = testing::MakeSmokeSession();
  const BrokenLayout& broken = GetParam();
  // Only LayoutError is caught. An exception of another type leaves the test body and fails the
  // test, so the kind of error is checked along with its text.
  try {
    auto roots = ParseLayout(session->engine(), broken.xml, "broken.xml");
    // Reached only when the parser accepted the layout; FAIL then ends the test at once.
    FAIL() << broken.what << ": loaded";
  } catch (const LayoutError& error) {
    std::string message = error.what();
    // Checked apart from the message because many entries leave the file out, for example "missing
    // clip 'no_such_clip'".
    EXPECT_NE(message.find("broken.xml"), std::string::npos) << message;
    EXPECT_NE(message.find(broken.message), std::string::npos) << broken.what << ": " << message;
  }
}

INSTANTIATE_TEST_SUITE_P(Broken, LayoutErrorTest, ::testing::ValuesIn(kBroken),
                         [](const ::testing::TestParamInfo<BrokenLayout>& info) {
                           std::string name = info.param.what;
                           // Google Test takes only ASCII letters, digits and underscores in a
                           // parameter name, so "missing sprite" becomes "missing_sprite". Two
                           // entries with the same text would collide.
                           std::replace(name.begin(), name.end(), ' ', '_');
                           return name;
                         });

TEST(LayoutColour, BothFormsReadAsTheirChannelsAndSixDigitsAreOpaque) {
  struct Case {
    const char* colour;
    Color channels;
  };
  // Each pair of hex digits is a channel divided by 255: "33" is 51, and 51 / 255 = 0.2. A fourth
  // pair is the alpha, so "80" gives 128 / 255, about 0.5; without it the alpha is 1. Digits may
  // be in either case, as "#AbCdEf" shows.
  const Case cases[] = {
      {"#336699", {0x33 / 255.0F, 0x66 / 255.0F, 0x99 / 255.0F, 1.0F}},
      {"#AbCdEf", {0xab / 255.0F, 0xcd / 255.0F, 0xef / 255.0F, 1.0F}},
      {"#000000", {0, 0, 0, 1.0F}},
      {"#33669980", {0x33 / 255.0F, 0x66 / 255.0F, 0x99 / 255.0F, 0x80 / 255.0F}},
      {"#ffffff00", {1.0F, 1.0F, 1.0F, 0.0F}},
  };
  auto session = testing::MakeSmokeSession();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.colour);
    // The same colour goes on an image and on a text of one object, so both elements have to read
    // it alike.
    const std::string xml = std::string("<layout><object name='a'><image sprite='board' color='") +
                            c.colour + "'/><text color='" + c.colour + "'/></object></layout>";
    auto roots = ParseLayout(session->engine(), xml, "colours.xml");
    // The layout has a single root, the object 'a', which carries both components.
    for (const Color read : {roots[0]->image()->GetColor(), roots[0]->text()->GetColor()}) {
      // Compares floats to within a few rounding steps, since the parser may reach the fraction by
      // another calculation than the table.
      EXPECT_FLOAT_EQ(read.r, c.channels.r);
      EXPECT_FLOAT_EQ(read.g, c.channels.g);
      EXPECT_FLOAT_EQ(read.b, c.channels.b);
      EXPECT_FLOAT_EQ(read.a, c.channels.a);
    }
  }
}

TEST(LayoutError, ABrokenScreenLeavesTheScreenBeforeItInPlace) {
  auto session = testing::MakeSmokeSession();
  session->LoadScreen(0);
  // The reference is taken before the failing load. Alive then tells whether this very object
  // survived, where a new search could also find a fresh object of the same name.
  ObjectRef title = session->engine().Find("Title");
  // The error has to come before the old screen is taken down. If the load cleared the screen
  // first, the player would be left with nothing to look at.
  EXPECT_THROW(session->LoadScreen(5), LayoutError);
  EXPECT_TRUE(title.Alive());
}

}  // namespace
}  // namespace homeward
