/*
 * Checks how ReadJsonLine treats key order, repeated keys, nesting depth and bad input. Results
 * are compared with nlohmann's ordered_json where the two should agree, and refusals by their
 * exact problem text, which tells too deep nesting from text that is not JSON.
 */
#include "platform/headless/json_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace homeward {
namespace {

// Nested(2, "{}") gives [[{}]], which is three levels deep.
std::string Nested(int depth, const std::string& inside = "") {
  return std::string(static_cast<size_t>(depth), '[') + inside +
         std::string(static_cast<size_t>(depth), ']');
}

// Objects inside objects, never closed.
std::string OpenObjects(int depth) {
  std::string line;
  for (int level = 0; level < depth; ++level) line += "{\"a\": ";
  return line;
}

TEST(JsonLine, ReadsAValueWithItsKeysInTheOrderWritten) {
  std::string problem;
  auto value =
      ReadJsonLine(R"({"z": 1, "a": [true, null, 2.5, "x", {"m": -3}], "k": {}})", 8, problem);
  ASSERT_TRUE(value) << problem;
  std::vector<std::string> keys;
  for (const auto& [key, member] : value->items()) keys.push_back(key);
  // Sorted keys would come out as a, k, z.
  EXPECT_EQ(keys, (std::vector<std::string>{"z", "a", "k"}));
  EXPECT_EQ(value->dump(), R"({"z":1,"a":[true,null,2.5,"x",{"m":-3}],"k":{}})");
  EXPECT_EQ(*value, nlohmann::ordered_json::parse(value->dump())) << "as the library reads it";
}

TEST(JsonLine, AKeyGivenTwiceKeepsItsFirstPlaceAndItsLastValue) {
  std::string problem;
  auto value = ReadJsonLine(R"({"a": 1, "b": 2, "a": {"c": 3, "c": 4}})", 8, problem);
  ASSERT_TRUE(value) << problem;
  // The rule holds at both levels: the outer a stays before b but takes the later object, in which
  // c is 4.
  EXPECT_EQ(value->dump(), R"({"a":{"c":4},"b":2})");
  EXPECT_EQ(value->dump(),
            nlohmann::ordered_json::parse(R"({"a": 1, "b": 2, "a": {"c": 3, "c": 4}})").dump());
}

TEST(JsonLine, NestingIsRefusedOneLevelPastTheLimitAndNoSooner) {
  std::string problem;
  EXPECT_TRUE(ReadJsonLine(Nested(64), 64, problem)) << problem;
  // One object, 63 arrays and the inner object make 65 levels, exactly the limit given.
  EXPECT_TRUE(ReadJsonLine("{\"a\": " + Nested(63, "{}") + "}", 65, problem)) << problem;
  // The first two are 65 levels deep, one too many. The very deep ones must be refused without
  // exhausting the stack, and the unclosed objects for their depth, not as broken JSON.
  for (const std::string& line :
       {Nested(65), "{\"a\": " + Nested(64) + "}", Nested(100'000), OpenObjects(100'000)}) {
    problem.clear();
    EXPECT_FALSE(ReadJsonLine(line, 64, problem)) << line.substr(0, 80);
    EXPECT_EQ(problem, "nested deeper than 64 arrays and objects") << line.substr(0, 80);
  }
}

TEST(JsonLine, WhatIsNotOneJsonValueIsRefused) {
  // Among these, 1e400 is too large for a double, \x is no JSON escape, and the last line holds
  // two values.
  for (const char* line :
       {"", "{", "{\"a\": 1} x", "{run: 1}", "[1,]", "1e400", "\"\\x\"", "{\"a\" 1}", "[1] [2]"}) {
    std::string problem;
    EXPECT_FALSE(ReadJsonLine(line, 64, problem)) << line;
    EXPECT_EQ(problem, "not JSON") << line;
  }
}

}  // namespace
}  // namespace homeward
