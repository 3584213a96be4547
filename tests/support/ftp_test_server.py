#!/usr/bin/python3
"""A small FTP server for the upload tests, run by tests/support/FtpTestServer.

Serves the folder --root to one user on a free 127.0.0.1 port, prints "READY <port>" and serves until its
standard input closes. Passive (EPSV, PASV) and active (EPRT, PORT) data connections; no TLS (AUTH is refused,
so a client that only tries TLS goes on in plain FTP). Folders named in --readonly refuse MKD and STOR. Every
command received is appended to the file "commands" in --root's parent (passwords left out).
"""
import argparse
import os
import socket
import socketserver
import sys
import threading


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--root", required=True)
    ap.add_argument("--user", default="user")
    ap.add_argument("--password", default="secret")
    ap.add_argument("--readonly", action="append", default=[])
    args = ap.parse_args()
    root = os.path.realpath(args.root)
    log_path = os.path.join(os.path.dirname(root), "commands")
    log_lock = threading.Lock()

    def log(line):
        with log_lock:
            with open(log_path, "a", encoding="utf-8") as f:
                f.write(line + "\n")

    class Handler(socketserver.StreamRequestHandler):
        def reply(self, text):
            self.wfile.write((text + "\r\n").encode("utf-8"))
            self.wfile.flush()

        def real(self, path):
            """The local path of a remote path, or None outside the root."""
            if path.startswith("/"):
                parts = path.split("/")
            else:
                parts = self.cwd.split("/") + path.split("/")
            out = []
            for p in parts:
                if p in ("", "."):
                    continue
                if p == "..":
                    if not out:
                        return None, None
                    out.pop()
                else:
                    out.append(p)
            virtual = "/" + "/".join(out)
            return os.path.join(root, *out), virtual

        def readonly(self, local):
            rel = os.path.relpath(local, root).split(os.sep)
            return any(r in rel for r in args.readonly)

        def data_connection(self):
            if self.passive is not None:
                self.passive.settimeout(10)
                conn, _ = self.passive.accept()
                self.passive.close()
                self.passive = None
                return conn
            if self.active is not None:
                conn = socket.create_connection(self.active, timeout=10)
                self.active = None
                return conn
            return None

        def handle(self):
            self.cwd = "/"
            self.user = None
            self.logged = False
            self.passive = None
            self.active = None
            self.reply("220 test server")
            while True:
                raw = self.rfile.readline()
                if not raw:
                    break
                line = raw.decode("utf-8", "replace").rstrip("\r\n")
                cmd, _, arg = line.partition(" ")
                cmd = cmd.upper()
                log(cmd if cmd == "PASS" else line)
                if cmd == "USER":
                    self.user = arg
                    self.reply("331 password please")
                elif cmd == "PASS":
                    if self.user == args.user and arg == args.password:
                        self.logged = True
                        self.reply("230 logged in")
                    else:
                        self.reply("530 login incorrect")
                elif cmd == "AUTH":
                    self.reply("502 no TLS here")
                elif cmd == "QUIT":
                    self.reply("221 bye")
                    break
                elif not self.logged:
                    self.reply("530 log in first")
                elif cmd in ("SYST",):
                    self.reply("215 UNIX Type: L8")
                elif cmd in ("TYPE", "MODE", "STRU", "NOOP", "OPTS"):
                    self.reply("200 ok")
                elif cmd == "PWD":
                    self.reply('257 "%s"' % self.cwd)
                elif cmd == "CWD":
                    local, virtual = self.real(arg)
                    if local and os.path.isdir(local):
                        self.cwd = virtual
                        self.reply("250 ok")
                    else:
                        self.reply("550 no such folder")
                elif cmd == "CDUP":
                    local, virtual = self.real("..")
                    self.cwd = virtual or "/"
                    self.reply("250 ok")
                elif cmd == "MKD":
                    local, virtual = self.real(arg)
                    if not local or self.readonly(local) or os.path.exists(local):
                        self.reply("550 cannot make it")
                    else:
                        os.mkdir(local)
                        self.reply('257 "%s" made' % virtual)
                elif cmd == "EPSV":
                    self.passive = socket.socket()
                    self.passive.bind(("127.0.0.1", 0))
                    self.passive.listen(1)
                    self.reply("229 passive (|||%d|)" % self.passive.getsockname()[1])
                elif cmd == "PASV":
                    self.passive = socket.socket()
                    self.passive.bind(("127.0.0.1", 0))
                    self.passive.listen(1)
                    port = self.passive.getsockname()[1]
                    self.reply("227 passive (127,0,0,1,%d,%d)" % (port // 256, port % 256))
                elif cmd == "EPRT":
                    parts = arg.split(arg[0])
                    self.active = (parts[2], int(parts[3]))
                    self.reply("200 ok")
                elif cmd == "PORT":
                    n = [int(x) for x in arg.split(",")]
                    self.active = ("%d.%d.%d.%d" % tuple(n[:4]), n[4] * 256 + n[5])
                    self.reply("200 ok")
                elif cmd == "STOR":
                    local, _ = self.real(arg)
                    if not local or self.readonly(local) or not os.path.isdir(os.path.dirname(local)):
                        if self.passive is not None:
                            self.passive.close()
                            self.passive = None
                        self.active = None
                        self.reply("550 cannot store here")
                        continue
                    self.reply("150 send it")
                    conn = self.data_connection()
                    with open(local, "wb") as f:
                        while True:
                            chunk = conn.recv(65536)
                            if not chunk:
                                break
                            f.write(chunk)
                    conn.close()
                    self.reply("226 stored")
                elif cmd == "SIZE":
                    local, _ = self.real(arg)
                    if local and os.path.isfile(local):
                        self.reply("213 %d" % os.path.getsize(local))
                    else:
                        self.reply("550 no such file")
                else:
                    self.reply("502 not here")

    class Server(socketserver.ThreadingTCPServer):
        daemon_threads = True
        allow_reuse_address = True

    server = Server(("127.0.0.1", 0), Handler)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    print("READY %d" % server.server_address[1], flush=True)
    sys.stdin.read()
    server.shutdown()


if __name__ == "__main__":
    main()
