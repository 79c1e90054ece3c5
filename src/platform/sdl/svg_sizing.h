#pragma once

#include <optional>
#include <pugixml.hpp>
#include <string>

namespace homeward {

// SDL_image rasterises an SVG at the size its root element declares. Sprites are drawn at many
// sizes, so the root element is rewritten to declare the size wanted, with the drawing
// stretched to fill it exactly as the layout's rectangle asks.

struct SvgSize {
  float width = 0.0F;
  float height = 0.0F;
};

// Readies a parsed sprite for SvgAtSize and returns the size its root element declares: width
// and height in user units, else the viewBox. Nothing when the root is not <svg> or neither
// gives a positive size.
[[nodiscard]] std::optional<SvgSize> PrepareSvg(pugi::xml_document& svg);

// How finely a sprite is rasterised against the pixels it covers: the root's
// "data-raster-scale", in (0, 1], for soft pictures that look the same with fewer pixels
// stretched smoothly; 1 when not given. Nothing when it is given but is not such a number.
[[nodiscard]] std::optional<float> RasterScale(const pugi::xml_document& svg);

// The text of a prepared sprite declaring `width` x `height` pixels, or only the band of `rows`
// of those pixel rows from `top` down, drawn at the scale of the whole.
[[nodiscard]] std::string SvgAtSize(pugi::xml_document& svg, int width, int height, int top,
                                    int rows);

}  // namespace homeward
