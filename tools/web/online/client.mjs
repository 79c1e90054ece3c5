// The page's NATS client for online rooms, bundled into online.js beside the page and loaded by
// tools/web/online_library.js when the game first opens a connection.
import {connect, jwtAuthenticator} from 'nats.ws';

self.HomewardNats = {connect, jwtAuthenticator};
