/*
 * Gives the room client its browser connections, each a new BrowserTransport that the caller owns.
 */
#include "net/web/browser_connector.h"

#include <utility>

#include "net/web/browser_transport.h"

namespace homeward::net {

std::unique_ptr<Transport> BrowserConnector::Make(TransportOptions options) {
  return std::make_unique<BrowserTransport>(std::move(options));
}

}  // namespace homeward::net
