/*
 * Checks the key and credential code from the encodings up to a sealed room grant. The early tests
 * cover base32, the checksum, key pairs, signatures, JWTs and creds text one at a time. The last
 * one runs the whole chain: an issuer signs a JWT for a device, seals it to that device's box key,
 * and the test opens and decodes it again. Keys are generated afresh in each test, so the tests
 * share no state and run without a server.
 */
#include <gtest/gtest.h>

#include <string>

#include "net/keys/account_issuer.h"
#include "net/keys/connection_login.h"
#include "net/keys/creds.h"
#include "net/keys/jwt.h"
#include "net/keys/nkey.h"
#include "net/keys/sealed_box.h"
#include "net/room_messages.h"
#include "net/subject.h"

namespace homeward::net {
namespace {

std::string Base32Of(const std::string& text) {
  return Base32Encode(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
}

TEST(Keys, Base32AndCrcFollowTheirStandards) {
  // RFC 4648 without its padding, and CRC-16/XMODEM's check value.
  EXPECT_EQ(Base32Of("f"), "MY");
  EXPECT_EQ(Base32Of("foobar"), "MZXW6YTBOI");
  const std::optional<std::vector<std::uint8_t>> back = Base32Decode("MZXW6YTBOI");
  ASSERT_TRUE(back);
  EXPECT_EQ(std::string(back->begin(), back->end()), "foobar");
  EXPECT_FALSE(Base32Decode("MZXW6YTBO1"));
  const std::string check = "123456789";
  EXPECT_EQ(Crc16(reinterpret_cast<const std::uint8_t*>(check.data()), check.size()), 0x31C3);
}

TEST(Keys, SeedGivesBackTheSamePairOfItsKindAndAChangedCharacterIsCaught) {
  for (NKey::Kind kind : {NKey::Kind::Operator, NKey::Kind::Account, NKey::Kind::User}) {
    const NKey key = NKey::Generate(kind);
    const char letter = kind == NKey::Kind::Operator  ? 'O'
                        : kind == NKey::Kind::Account ? 'A'
                                                      : 'U';
    // One prefix byte, 32 key bytes and a two-byte checksum make 35 bytes, or 280 bits, which
    // base32 writes as 280 / 5 = 56 characters with no padding.
    EXPECT_EQ(key.PublicKey().size(), 56U);
    EXPECT_EQ(key.PublicKey()[0], letter);
    EXPECT_EQ(key.Seed().substr(0, 2), std::string("S") + letter);
    const std::optional<NKey> again = NKey::FromSeed(key.Seed());
    ASSERT_TRUE(again);
    EXPECT_EQ(again->PublicKey(), key.PublicKey());
    EXPECT_TRUE(IsPublicKey(key.PublicKey(), kind));
    std::string changed = key.PublicKey();
    // The replacement depends on the character already there, because writing a fixed 'A' over an
    // 'A' would change nothing and the random key would sometimes still pass.
    changed[20] = changed[20] == 'A' ? 'B' : 'A';
    EXPECT_FALSE(IsPublicKey(changed, kind)) << "the checksum catches it";
    std::string badSeed = key.Seed();
    badSeed[30] = badSeed[30] == 'A' ? 'B' : 'A';
    EXPECT_FALSE(NKey::FromSeed(badSeed));
  }
  // Both keys here are well formed, so only the wrong kind can refuse them: a user key is not an
  // account key, and a public key is not a seed.
  EXPECT_FALSE(IsPublicKey(NKey::Generate(NKey::Kind::User).PublicKey(), NKey::Kind::Account));
  EXPECT_FALSE(NKey::FromSeed(NKey::Generate(NKey::Kind::User).PublicKey()));
}

TEST(Keys, SignatureVerifiesForItsMessageAndKeyOnly) {
  const NKey key = NKey::Generate(NKey::Kind::User);
  const auto signature = key.Sign("nonce");
  EXPECT_TRUE(Verify(key.PublicKey(), "nonce", signature.data(), signature.size()));
  EXPECT_FALSE(Verify(key.PublicKey(), "nonce!", signature.data(), signature.size()));
  EXPECT_FALSE(Verify(NKey::Generate(NKey::Kind::User).PublicKey(), "nonce", signature.data(),
                      signature.size()));
}

TEST(Keys, UserJwtCarriesItsRightsAndExpiryAndRefusesAnyChange) {
  const NKey account = NKey::Generate(NKey::Kind::Account);
  const NKey signing = NKey::Generate(NKey::Kind::Account);
  const NKey user = NKey::Generate(NKey::Kind::User);
  // The signing key differs from the account key, so the issuer must be the signing key while the
  // account appears only in the issuer_account claim. The first subject list is for publishing,
  // the second for subscribing.
  const std::string jwt = UserJwt(signing, account.PublicKey(), user.PublicKey(), "room",
                                  {{"room.ACD346.act.1"}, {"room.ACD346.ev"}}, 1000, 2000);
  // The expiry of 2000 is in seconds since 1970 and long past, yet decoding succeeds: DecodeJwt
  // does not compare it with the clock, so a caller must not read success as "still valid".
  const std::optional<DecodedJwt> decoded = DecodeJwt(jwt);
  ASSERT_TRUE(decoded);
  EXPECT_EQ(decoded->issuer, signing.PublicKey());
  EXPECT_EQ(decoded->subject, user.PublicKey());
  for (const char* part : {"\"exp\":2000", "\"issuer_account\":\"", "\"room.ACD346.act.1\"",
                           "\"type\":\"user\"", "\"version\":2"}) {
    EXPECT_NE(decoded->claims.find(part), std::string::npos) << part;
  }
  const std::size_t dot = jwt.find('.');
  std::string changed = jwt;
  // The first dot ends the header, so dot + 5 is the fifth character of the claims. The header and
  // the signature stay as they were.
  changed[dot + 5] = changed[dot + 5] == 'a' ? 'b' : 'a';
  EXPECT_FALSE(DecodeJwt(changed));
}

TEST(Keys, CredsTextGivesBackItsJwtAndSeed) {
  // This text is not a decodable token, so the round trip also shows that creds text carries the
  // JWT without decoding it.
  const Creds creds{"eyJ0-_x.ab-c_d.e-f", NKey::Generate(NKey::Kind::User).Seed()};
  const std::optional<Creds> back = ParseCreds(FormatCreds(creds));
  ASSERT_TRUE(back);
  EXPECT_EQ(back->jwt, creds.jwt) << "dashes of base64url stay";
  EXPECT_EQ(back->seed, creds.seed);
  EXPECT_FALSE(ParseCreds("-----BEGIN NATS USER JWT-----\n------END NATS USER JWT------\n"));
}

// Every platform's connector logs in with what this reads from a target, so a lobby connection
// never takes a room's inbox prefix and a target missing a part never connects.
TEST(Keys, ConnectionLoginComesFromTheLobbysCredsOrTheRoomsJwtAndSeed) {
  const std::string lobby = FormatCreds({"lobby.jwt", "SUlobbyseed"});
  // Creds text wins over a separate JWT and seed when a target has both, and the target's own
  // inbox prefix gives way to the lobby's.
  const std::optional<ConnectionLogin> fromCreds =
      LoginOf({{"nats://a"}, lobby, "ignored.jwt", "SUignored", "ignored"});
  ASSERT_TRUE(fromCreds);
  EXPECT_EQ(fromCreds->jwt, "lobby.jwt");
  EXPECT_EQ(fromCreds->seed, "SUlobbyseed");
  EXPECT_EQ(fromCreds->inboxPrefix, std::string(kLobbyInboxPrefix));
  const std::optional<ConnectionLogin> room =
      LoginOf({{"nats://a"}, "", "room.jwt", "SUroomseed", "_INBOX_ROOM"});
  ASSERT_TRUE(room);
  EXPECT_EQ(room->jwt, "room.jwt");
  EXPECT_EQ(room->seed, "SUroomseed");
  EXPECT_EQ(room->inboxPrefix, "_INBOX_ROOM");

  // Each target lacks one thing: a server, creds text that parses, a JWT, or a seed. The first has
  // good creds, so only its missing server can refuse it.
  const ConnectionTarget unusable[] = {
      {{}, lobby, "", "", ""},
      {{"nats://a"}, "not creds", "", "", ""},
      {{"nats://a"}, "", "", "SUroomseed", "_INBOX_ROOM"},
      {{"nats://a"}, "", "room.jwt", "", "_INBOX_ROOM"},
  };
  for (const ConnectionTarget& target : unusable) EXPECT_FALSE(LoginOf(target));
}

TEST(Keys, SealedReplyOpensForItsDeviceOnlyAndNotOnceChanged) {
  BoxKeyPair device = BoxKeyPair::Generate();
  const std::optional<SealedText> sealed = Seal("{\"jwt\":\"secret\"}", device.PublicBase64());
  ASSERT_TRUE(sealed);
  EXPECT_EQ(sealed->sealed.find("secret"), std::string::npos);
  EXPECT_EQ(Open(*sealed, device), "{\"jwt\":\"secret\"}");
  EXPECT_FALSE(Open(*sealed, BoxKeyPair::Generate())) << "another device";
  SealedText changed = *sealed;
  changed.sealed[40] = changed.sealed[40] == 'A' ? 'B' : 'A';
  EXPECT_FALSE(Open(changed, device));
  EXPECT_FALSE(Seal("x", "not a key"));
  // This has to come last, since the pair can open nothing after Forget.
  device.Forget();
  EXPECT_FALSE(Open(*sealed, device)) << "the secret is wiped";
}

TEST(Keys, IssuerSealsAGrantWithTheSeatsRights) {
  const NKey account = NKey::Generate(NKey::Kind::Account);
  // The issuer signs with a key of its own and only names the account by its public key.
  AccountIssuer issuer(NKey::Generate(NKey::Kind::Account), account.PublicKey());
  const NKey user = NKey::Generate(NKey::Kind::User);
  BoxKeyPair box = BoxKeyPair::Generate();
  DeviceGrant grant{"ACD346", "d1", {1}, false, user.PublicKey(), box.PublicBase64(), 5000};
  const std::optional<LobbyWireReply> reply = issuer.Grant(grant);
  ASSERT_TRUE(reply);
  ASSERT_TRUE(DecodeLobbyWireReply(Encode(*reply))) << "the wire form reads";
  // Opening takes the sender's public key from the reply as well as the device's own pair.
  const std::optional<std::string> plain = Open({reply->sealed, reply->from}, box);
  ASSERT_TRUE(plain);
  const std::optional<LobbyGrant> opened = DecodeLobbyGrant(*plain);
  ASSERT_TRUE(opened);
  EXPECT_EQ(opened->seats, std::vector<int>{1});
  const std::optional<DecodedJwt> jwt = DecodeJwt(opened->jwt);
  ASSERT_TRUE(jwt);
  EXPECT_EQ(jwt->subject, user.PublicKey());
  // Seat 1 gives the right to act.1 and not to act.0. The control subject depends on the host
  // flag, which is false in this grant.
  EXPECT_NE(jwt->claims.find("\"room.ACD346.act.1\""), std::string::npos);
  EXPECT_EQ(jwt->claims.find("\"room.ACD346.act.0\""), std::string::npos);
  EXPECT_EQ(jwt->claims.find("\"room.ACD346.ctl\""), std::string::npos) << "not the host";
  // One letter and 55 more make 56 characters with the right first letter, so neither length nor
  // kind gives the key away.
  grant.deviceKey = "U" + std::string(55, 'A');
  EXPECT_FALSE(issuer.Grant(grant)) << "a device key whose checksum fails";
}

}  // namespace
}  // namespace homeward::net
