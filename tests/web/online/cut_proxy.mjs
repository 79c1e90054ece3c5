// A TCP relay on 127.0.0.1 in front of a server's WebSocket listener, whose live connections a
// test can cut at once, as a sleeping phone or a new network would, while new ones still pass.

import net from 'node:net';

export async function startCutProxy(target) {
  const {hostname, port} = new URL(target);
  const live = new Set();
  const server = net.createServer((client) => {
    const upstream = net.connect(Number(port), hostname);
    const pair = {client, upstream};
    live.add(pair);
    const end = () => {
      live.delete(pair);
      client.destroy();
      upstream.destroy();
    };
    client.on('error', end).on('close', end);
    upstream.on('error', end).on('close', end);
    client.pipe(upstream);
    upstream.pipe(client);
  });
  await new Promise((resolve) => server.listen(0, '127.0.0.1', resolve));
  return {
    url: `ws://127.0.0.1:${server.address().port}`,
    // Ends every connection that passes now; returns how many there were.
    cut() {
      const count = live.size;
      for (const {client, upstream} of [...live]) {
        client.destroy();
        upstream.destroy();
      }
      live.clear();
      return count;
    },
    close() {
      this.cut();
      return new Promise((resolve) => server.close(resolve));
    },
  };
}
