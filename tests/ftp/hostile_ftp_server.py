#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
# Tessarine — a hostile FTP server on loopback for the FTP tests (plain sockets, no libraries).
#
# Anyone logs in. Listings of "/" hold names that try to leave a local folder ("../x",
# "/etc/passwd", "a/b", a name broken by CR LF, "C:evil"), folders among them; listings of any
# other folder hold the same files without folders, so a recursive walk ends. RETR of any name
# sends PAYLOAD. Passive mode only (PASV; EPSV, EPRT and PORT are refused). Prints the port it
# listens on as the first line of standard output and serves until it is killed.
#
#   hostile_ftp_server.py [--port 0] [--no-mlsd] [--stall]
#
# --no-mlsd  MLSD is answered "500", so clients fall back to LIST.
# --stall    listings and downloads open the data connection, then send nothing.

import argparse
import posixpath
import socket
import socketserver

PAYLOAD = b"hostile payload\n"

# (name, is a folder)
ENTRIES = [
    ("../x", False),
    ("..\\x", False),
    ("/etc/passwd", False),
    ("a/b", False),
    ("x\r\ny", False),
    ("x\ry", False),
    ("C:evil", False),
    ("good.jpg", False),
    ("../up", True),
    ("photos", True),
]

OPTIONS = argparse.Namespace(no_mlsd=False, stall=False)


def mlsd_lines(entries):
    out = ["type=cdir;perm=el; .", "type=pdir;perm=el; .."]
    for name, is_dir in entries:
        if is_dir:
            out.append("type=dir;modify=20240101120000;perm=el; " + name)
        else:
            out.append("type=file;size=%d;modify=20240101120000;perm=r; %s"
                       % (len(PAYLOAD), name))
    return "".join(line + "\r\n" for line in out).encode("utf-8")


def list_lines(entries):
    out = ["total 2"]
    for name, is_dir in entries:
        if is_dir:
            out.append("drwxr-xr-x   2 owner    group        4096 Jan 01  2024 " + name)
        else:
            out.append("-rw-r--r--   1 owner    group    %8d Jan 01  2024 %s"
                       % (len(PAYLOAD), name))
    return "".join(line + "\r\n" for line in out).encode("utf-8")


class Handler(socketserver.StreamRequestHandler):
    timeout = 120

    def reply(self, text):
        self.wfile.write((text + "\r\n").encode("utf-8"))
        self.wfile.flush()

    def open_passive(self):
        self.close_passive()
        self.passive = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
        self.passive.bind(("127.0.0.1", 0))
        self.passive.listen(1)
        self.passive.settimeout(30)
        port = self.passive.getsockname()[1]
        self.reply("227 Entering Passive Mode (127,0,0,1,%d,%d)." % (port >> 8, port & 255))

    def close_passive(self):
        if getattr(self, "passive", None) is not None:
            self.passive.close()
        self.passive = None

    def send_data(self, data):
        if self.passive is None:
            self.reply("425 Use PASV first.")
            return
        self.reply("150 Opening data connection.")
        try:
            conn, _ = self.passive.accept()
        except OSError:
            self.close_passive()
            self.reply("425 Cannot open data connection.")
            return
        self.close_passive()
        with conn:
            if OPTIONS.stall:
                # Hold the data connection open, silent, until the client gives up.
                self.rfile.readline()
                return
            conn.sendall(data)
        self.reply("226 Transfer complete.")

    def listing_path(self, arg):
        path = arg.strip() if arg.strip() and not arg.startswith("-") else self.cwd
        return posixpath.normpath(posixpath.join(self.cwd, path))

    def handle(self):
        self.passive = None
        self.cwd = "/"
        self.reply("220 Hostile test server ready.")
        while True:
            raw = self.rfile.readline(8192)
            if not raw:
                break
            line = raw.decode("utf-8", "replace").rstrip("\r\n")
            cmd, _, arg = line.partition(" ")
            cmd = cmd.upper()
            if cmd == "USER":
                self.reply("331 Any password will do.")
            elif cmd == "PASS":
                self.reply("230 Logged in.")
            elif cmd == "SYST":
                self.reply("215 UNIX Type: L8")
            elif cmd == "FEAT":
                self.reply("211-Features:")
                if not OPTIONS.no_mlsd:
                    self.reply(" MLST type*;size*;modify*;perm*;")
                self.reply(" SIZE")
                self.reply("211 End")
            elif cmd == "PWD":
                self.reply('257 "%s" is the current directory.' % self.cwd.replace('"', '""'))
            elif cmd == "CWD":
                self.cwd = posixpath.normpath(posixpath.join(self.cwd, arg or "/"))
                self.reply("250 Folder changed.")
            elif cmd == "CDUP":
                self.cwd = posixpath.dirname(self.cwd) or "/"
                self.reply("250 Folder changed.")
            elif cmd in ("TYPE", "MODE", "STRU", "NOOP", "OPTS"):
                self.reply("200 OK.")
            elif cmd == "PASV":
                self.open_passive()
            elif cmd == "SIZE":
                self.reply("213 %d" % len(PAYLOAD))
            elif cmd == "REST":
                self.reply("350 Restarting.")
            elif cmd == "MLSD" and not OPTIONS.no_mlsd:
                root = self.listing_path(arg) == "/"
                self.send_data(mlsd_lines([e for e in ENTRIES if root or not e[1]]))
            elif cmd in ("LIST", "NLST"):
                root = self.listing_path(arg) == "/"
                entries = [e for e in ENTRIES if root or not e[1]]
                if cmd == "NLST":
                    data = "".join(n + "\r\n" for n, _ in entries).encode("utf-8")
                else:
                    data = list_lines(entries)
                self.send_data(data)
            elif cmd == "RETR":
                self.send_data(PAYLOAD)
            elif cmd in ("STOR", "APPE", "DELE", "MKD", "RMD", "RNFR", "RNTO"):
                self.reply("550 Permission denied.")
            elif cmd == "QUIT":
                self.reply("221 Goodbye.")
                break
            else:
                self.reply('500 Command "%s" not understood.' % cmd)
        self.close_passive()


class Server(socketserver.ThreadingTCPServer):
    daemon_threads = True
    allow_reuse_address = True


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--port", type=int, default=0)
    parser.add_argument("--no-mlsd", action="store_true")
    parser.add_argument("--stall", action="store_true")
    parser.parse_args(namespace=OPTIONS)
    with Server(("127.0.0.1", OPTIONS.port), Handler) as server:
        print(server.server_address[1], flush=True)
        server.serve_forever()


if __name__ == "__main__":
    main()
