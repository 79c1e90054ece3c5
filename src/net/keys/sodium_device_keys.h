#pragma once

#include <optional>

#include "net/device_keys.h"
#include "net/keys/sealed_box.h"

namespace homeward::net {

// The desktop's keys for a room: nkeys and the sealed reply's box with libsodium. Owned by the
// game's host beside the room client; it wipes the reply's secret when it goes.
class SodiumDeviceKeys final : public DeviceKeys {
 public:
  SodiumDeviceKeys() = default;
  ~SodiumDeviceKeys() override;

  [[nodiscard]] std::optional<DeviceKey> MakeDeviceKey() override;
  [[nodiscard]] std::optional<std::string> PublicKeyOf(std::string_view seed) override;
  [[nodiscard]] std::string BeginSealedReply() override;
  [[nodiscard]] std::optional<std::string> OpenSealedReply(std::string_view sealed,
                                                           std::string_view from) override;

 private:
  std::optional<BoxKeyPair> reply_;
};

}  // namespace homeward::net
