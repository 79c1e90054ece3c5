/*
 * Gives each connection its own NatsTransport and moves the options into it.
 */
#include "net/nats/nats_connector.h"

#include <utility>

#include "net/nats/nats_transport.h"

namespace homeward::net {

std::unique_ptr<Transport> NatsConnector::Make(TransportOptions options) {
  return std::make_unique<NatsTransport>(std::move(options));
}

}  // namespace homeward::net
