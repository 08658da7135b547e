#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
# Tessarine — an FTP server on loopback for the FTP client tests (pyftpdlib).
#
# Serves ROOT to USER/PASSWORD with full rights and to "anonymous" read-only, prints the port it
# listens on as the first line of standard output and serves until it is killed.
#
#   ftp_server.py --root DIR --user NAME --password TEXT [--port 0] [--throttle BYTES_PER_SECOND]
#                 [--no-mlsd]
#
# --throttle  limits every data connection to that many bytes a second.
# --no-mlsd   the server does not know MLSD or MLST ("500"), as older servers, so clients list
#             with LIST.

import argparse
import logging
import sys

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import FTPHandler, ThrottledDTPHandler
from pyftpdlib.servers import FTPServer


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--root", required=True)
    parser.add_argument("--user", required=True)
    parser.add_argument("--password", required=True)
    parser.add_argument("--port", type=int, default=0)
    parser.add_argument("--throttle", type=int, default=0)
    parser.add_argument("--no-mlsd", action="store_true")
    parser.add_argument("--verbose", action="store_true")
    args = parser.parse_args()

    # A configured root logger keeps pyftpdlib from logging every command to stderr.
    logging.basicConfig(level=logging.DEBUG if args.verbose else logging.ERROR,
                        stream=sys.stderr)

    authorizer = DummyAuthorizer()
    authorizer.add_user(args.user, args.password, args.root, perm="elradfmwMT")
    authorizer.add_anonymous(args.root, perm="elr")

    # Subclasses so the settings stay local to this server.
    class Handler(FTPHandler):
        pass

    Handler.authorizer = authorizer
    Handler.banner = "Tessarine test server ready."
    Handler.timeout = 120
    Handler.auth_failed_timeout = 0.1  # a refused login answers at once
    if args.no_mlsd:
        Handler.proto_cmds = {name: value for name, value in FTPHandler.proto_cmds.items()
                              if name not in ("MLSD", "MLST")}
    if args.throttle > 0:
        class Throttled(ThrottledDTPHandler):
            pass

        Throttled.read_limit = args.throttle
        Throttled.write_limit = args.throttle
        Handler.dtp_handler = Throttled

    server = FTPServer(("127.0.0.1", args.port), Handler)
    print(server.address[1], flush=True)
    server.serve_forever(handle_exit=True)


if __name__ == "__main__":
    main()
