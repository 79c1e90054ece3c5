#!/usr/bin/env python3
"""Starts and stops a server set for online rooms: nats-server (one node or a cluster of three
on loopback, free ports) and referees, each stopped by its process id.

    servers.py start DIR [--nodes 1|3] [--referees N] [--turn-timeout S]
                         [--credential-lifetime S] [--referee BIN] [--fresh]
    servers.py stop DIR

`start` makes the credentials in DIR/keys when they are missing, starts everything, waits until
each part is ready and writes DIR/servers.json (URLs and process ids); `stop` ends every process
that file names (and every spawned-PID.pid beside it). The tests' fixtures and scripts/online.sh use it.
"""

import argparse
import json
import os
import shutil
import signal
import socket
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def wait_for(check, seconds, what):
    end = time.time() + seconds
    while time.time() < end:
        value = check()
        if value:
            return value
        time.sleep(0.05)
    raise SystemExit(f"servers.py: {what} did not come up within {seconds} s")


def alive(pid):
    try:
        done, _ = os.waitpid(pid, os.WNOHANG)
        if done == pid:
            return False
    except ChildProcessError:
        pass
    return ours(pid)


def start_node(dir, keys, name, config, env_extra):
    node_dir = os.path.join(dir, name)
    os.makedirs(node_dir, exist_ok=True)
    env = dict(os.environ, HOMEWARD_JETSTREAM_DIR=os.path.join(node_dir, "js"),
               HOMEWARD_NODE_NAME=name, **env_extra)
    log = open(os.path.join(node_dir, "nats.log"), "w")
    process = subprocess.Popen(
        ["nats-server", "-c", os.path.join(keys, config), "--ports_file_dir", node_dir],
        env=env, stdout=log, stderr=subprocess.STDOUT, start_new_session=True)
    ports_file = os.path.join(node_dir, f"nats-server_{process.pid}.ports")

    def ports():
        if process.poll() is not None:
            raise SystemExit(f"servers.py: nats-server {name} stopped; see {log.name}")
        try:
            with open(ports_file) as f:
                return json.load(f)
        except (OSError, ValueError):
            return None

    found = wait_for(ports, 20, f"nats-server {name}")
    return {"name": name, "pid": process.pid, "nats": found["nats"][0],
            "websocket": found["websocket"][0]}


def start(args):
    dir = os.path.abspath(args.dir)
    keys = os.path.join(dir, "keys")
    # What an earlier run left running is stopped first; with --fresh its rooms and keys go too.
    stop(args)
    if args.fresh and os.path.exists(dir):
        shutil.rmtree(dir)
    os.makedirs(dir, exist_ok=True)
    if not shutil.which(args.referee):
        raise SystemExit(f"servers.py: no referee at {args.referee}: build it first "
                         "(cmake --build --preset debug --target homeward-referee)")
    if not os.path.exists(os.path.join(keys, "accounts.conf")):
        subprocess.run([args.referee, "--setup", keys], check=True, stdout=subprocess.DEVNULL)
    for config in ("nats.conf", "cluster.conf"):
        with open(os.path.join(HERE, config)) as source, \
                open(os.path.join(keys, config), "w") as copy:
            copy.write(source.read())
    state = {"nodes": [], "referees": []}
    state_file = os.path.join(dir, "servers.json")
    try:
        if args.nodes == 1:
            state["nodes"].append(start_node(dir, keys, "node0", "nats.conf", {}))
        else:
            ports = [free_port() for _ in range(args.nodes)]
            for i in range(args.nodes):
                others = [f"nats-route://127.0.0.1:{p}" for j, p in enumerate(ports) if j != i]
                state["nodes"].append(start_node(dir, keys, f"node{i}", "cluster.conf", {
                    "HOMEWARD_CLUSTER_LISTEN": f"127.0.0.1:{ports[i]}",
                    "HOMEWARD_ROUTE_A": others[0], "HOMEWARD_ROUTE_B": others[1]}))
        urls = ",".join(node["nats"] for node in state["nodes"])
        for i in range(args.referees):
            state["referees"].append(start_referee(args, dir, keys, urls, f"referee{i}"))
    finally:
        with open(state_file, "w") as f:
            json.dump(state, f)
    state.update({"nats": [n["nats"] for n in state["nodes"]],
                  "websocket": [n["websocket"] for n in state["nodes"]], "keys": keys})
    with open(state_file, "w") as f:
        json.dump(state, f)
    print(json.dumps({"nats": state["nats"][0], "websocket": state["websocket"][0]}), flush=True)


def start_referee(args, dir, keys, urls, name):
    log = open(os.path.join(dir, f"{name}.log"), "w")
    command = [args.referee, "--nats", urls, "--creds", os.path.join(keys, "referee.creds"),
               "--id", name, "--turn-timeout", str(args.turn_timeout),
               "--replicas", "3" if args.nodes == 3 else "1"]
    if args.credential_lifetime:
        command += ["--credential-lifetime", str(args.credential_lifetime)]
    process = subprocess.Popen(command, stdout=subprocess.PIPE, stderr=log, text=True,
                               start_new_session=True)
    line = process.stdout.readline()
    if not line.startswith("ready"):
        process.kill()
        raise SystemExit(f"servers.py: {name} did not start; see {log.name}")
    return {"name": name, "pid": process.pid}


def ours(pid):
    """Whether the process is still one this script starts (a recorded id may be reused)."""
    try:
        with open(f"/proc/{pid}/cmdline", "rb") as f:
            command = f.read().split(b"\0")
    except OSError:
        return False
    return any(os.path.basename(part) in (b"nats-server", b"homeward-referee")
               for part in command[:1])


def stop(args):
    state_file = os.path.join(os.path.abspath(args.dir), "servers.json")
    try:
        with open(state_file) as f:
            state = json.load(f)
    except OSError:
        return
    pids = [r["pid"] for r in state.get("referees", [])] + \
           [n["pid"] for n in state.get("nodes", [])]
    # Referees a test started itself leave their ids here, in case the test did not end them.
    for name in os.listdir(os.path.dirname(state_file)):
        if name.startswith("spawned-") and name.endswith(".pid"):
            with open(os.path.join(os.path.dirname(state_file), name)) as f:
                pids.insert(0, int(f.read().strip() or 0))
    pids = [pid for pid in pids if pid > 0 and ours(pid)]
    for pid in pids:
        try:
            os.kill(pid, signal.SIGTERM)
        except OSError:
            pass
    end = time.time() + 10
    for pid in pids:
        while alive(pid) and time.time() < end:
            time.sleep(0.05)
        if alive(pid) and ours(pid):
            try:
                os.kill(pid, signal.SIGKILL)
            except OSError:
                pass


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("command", choices=["start", "stop"])
    parser.add_argument("dir")
    parser.add_argument("--nodes", type=int, choices=[1, 3], default=1)
    parser.add_argument("--referees", type=int, default=1)
    parser.add_argument("--turn-timeout", type=int, default=30)
    parser.add_argument("--credential-lifetime", type=int, default=0)
    parser.add_argument("--referee", default="homeward-referee")
    parser.add_argument("--fresh", action="store_true",
                        help="stop and remove what an earlier start left in DIR")
    args = parser.parse_args()
    if args.command == "start":
        start(args)
    else:
        stop(args)


if __name__ == "__main__":
    sys.exit(main())
