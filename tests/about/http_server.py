#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
# A small HTTP server for the update-check tests, on loopback. Prints its port as its first
# line, then serves until it is killed:
#   /pad/<version>   a program description file offering that version
#   /garbage         bytes that are no description file
#   /big             an answer larger than any version file
#   /slow            accepts the request and never answers
#   /redirect-ftp    a redirect to an ftp:// address
#   anything else    404
# Every request's headers are appended to the file named by --log, when given.
import argparse
import http.server
import sys
import time

PAD = """<?xml version="1.0" encoding="UTF-8" ?>
<XML_DIZ_INFO>
  <Program_Info>
    <Program_Name>Tessarine Professional</Program_Name>
    <Program_Version>{version}</Program_Version>
    <Program_Release_Month>12</Program_Release_Month>
  </Program_Info>
</XML_DIZ_INFO>
"""


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--log", default="")
    args = parser.parse_args()

    class Handler(http.server.BaseHTTPRequestHandler):
        def log_message(self, *a):
            pass

        def answer(self, status, body, kind="text/xml"):
            self.send_response(status)
            self.send_header("Content-Type", kind)
            self.send_header("Content-Length", str(len(body)))
            self.end_headers()
            self.wfile.write(body)

        def do_GET(self):
            if args.log:
                with open(args.log, "a", encoding="utf-8") as f:
                    f.write(f"GET {self.path}\n{self.headers}\n")
            if self.path.startswith("/pad/"):
                self.answer(200, PAD.format(version=self.path[5:]).encode())
            elif self.path == "/garbage":
                self.answer(200, b"\x00\xff<Program_Version>not a version</Program_Version>",
                            "application/octet-stream")
            elif self.path == "/big":
                self.answer(200, b"<Program_Version>9.9.9.9</Program_Version>" + b" " * (4 << 20))
            elif self.path == "/slow":
                time.sleep(3600)
            elif self.path == "/redirect-ftp":
                self.send_response(302)
                self.send_header("Location", "ftp://127.0.0.1/pad.xml")
                self.send_header("Content-Length", "0")
                self.end_headers()
            else:
                self.answer(404, b"not here", "text/plain")

    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    server.daemon_threads = True
    print(server.server_address[1], flush=True)
    server.serve_forever()


if __name__ == "__main__":
    sys.exit(main())
