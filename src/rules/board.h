#pragma once

#include <array>

namespace homeward::rules {

// The fixed shape of the board every rule counts on: four seats of four tokens, a home column
// of six slots ending in the finish, and the start fields 13 apart on a track whose length the
// match screen's layout gives (52 on the board). The saved match writes fields with two digits
// and keeps 99 for "none", so a track holds at most 99 fields.
inline constexpr int kSeats = 4;
inline constexpr int kTokens = 4;
inline constexpr int kHomeSlots = 6;
inline constexpr int kFinishSlot = kHomeSlots - 1;
inline constexpr int kTrackLength = 52;
inline constexpr int kMaxTrackLength = 99;
inline constexpr std::array<int, kSeats> kStartFields{2, 15, 28, 41};

template <class T>
using PerSeat = std::array<T, kSeats>;
template <class T>
using PerToken = std::array<T, kTokens>;

// The seat whose start field `field` is, or -1.
[[nodiscard]] constexpr int StartFieldOwner(int field) {
  for (int seat = 0; seat < kSeats; ++seat) {
    if (kStartFields[seat] == field) return seat;
  }
  return -1;
}

// The field `steps` (1 to 6) ahead of `from`: a move past the last field goes on from field 0.
[[nodiscard]] constexpr int FieldAhead(int from, int steps, int trackLength) {
  const int next = from + steps;
  return next > trackLength - 1 ? next - trackLength : next;
}

// The six fields from the one before the seat's start field to four after it, where a token
// that has come round turns into its column. Every window lies inside the track without
// wrapping, so plain indices decide.
[[nodiscard]] constexpr bool InHomeWindow(int seat, int field) {
  return field >= kStartFields[seat] - 1 && field <= kStartFields[seat] + 4;
}

// The home slot a window field stands for; 0 for a field outside the window.
[[nodiscard]] constexpr int SlotOfWindowField(int seat, int field) {
  return InHomeWindow(seat, field) ? field - (kStartFields[seat] - 1) : 0;
}

}  // namespace homeward::rules
