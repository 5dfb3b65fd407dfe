#!/usr/bin/env python3
"""An https console on 127.0.0.1 for tests: serves one page at every path with
the given certificate and key, prints its port, and appends every request path
to the log file, a line each. Usage: tls-console.py CERT KEY PAGE LOG"""
import http.server
import ssl
import sys

cert, key, page, log = sys.argv[1:5]
with open(page, "rb") as f:
    body = f.read()


class Handler(http.server.BaseHTTPRequestHandler):
    def do_GET(self):
        with open(log, "a") as f:
            f.write(self.path + "\n")
        self.send_response(200)
        self.send_header("Content-Type", "text/html; charset=utf-8")
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def log_message(self, *args):
        pass


server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
context.load_cert_chain(cert, key)
server.socket = context.wrap_socket(server.socket, server_side=True)
print(server.server_address[1], flush=True)
server.serve_forever()
