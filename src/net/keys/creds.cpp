/*
 * Writes a user's JWT and seed as the marked text of a NATS creds file, and takes both back out of
 * such text. ParseCreds looks for each marker pair separately through Between, so the order of the
 * two blocks and any text around them do not matter.
 */
#include "net/keys/creds.h"

namespace homeward::net {

namespace {

// The text between the line that opens a block and the line that closes it, trimmed.
std::optional<std::string> Between(std::string_view text, std::string_view open,
                                   std::string_view close) {
  const std::size_t start = text.find(open);
  if (start == std::string_view::npos) return std::nullopt;
  const std::size_t body = start + open.size();
  const std::size_t end = text.find(close, body);
  if (end == std::string_view::npos) return std::nullopt;
  std::string inside;
  for (char c : text.substr(body, end - body)) {
    // Whitespace is dropped throughout the block, not just at its ends, so a value wrapped over
    // several lines comes back in one piece.
    if (c != '\n' && c != '\r' && c != ' ' && c != '\t') inside += c;
  }
  if (inside.empty()) return std::nullopt;
  return inside;
}

}  // namespace

std::string FormatCreds(const Creds& creds) {
  return "-----BEGIN NATS USER JWT-----\n" + creds.jwt +
         "\n------END NATS USER JWT------\n\n"
         "************************* IMPORTANT *************************\n"
         "NKEY Seed printed below can be used to sign and prove identity.\n"
         "NKEYs are sensitive and should be treated as secrets.\n\n"
         "-----BEGIN USER NKEY SEED-----\n" +
         creds.seed +
         "\n------END USER NKEY SEED------\n\n"
         "*************************************************************\n";
}

std::optional<Creds> ParseCreds(std::string_view text) {
  // The closing markers are matched with the six dashes FormatCreds writes; change the two
  // functions together.
  std::optional<std::string> jwt =
      Between(text, "BEGIN NATS USER JWT-----", "------END NATS USER JWT");
  std::optional<std::string> seed =
      Between(text, "BEGIN USER NKEY SEED-----", "------END USER NKEY SEED");
  if (!jwt || !seed) return std::nullopt;
  return Creds{std::move(*jwt), std::move(*seed)};
}

}  // namespace homeward::net
