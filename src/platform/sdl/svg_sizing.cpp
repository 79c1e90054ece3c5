#include "platform/sdl/svg_sizing.h"

#include <array>
#include <charconv>
#include <string_view>

namespace homeward {

namespace {

bool IsSeparator(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == ',';
}

// A length in user units: a plain number or one in "px". Other units and percentages are
// relative to things a sprite does not have, so they count as not given.
std::optional<float> UserLength(const pugi::xml_attribute& attribute) {
  std::string_view text = attribute.as_string();
  while (!text.empty() && IsSeparator(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsSeparator(text.back())) text.remove_suffix(1);
  if (text.ends_with("px")) text.remove_suffix(2);
  float value = 0.0F;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || error != std::errc() || end != text.data() + text.size() || !(value > 0.0F)) {
    return std::nullopt;
  }
  return value;
}

// min-x, min-y, width and height.
std::optional<std::array<float, 4>> ViewBox(const pugi::xml_attribute& attribute) {
  std::string_view text = attribute.as_string();
  std::array<float, 4> box{};
  const char* at = text.data();
  const char* last = text.data() + text.size();
  for (float& number : box) {
    while (at < last && IsSeparator(*at)) ++at;
    auto [end, error] = std::from_chars(at, last, number);
    if (error != std::errc()) return std::nullopt;
    at = end;
  }
  if (!(box[2] > 0.0F) || !(box[3] > 0.0F)) return std::nullopt;
  return box;
}

void SetAttribute(pugi::xml_node& node, const char* name, const std::string& value) {
  pugi::xml_attribute attribute = node.attribute(name);
  if (!attribute) attribute = node.append_attribute(name);
  attribute.set_value(value.c_str());
}

std::string Number(float value) {
  std::array<char, 32> buffer{};
  auto [end, error] = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
  return error == std::errc() ? std::string(buffer.data(), end) : std::string("0");
}

class StringWriter final : public pugi::xml_writer {
 public:
  std::string text;
  void write(const void* data, size_t size) override {
    text.append(static_cast<const char*>(data), size);
  }
};

}  // namespace

std::optional<SvgSize> PrepareSvg(pugi::xml_document& svg) {
  pugi::xml_node root = svg.document_element();
  if (std::string_view(root.name()) != "svg") return std::nullopt;
  std::optional<float> width = UserLength(root.attribute("width"));
  std::optional<float> height = UserLength(root.attribute("height"));
  std::optional<std::array<float, 4>> box = ViewBox(root.attribute("viewBox"));
  if (width && height) {
    // Without a viewBox the drawing's coordinates are its declared pixels; saying so keeps a
    // new size from cropping the drawing instead of scaling it.
    if (!root.attribute("viewBox")) {
      SetAttribute(root, "viewBox", "0 0 " + Number(*width) + " " + Number(*height));
    }
    return SvgSize{*width, *height};
  }
  if (!box) return std::nullopt;
  return SvgSize{(*box)[2], (*box)[3]};
}

std::optional<float> RasterScale(const pugi::xml_document& svg) {
  const pugi::xml_attribute given = svg.document_element().attribute("data-raster-scale");
  if (!given) return 1.0F;
  std::optional<float> scale = UserLength(given);
  if (!scale || *scale > 1.0F) return std::nullopt;
  return scale;
}

std::string SvgAtSize(pugi::xml_document& svg, int width, int height, int top, int rows) {
  pugi::xml_node root = svg.document_element();
  if (rows != height) {
    // The band keeps the whole picture's scale: its viewBox is the same share of the drawing's
    // height as its rows are of the picture's.
    if (std::optional<std::array<float, 4>> box = ViewBox(root.attribute("viewBox"))) {
      const float unitsPerRow = (*box)[3] / static_cast<float>(height);
      SetAttribute(root, "viewBox",
                   Number((*box)[0]) + " " +
                       Number((*box)[1] + unitsPerRow * static_cast<float>(top)) + " " +
                       Number((*box)[2]) + " " + Number(unitsPerRow * static_cast<float>(rows)));
    }
  }
  SetAttribute(root, "width", std::to_string(width));
  SetAttribute(root, "height", std::to_string(rows));
  SetAttribute(root, "preserveAspectRatio", "none");
  StringWriter writer;
  svg.save(writer, "", pugi::format_raw | pugi::format_no_declaration);
  return std::move(writer.text);
}

}  // namespace homeward
