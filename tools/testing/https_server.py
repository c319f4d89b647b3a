#!/usr/bin/env python3
"""Local HTTPS server for the online tests: hand-made replies by method and path.

Started by the C++ test support (libs/online/testing), never by hand in CI:
  https_server.py --dir DIR --cert CERT --key KEY --parent PID [--lifetime 300]
It binds 127.0.0.1 on a free port and prints that port as its first line.
Replies come from DIR/routes.json, read afresh on every request:
  {"GET /v1/user/subscription": {"status": 200, "body": "...",
   "repeat": 1, "delay": 0.0, "hold": "", "location": null, "cut": false, "sized": true,
   "headers": {"Name": "value"}}}
The key is the method, a space and the path with its query, exactly as sent.
"body" (or "body_hex", any bytes) is repeated "repeat" times; "delay" waits before answering;
"hold" names a file and waits until it exists (a test looks at the waiting client, then lets it
go, however slow the machine); "location" adds a Location header (for redirects); "cut" announces
more bytes than it sends and closes; "sized": false sends no Content-Length and closes to end the
body. Every request is appended whole to DIR/requests.log as one JSON line
(method, path, headers, body as hexadecimal). The server exits when its
parent process ends, and after --lifetime seconds in any case.
"""
import argparse
import http.server
import json
import os
import ssl
import sys
import threading
import time


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--dir", required=True)
    parser.add_argument("--cert", required=True)
    parser.add_argument("--key", required=True)
    parser.add_argument("--parent", type=int, required=True)
    parser.add_argument("--lifetime", type=float, default=300.0)
    args = parser.parse_args()
    routes_path = os.path.join(args.dir, "routes.json")
    log_path = os.path.join(args.dir, "requests.log")
    log_lock = threading.Lock()

    class Handler(http.server.BaseHTTPRequestHandler):
        protocol_version = "HTTP/1.1"

        def log_message(self, format, *values):
            pass

        def handle_any(self):
            length = int(self.headers.get("Content-Length") or 0)
            body = self.rfile.read(length) if length else b""
            entry = {
                "method": self.command,
                "path": self.path,
                "headers": [[k, v] for k, v in self.headers.items()],
                "body": body.hex(),
            }
            with log_lock:
                with open(log_path, "a", encoding="utf-8") as log:
                    log.write(json.dumps(entry) + "\n")
            try:
                with open(routes_path, encoding="utf-8") as f:
                    routes = json.load(f)
            except (OSError, ValueError):
                routes = {}
            reply = routes.get(self.command + " " + self.path)
            if reply is None:
                reply = {"status": 404, "body": '{"error":"no route"}'}
            if reply.get("delay"):
                time.sleep(float(reply["delay"]))
            while reply.get("hold") and not os.path.exists(reply["hold"]):
                time.sleep(0.01)
            if "body_hex" in reply:
                payload = bytes.fromhex(reply["body_hex"])
            else:
                payload = reply.get("body", "").encode("utf-8")
            payload *= int(reply.get("repeat", 1))
            self.send_response(int(reply.get("status", 200)))
            for name, value in reply.get("headers", {}).items():
                self.send_header(name, value)
            if reply.get("location"):
                self.send_header("Location", reply["location"])
            if reply.get("cut"):
                self.send_header("Content-Length", str(len(payload) + 100))
            elif reply.get("sized", True):
                self.send_header("Content-Length", str(len(payload)))
            if reply.get("cut") or not reply.get("sized", True):
                self.send_header("Connection", "close")
                self.close_connection = True
            self.end_headers()
            try:
                self.wfile.write(payload)
                self.wfile.flush()
            except (BrokenPipeError, ConnectionResetError, ssl.SSLError):
                self.close_connection = True

        do_GET = handle_any
        do_POST = handle_any

    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    server.daemon_threads = True
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(args.cert, args.key)
    server.socket = context.wrap_socket(server.socket, server_side=True)

    def watchdog():
        started = time.monotonic()
        while True:
            if os.getppid() != args.parent or time.monotonic() - started > args.lifetime:
                os._exit(0)
            time.sleep(0.2)

    threading.Thread(target=watchdog, daemon=True).start()
    print(server.server_address[1], flush=True)
    server.serve_forever()


if __name__ == "__main__":
    sys.exit(main())
