#pragma once

#include <cstdint>
#include <vector>

#include "rules/board.h"

namespace homeward::rules {

// The tokens of one seat on one place (a field, a home slot) or the tokens a throw may move, in
// the order they came: at most four indices 0 to 3, each at most once, packed into two bytes so
// that a whole position stays small enough to copy for every line of play a computer looks at.
class TokenList {
 public:
  class Iterator {
   public:
    constexpr Iterator(std::uint16_t bits, int index) : bits_(bits), index_(index) {}
    [[nodiscard]] constexpr int operator*() const {
      return (bits_ >> (kCountBits + 2 * index_)) & 3;
    }
    constexpr Iterator& operator++() {
      ++index_;
      return *this;
    }
    [[nodiscard]] constexpr bool operator!=(const Iterator& other) const {
      return index_ != other.index_;
    }

   private:
    std::uint16_t bits_;
    int index_;
  };

  constexpr TokenList() = default;

  [[nodiscard]] constexpr int Size() const { return bits_ & kCountMask; }
  [[nodiscard]] constexpr bool Empty() const { return Size() == 0; }
  [[nodiscard]] constexpr int operator[](int index) const {
    return (bits_ >> (kCountBits + 2 * index)) & 3;
  }
  [[nodiscard]] constexpr bool Contains(int token) const {
    for (int index = 0; index < Size(); ++index) {
      if ((*this)[index] == token) return true;
    }
    return false;
  }
  [[nodiscard]] constexpr Iterator begin() const { return {bits_, 0}; }
  [[nodiscard]] constexpr Iterator end() const { return {bits_, Size()}; }

  // Appends a token the list does not hold yet.
  constexpr void Add(int token) {
    const int size = Size();
    bits_ = static_cast<std::uint16_t>((bits_ & ~kCountMask) | (size + 1) |
                                       (token << (kCountBits + 2 * size)));
  }
  // Takes a token out, keeping the order of the others; nothing when it is not there.
  constexpr void Remove(int token) {
    TokenList kept;
    for (int item : *this) {
      if (item != token) kept.Add(item);
    }
    bits_ = kept.bits_;
  }
  constexpr void Clear() { bits_ = 0; }

  [[nodiscard]] std::vector<int> ToVector() const {
    std::vector<int> items;
    for (int item : *this) items.push_back(item);
    return items;
  }

  friend constexpr bool operator==(const TokenList&, const TokenList&) = default;

 private:
  static constexpr int kCountBits = 3;
  static constexpr std::uint16_t kCountMask = 7;
  std::uint16_t bits_ = 0;
};

static_assert(kTokens == 4, "a token list packs four two-bit indices");

}  // namespace homeward::rules
