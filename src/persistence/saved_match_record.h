#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "rules/position.h"

namespace homeward {

class PreferenceStore;

// The saved match as the match engine hands it over and gets it back: the seat to play, the
// dice faces and the board position, whose token records and finished counts are what the
// record keeps (yard places are not saved; they come from the layout).
struct SavedMatch {
  int currentPlayer = 0;
  int diceSave = 1111;
  rules::Position position;
};

// Writes the ten keys in their fixed order as one write group: a crash during the write leaves
// the record before it or the record after it, never a mix.
void WriteSavedMatch(PreferenceStore& prefs, const SavedMatch& match);

// Reads the stored record once, all ten keys in one transaction of the store, checks what was
// read (CheckSavedMatch) and decodes that same copy: a write that lands after the read changes
// nothing of the match it gives. Nothing, with `problem` saying why, when the record cannot be
// resumed on a track of `trackLength` fields with these start fields.
[[nodiscard]] std::optional<SavedMatch> ReadSavedMatch(PreferenceStore& prefs, int trackLength,
                                                       const std::array<int, 4>& startFields,
                                                       std::string& problem);

// The readers of the record. Each reads its key afresh and decodes it whole before picking the
// value asked for. They trust the record: call CheckSavedMatch first.
[[nodiscard]] int LoadFinishedTokenCount(const PreferenceStore& prefs, int playerId);
[[nodiscard]] int LoadCurrentStepIndex(const PreferenceStore& prefs, int playerId, int tokenId);
[[nodiscard]] int LoadStepCount(const PreferenceStore& prefs, int playerId, int tokenId);
[[nodiscard]] int LoadHomeIndex(const PreferenceStore& prefs, int playerId, int tokenId);
// False for the character "0", true for any other.
[[nodiscard]] bool LoadBool(const PreferenceStore& prefs, std::string_view key, int playerId,
                            int tokenId);

// Why the stored record cannot be resumed on a track of `trackLength` fields with these start
// fields, or nothing when it can: every key present, of its kind and with its exact length,
// digits where digits belong, values in range, each token in one of its four states, finished
// counts that match the finished tokens, no match already won, and no field other than a start
// field held by two seats.
[[nodiscard]] std::optional<std::string> CheckSavedMatch(const PreferenceStore& prefs,
                                                         int trackLength,
                                                         const std::array<int, 4>& startFields);

}  // namespace homeward
