#include "platform/ogg_pages.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace homeward {
namespace {

std::string Bytes(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

std::string Clip(const std::string& name) {
  return Bytes(std::filesystem::path(HOMEWARD_ASSETS) / "audio" / (name + ".ogg"));
}

// The desktop's clips and the page's own copies of some of them (audio/phone).
TEST(OggPages, EveryShippedClipIsWhole) {
  int clips = 0;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(
           std::filesystem::path(HOMEWARD_ASSETS) / "audio")) {
    if (!entry.is_regular_file()) continue;
    ++clips;
    EXPECT_EQ(OggProblem(Bytes(entry.path())), std::nullopt) << entry.path();
  }
  EXPECT_GT(clips, 10);
}

// However short a clip is cut, the cut is found: inside a page, or after one but before its
// sound's last page.
TEST(OggPages, EveryCutOfAClipIsFound) {
  const std::string whole = Clip("chip_move");
  ASSERT_GT(whole.size(), 1000U);
  for (size_t length = 0; length < whole.size(); ++length) {
    const std::optional<std::string> problem =
        OggProblem(std::string_view(whole).substr(0, length));
    ASSERT_TRUE(problem) << "cut to " << length << " bytes";
    EXPECT_TRUE(length < 4 ? *problem == "not an Ogg clip" : problem->starts_with("cut short: "))
        << length << ": " << *problem;
  }
}

// However one byte of a clip is changed, the change is found.
TEST(OggPages, EveryChangedByteOfAClipIsFound) {
  const std::string whole = Clip("turn_cue");
  for (size_t at = 0; at < whole.size(); ++at) {
    for (unsigned flip : {0x01U, 0x80U}) {
      std::string changed = whole;
      changed[at] = static_cast<char>(static_cast<unsigned char>(changed[at]) ^ flip);
      ASSERT_TRUE(OggProblem(changed)) << "byte " << at << " ^ " << flip;
    }
  }
}

TEST(OggPages, BytesAfterTheLastPageOrASecondFirstPageAreDamage) {
  const std::string whole = Clip("kick");
  EXPECT_EQ(OggProblem(whole + "x"), "cut short: the file ends inside page 4 (byte 7079)");
  EXPECT_EQ(OggProblem(whole + whole),
            "damaged: page 4 (byte 7079) does not belong where it stands");
}

}  // namespace
}  // namespace homeward
