#pragma once

#include <array>
#include <string_view>

namespace homeward {

class PreferenceStore;

// The keys of the running match as the preference store keeps it, in the order the match engine
// writes them. The main menu only asks whether a match is saved and throws one away; the match
// engine writes and reads the record itself.

inline constexpr std::string_view kCurrentPlayerKey = "currentPlayer";
inline constexpr std::string_view kDiceSaveKey = "diceSave";
inline constexpr std::string_view kIsOnBoardKey = "isOnBoard";
inline constexpr std::string_view kDidPass6Key = "didPass6";
inline constexpr std::string_view kIsHomeKey = "isHome";
inline constexpr std::string_view kIsInFinishKey = "isInFinish";
inline constexpr std::string_view kFinishedTokensKey = "finishedTokens";
inline constexpr std::string_view kCurrentStepIndexKey = "currentStepIndex";
inline constexpr std::string_view kStepCountKey = "stepCount";
inline constexpr std::string_view kHomeIndexKey = "homeIndex";

inline constexpr std::array<std::string_view, 10> kSavedMatchKeys{
    kCurrentPlayerKey, kDiceSaveKey,       kIsOnBoardKey,        kDidPass6Key,  kIsHomeKey,
    kIsInFinishKey,    kFinishedTokensKey, kCurrentStepIndexKey, kStepCountKey, kHomeIndexKey,
};

// A match is saved exactly while "diceSave" holds an integer; text there is no dice a match wrote.
[[nodiscard]] bool HasSavedMatch(const PreferenceStore& prefs);

// Throws the saved match away: every key but "finishedTokens", which is read only while
// "diceSave" exists and is rewritten by the next match's first save. One write group, so the
// record is never left half deleted.
void DeleteGameSaveKeys(PreferenceStore& prefs);

}  // namespace homeward
