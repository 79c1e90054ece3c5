#include "platform/headless/json_line.h"

#include <unordered_map>
#include <utility>
#include <vector>

namespace homeward {

namespace {

using Json = nlohmann::ordered_json;
// The ordered object is a vector of members underneath; the reader appends to it directly and
// finds keys given twice through an index of its own.
using Members = Json::object_t::Container;

// Builds the value from the library's stream of reading events.
class LineReader final : public nlohmann::json_sax<Json> {
 public:
  explicit LineReader(int deepestNesting) : deepestNesting_(deepestNesting) {}

  bool null() override { return Place(nullptr) != nullptr; }
  bool boolean(bool value) override { return Place(value) != nullptr; }
  bool number_integer(number_integer_t value) override { return Place(value) != nullptr; }
  bool number_unsigned(number_unsigned_t value) override { return Place(value) != nullptr; }
  bool number_float(number_float_t value, const string_t& /*text*/) override {
    return Place(value) != nullptr;
  }
  bool string(string_t& value) override { return Place(std::move(value)) != nullptr; }
  bool binary(binary_t& value) override { return Place(Json::binary(std::move(value))) != nullptr; }
  bool start_object(std::size_t /*elements*/) override { return Open(Json::object()); }
  bool key(string_t& key) override {
    Container& object = open_.back();
    auto& members = static_cast<Members&>(object.value->get_ref<Json::object_t&>());
    auto [index, added] = object.keys.try_emplace(key, members.size());
    if (added) members.emplace_back(std::move(key), nullptr);
    slot_ = &members[index->second].second;
    return true;
  }
  bool end_object() override { return Close(); }
  bool start_array(std::size_t /*elements*/) override { return Open(Json::array()); }
  bool end_array() override { return Close(); }
  bool parse_error(std::size_t /*position*/, const std::string& /*lastToken*/,
                   const nlohmann::detail::exception& /*error*/) override {
    problem_ = "not JSON";
    return false;
  }

  [[nodiscard]] Json& Value() { return root_; }
  [[nodiscard]] const std::string& Problem() const { return problem_; }

 private:
  // An array or object being read, with the place of each of its keys.
  struct Container {
    Json* value;
    std::unordered_map<std::string, size_t> keys;
  };

  // Puts a value where the next one goes: the whole line, the end of the open array, or the
  // member of the key just read. Its parent takes no other value while it is open, so the
  // place stays put until it is closed.
  Json* Place(Json value) {
    if (open_.empty()) {
      root_ = std::move(value);
      return &root_;
    }
    Json& parent = *open_.back().value;
    if (parent.is_array()) {
      auto& items = parent.get_ref<Json::array_t&>();
      items.push_back(std::move(value));
      return &items.back();
    }
    *slot_ = std::move(value);
    return slot_;
  }
  bool Open(Json container) {
    if (std::ssize(open_) >= deepestNesting_) {
      problem_ = "nested deeper than " + std::to_string(deepestNesting_) + " arrays and objects";
      return false;
    }
    open_.push_back({Place(std::move(container)), {}});
    return true;
  }
  bool Close() {
    open_.pop_back();
    return true;
  }

  int deepestNesting_;
  Json root_;
  std::vector<Container> open_;
  Json* slot_ = nullptr;
  std::string problem_;
};

}  // namespace

std::optional<nlohmann::ordered_json> ReadJsonLine(std::string_view text, int deepestNesting,
                                                   std::string& problem) {
  LineReader reader(deepestNesting);
  if (!Json::sax_parse(text, &reader)) {
    problem = reader.Problem().empty() ? "not JSON" : reader.Problem();
    return std::nullopt;
  }
  return std::move(reader.Value());
}

}  // namespace homeward
