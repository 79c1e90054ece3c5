#pragma once

#include <cstdint>

namespace homeward {

// A 2D position or offset in layout units (y points up, as on the board). Two positions count as
// the same place when they are within 1e-5 units of each other: the board code compares
// positions it computed with positions it stored, never with exact equality.
struct Vector2 {
  float x = 0.0F;
  float y = 0.0F;

  friend constexpr Vector2 operator+(Vector2 a, Vector2 b) { return {a.x + b.x, a.y + b.y}; }
  friend constexpr Vector2 operator-(Vector2 a, Vector2 b) { return {a.x - b.x, a.y - b.y}; }
  friend constexpr Vector2 operator*(Vector2 a, float f) { return {a.x * f, a.y * f}; }
  friend constexpr bool operator==(Vector2 a, Vector2 b) = default;

  [[nodiscard]] constexpr float SqrMagnitude() const { return x * x + y * y; }
};

[[nodiscard]] constexpr bool SamePlace(Vector2 a, Vector2 b) {
  return (a - b).SqrMagnitude() < 1e-10F;
}
[[nodiscard]] constexpr bool IsZeroVector(Vector2 v) {
  return v.SqrMagnitude() < 1e-10F;
}

// Straight-alpha RGBA colour, each channel 0 to 1.
struct Color {
  float r = 1.0F;
  float g = 1.0F;
  float b = 1.0F;
  float a = 1.0F;

  friend constexpr bool operator==(Color, Color) = default;
};

}  // namespace homeward
