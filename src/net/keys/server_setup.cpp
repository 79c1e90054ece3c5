/*
 * Creates the credentials a NATS server in operator mode needs, as a set of files in one folder.
 * SetUpServerFiles generates the keys, signs the accounts with the operator key and the two users
 * with the account's signing key, then writes everything through WriteNewFile. It returns an empty
 * string on success and a message otherwise.
 */
#include "net/keys/server_setup.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <ctime>
#include <fstream>
#include <sstream>

#include "net/keys/creds.h"
#include "net/keys/jwt.h"
#include "net/room_access.h"

namespace homeward::net {

std::optional<std::string> ReadTextFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream text;
  // An empty file gives an empty string, not nullopt: the stream's failure flag is set when
  // nothing is copied, but str() does not look at it.
  text << in.rdbuf();
  return text.str();
}

bool WriteNewFile(const std::string& path, const std::string& text, int mode) {
  // O_EXCL makes creation fail if the path exists, so a key already there is never overwritten.
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
  if (fd < 0) return false;
  // The mode asked for, whatever the umask.
  bool written = fchmod(fd, static_cast<mode_t>(mode)) == 0;
  std::size_t done = 0;
  // A write may take fewer bytes than offered, so the loop goes on from done until all are out; an
  // error or a zero count ends it.
  while (written && done < text.size()) {
    const ssize_t wrote = write(fd, text.data() + done, text.size() - done);
    if (wrote <= 0) written = false;
    done += wrote > 0 ? static_cast<std::size_t>(wrote) : 0;
  }
  // fsync stands first so that it runs even after a failed write, and its own failure also makes
  // the result false.
  written = fsync(fd) == 0 && written;
  close(fd);
  return written;
}

std::string SetUpServerFiles(const std::string& dir) {
  // A folder that already exists is accepted and keeps its mode; 0700 applies to a new one.
  if (mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) return "cannot make the folder " + dir;
  const auto in = [&](const char* name) { return dir + "/" + name; };
  if (access(in(kAccountsConf).c_str(), F_OK) == 0) return dir + " already holds a server set";
  const std::int64_t now = static_cast<std::int64_t>(std::time(nullptr));
  const NKey operatorKey = NKey::Generate(NKey::Kind::Operator);
  const NKey account = NKey::Generate(NKey::Kind::Account);
  const NKey signing = NKey::Generate(NKey::Kind::Account);
  const NKey system = NKey::Generate(NKey::Kind::Account);
  const NKey referee = NKey::Generate(NKey::Kind::User);
  const NKey lobby = NKey::Generate(NKey::Kind::User);
  const std::string operatorJwt = OperatorJwt(operatorKey, "homeward", now);
  const std::string accountJwt =
      AccountJwt(operatorKey, account.PublicKey(), "homeward", {signing.PublicKey()}, true, now);
  const std::string systemJwt =
      AccountJwt(operatorKey, system.PublicKey(), "system", {}, false, now);
  const SubjectRights refereeRights = RefereeRights();
  const SubjectRights lobbyRights = LobbyRights();
  // UserPermissions takes publish before subscribe; both have the same type, so the compiler would
  // not notice a swap. The signing key differs from the account's, so UserJwt adds issuer_account,
  // and the final 0 leaves out an expiry.
  const std::string refereeJwt =
      UserJwt(signing, account.PublicKey(), referee.PublicKey(), "referee",
              {refereeRights.publish, refereeRights.subscribe}, now, 0);
  const std::string lobbyJwt = UserJwt(signing, account.PublicKey(), lobby.PublicKey(), "lobby",
                                       {lobbyRights.publish, lobbyRights.subscribe}, now, 0);
  // A memory resolver knows just the accounts preloaded here, so both are listed, each public key
  // with its JWT.
  const std::string conf =
      "# Made by homeward-referee --setup: the operator, and the accounts the server trusts.\n"
      "operator: \"" +
      operatorJwt + "\"\n" + "system_account: \"" + system.PublicKey() + "\"\n" +
      "resolver: MEMORY\n"
      "resolver_preload: {\n"
      "  " +
      account.PublicKey() + ": \"" + accountJwt + "\"\n" + "  " + system.PublicKey() + ": \"" +
      systemJwt + "\"\n" + "}\n";
  // The chain stops at the first failure, and files already written stay. The accounts file comes
  // last because its presence is what the check at the top takes for a set.
  const bool written =
      WriteNewFile(in("operator.nk"), operatorKey.Seed() + "\n", 0600) &&
      WriteNewFile(in("account.nk"), account.Seed() + "\n", 0600) &&
      WriteNewFile(in(kSigningSeed), signing.Seed() + "\n", 0600) &&
      WriteNewFile(in("system.nk"), system.Seed() + "\n", 0600) &&
      WriteNewFile(in(kAccountPublic), account.PublicKey() + "\n", 0644) &&
      WriteNewFile(in(kRefereeCreds), FormatCreds({refereeJwt, referee.Seed()}), 0600) &&
      WriteNewFile(in(kLobbyCreds), FormatCreds({lobbyJwt, lobby.Seed()}), 0600) &&
      WriteNewFile(in(kAccountsConf), conf, 0644);
  return written ? std::string() : "cannot write the server set's files in " + dir;
}

}  // namespace homeward::net
