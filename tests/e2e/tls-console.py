#!/usr/bin/env python3
"""An https console for tests, on 127.0.0.1 or the loopback ADDRESS given:
serves one page at every path with the given certificate and key, except
/redirect?URL, which it answers with a 302 to URL; prints its port, and appends
every request path to the log file, a line each.
Usage: tls-console.py CERT KEY PAGE LOG [ADDRESS]"""
import http.server
import ssl
import sys

cert, key, page, log = sys.argv[1:5]
address = sys.argv[5] if len(sys.argv) > 5 else "127.0.0.1"
with open(page, "rb") as f:
    body = f.read()


class Handler(http.server.BaseHTTPRequestHandler):
    def do_GET(self):
        with open(log, "a") as f:
            f.write(self.path + "\n")
        if self.path.startswith("/redirect?"):
            self.send_response(302)
            self.send_header("Location", self.path[len("/redirect?"):])
            self.send_header("Content-Length", "0")
            self.end_headers()
            return
        self.send_response(200)
        self.send_header("Content-Type", "text/html; charset=utf-8")
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def log_message(self, *args):
        pass


server = http.server.ThreadingHTTPServer((address, 0), Handler)
context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
context.load_cert_chain(cert, key)
server.socket = context.wrap_socket(server.socket, server_side=True)
print(server.server_address[1], flush=True)
server.serve_forever()
