/*
 * Builds signed tokens for an operator, an account or a user, and takes a token apart once its
 * signature has been checked. The builders assemble JSON claims and hand them to Signed, which
 * adds the id, encodes header and claims, and signs the joined text. DecodeJwt goes the other way
 * and verifies against the key that the claims themselves name in iss. Its success means that
 * token and issuer match; which issuers are acceptable is not judged here.
 */
#include "net/keys/jwt.h"

#include <sodium.h>

#include <nlohmann/json.hpp>

namespace homeward::net {

namespace {

using Json = nlohmann::json;

const std::string kHeader = R"({"typ":"JWT","alg":"ed25519-nkey"})";

// The token's id: a hash of its claims, as the server's own tools make it (the server does
// not check it, it only tells tokens apart).
std::string IdOf(const Json& claims) {
  // The library keeps object keys sorted, so equal claims give equal text and the same id whatever
  // order they were added in. Strings must be valid UTF-8, or dump throws.
  const std::string text = claims.dump();
  std::uint8_t hash[crypto_hash_sha256_BYTES];
  crypto_hash_sha256(hash, reinterpret_cast<const unsigned char*>(text.data()), text.size());
  return Base32Encode(hash, sizeof hash);
}

std::string Signed(const NKey& signer, Json claims) {
  // The id cannot cover itself, so the hash is taken while jti holds a placeholder, which the next
  // line replaces.
  claims["jti"] = "";
  claims["jti"] = IdOf(claims);
  const std::string body = Base64UrlEncode(kHeader) + "." + Base64UrlEncode(claims.dump());
  // The signature covers the encoded text, dot included, not the raw JSON. Its 64 bytes become 86
  // characters in the third part.
  const std::array<std::uint8_t, 64> signature = signer.Sign(body);
  return body + "." +
         Base64UrlEncode(
             std::string_view(reinterpret_cast<const char*>(signature.data()), signature.size()));
}

// NATS reads -1 as no limit. Without the four fields added below, the claims carry no JetStream
// allowance.
Json Unlimited(bool jetStream) {
  Json limits{{"subs", -1},    {"data", -1},        {"payload", -1}, {"imports", -1},
              {"exports", -1}, {"wildcards", true}, {"conn", -1},    {"leaf", -1}};
  if (jetStream) {
    limits["mem_storage"] = -1;
    limits["disk_storage"] = -1;
    limits["streams"] = -1;
    limits["consumer"] = -1;
  }
  return limits;
}

}  // namespace

std::string Base64UrlEncode(std::string_view bytes) {
  // The length libsodium reports includes a terminating zero: 32 bytes need 43 characters, so it
  // gives 44, and the resize below takes the zero off again.
  std::string text(
      sodium_base64_encoded_len(bytes.size(), sodium_base64_VARIANT_URLSAFE_NO_PADDING), '\0');
  sodium_bin2base64(text.data(), text.size(), reinterpret_cast<const unsigned char*>(bytes.data()),
                    bytes.size(), sodium_base64_VARIANT_URLSAFE_NO_PADDING);
  text.resize(text.size() - 1);
  return text;
}

std::optional<std::string> Base64UrlDecode(std::string_view text) {
  // Decoded bytes never outnumber the characters, so this buffer is large enough; size then
  // receives the true length. With no end pointer passed, libsodium fails if any character is left
  // unread.
  std::string bytes(text.size(), '\0');
  std::size_t size = 0;
  if (sodium_base642bin(reinterpret_cast<unsigned char*>(bytes.data()), bytes.size(), text.data(),
                        text.size(), nullptr, &size, nullptr,
                        sodium_base64_VARIANT_URLSAFE_NO_PADDING) != 0) {
    return std::nullopt;
  }
  bytes.resize(size);
  return bytes;
}

std::string OperatorJwt(const NKey& operatorKey, std::string_view name, std::int64_t issuedAt) {
  return Signed(operatorKey, {{"iat", issuedAt},
                              {"iss", operatorKey.PublicKey()},
                              {"name", name},
                              {"sub", operatorKey.PublicKey()},
                              {"nats", {{"type", "operator"}, {"version", 2}}}});
}

std::string AccountJwt(const NKey& operatorKey, std::string_view accountKey, std::string_view name,
                       const std::vector<std::string>& signingKeys, bool jetStream,
                       std::int64_t issuedAt) {
  Json nats{{"limits", Unlimited(jetStream)},
            {"default_permissions", {{"pub", Json::object()}, {"sub", Json::object()}}},
            {"type", "account"},
            {"version", 2}};
  if (!signingKeys.empty()) nats["signing_keys"] = signingKeys;
  return Signed(operatorKey, {{"iat", issuedAt},
                              {"iss", operatorKey.PublicKey()},
                              {"name", name},
                              {"sub", accountKey},
                              {"nats", std::move(nats)}});
}

std::string UserJwt(const NKey& signer, std::string_view accountKey, std::string_view userKey,
                    std::string_view name, const UserPermissions& permissions,
                    std::int64_t issuedAt, std::int64_t expires) {
  Json nats{{"pub", {{"allow", permissions.publish}}},
            {"sub", {{"allow", permissions.subscribe}}},
            {"subs", -1},
            {"data", -1},
            {"payload", -1},
            {"type", "user"},
            {"version", 2}};
  // When a signing key issues the token, iss names that key, so the account has to be named
  // separately. When the account's own key signs, iss already names it and the field is left out.
  if (signer.PublicKey() != accountKey) nats["issuer_account"] = accountKey;
  Json claims{{"iat", issuedAt},
              {"iss", signer.PublicKey()},
              {"name", name},
              {"sub", userKey},
              {"nats", std::move(nats)}};
  if (expires > 0) claims["exp"] = expires;
  return Signed(signer, std::move(claims));
}

std::optional<DecodedJwt> DecodeJwt(std::string_view jwt) {
  const std::size_t first = jwt.find('.');
  // With no first dot, second becomes npos as well, so the one check below refuses text with no
  // dot and text with a single dot.
  const std::size_t second = first == std::string_view::npos ? first : jwt.find('.', first + 1);
  if (second == std::string_view::npos) return std::nullopt;
  const std::optional<std::string> claimsText =
      Base64UrlDecode(jwt.substr(first + 1, second - first - 1));
  const std::optional<std::string> signature = Base64UrlDecode(jwt.substr(second + 1));
  if (!claimsText || !signature) return std::nullopt;
  // The false turns exceptions off: malformed text gives a discarded value, which is_object
  // refuses along with arrays and plain values.
  const Json claims = Json::parse(*claimsText, nullptr, false);
  if (!claims.is_object()) return std::nullopt;
  const auto iss = claims.find("iss");
  const auto sub = claims.find("sub");
  if (iss == claims.end() || !iss->is_string() || sub == claims.end() || !sub->is_string()) {
    return std::nullopt;
  }
  // The signature is checked over the text as received, since writing the JSON out again could
  // change its bytes. For "h.c.s" second is 3, and "h.c" is verified.
  if (!Verify(iss->get<std::string>(), jwt.substr(0, second),
              reinterpret_cast<const std::uint8_t*>(signature->data()), signature->size())) {
    return std::nullopt;
  }
  return DecodedJwt{iss->get<std::string>(), sub->get<std::string>(), *claimsText};
}

}  // namespace homeward::net
