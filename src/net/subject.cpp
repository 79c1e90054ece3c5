/*
 * Builds the subjects of a room and takes them apart again, and matches and checks subjects in
 * general. Matching, checking and parsing all split a subject at its dots first and then judge
 * whole tokens. The builders only join strings and check nothing, so a code or device with a dot
 * in it would shift the tokens that ParseRoomSubject reads back.
 */
#include "net/subject.h"

#include <vector>

#include "net/room_code.h"
#include "rules/board.h"

namespace homeward::net {

namespace {

// Empty tokens are kept: "a..b" gives "a", "" and "b", which is how IsPublishSubject notices a
// stray dot. The views point into the subject's own characters and must not outlive them.
std::vector<std::string_view> Tokens(std::string_view subject) {
  std::vector<std::string_view> tokens;
  std::size_t start = 0;
  while (true) {
    const std::size_t dot = subject.find('.', start);
    tokens.push_back(subject.substr(start, dot == std::string_view::npos ? dot : dot - start));
    if (dot == std::string_view::npos) return tokens;
    start = dot + 1;
  }
}

}  // namespace

bool SubjectMatches(std::string_view pattern, std::string_view subject) {
  const std::vector<std::string_view> want = Tokens(pattern);
  const std::vector<std::string_view> have = Tokens(subject);
  for (std::size_t i = 0; i < want.size(); ++i) {
    // Needs at least one token in its place: "room.>" takes "room.x" but not "room", where i is 1
    // and so is have.size().
    if (want[i] == ">" && i + 1 == want.size()) return have.size() > i;
    if (i >= have.size()) return false;
    if (want[i] != "*" && want[i] != have[i]) return false;
  }
  // Refuses a subject with tokens left over: "a.*" against "a.b.c" is 2 against 3.
  return want.size() == have.size();
}

bool IsPublishSubject(std::string_view subject) {
  if (subject.empty()) return false;
  for (std::string_view token : Tokens(subject)) {
    if (token.empty() || token == "*" || token == ">") return false;
    for (char c : token) {
      // Without the cast, bytes from 0x80 up would be negative where char is signed, and UTF-8
      // text would be refused.
      if (static_cast<unsigned char>(c) <= ' ' || c == 0x7f) return false;
    }
  }
  return true;
}

std::string ActSubject(std::string_view code, int seat) {
  return "room." + std::string(code) + ".act." + std::to_string(seat);
}
std::string ControlSubject(std::string_view code) {
  return "room." + std::string(code) + ".ctl";
}
std::string SyncSubject(std::string_view code, std::string_view device) {
  return "room." + std::string(code) + ".sync." + std::string(device);
}
std::string EventSubject(std::string_view code) {
  return "room." + std::string(code) + ".ev";
}
std::string RoomInboxPrefix(std::string_view code, std::string_view device) {
  return "_INBOX." + std::string(code) + "." + std::string(device);
}

bool IsDeviceId(std::string_view device) {
  return device.size() == 2 && device[0] == 'd' && device[1] >= '0' &&
         device[1] < '0' + rules::kSeats;
}

std::optional<RoomSubject> ParseRoomSubject(std::string_view subject) {
  const std::vector<std::string_view> tokens = Tokens(subject);
  if (tokens.size() < 3 || tokens[0] != "room" || !IsRoomCode(tokens[1])) return std::nullopt;
  RoomSubject parsed;
  parsed.code = std::string(tokens[1]);
  if (tokens.size() == 3 && tokens[2] == "ctl") {
    parsed.kind = RoomSubject::Kind::Control;
  } else if (tokens.size() == 3 && tokens[2] == "ev") {
    parsed.kind = RoomSubject::Kind::Events;
  } else if (tokens.size() == 4 && tokens[2] == "act" && tokens[3].size() == 1 &&
             tokens[3][0] >= '0' && tokens[3][0] < '0' + rules::kSeats) {
    parsed.kind = RoomSubject::Kind::Act;
    parsed.seat = tokens[3][0] - '0';
  } else if (tokens.size() == 4 && tokens[2] == "sync" && IsDeviceId(tokens[3])) {
    parsed.kind = RoomSubject::Kind::Sync;
    parsed.device = std::string(tokens[3]);
  } else {
    return std::nullopt;
  }
  return parsed;
}

}  // namespace homeward::net
