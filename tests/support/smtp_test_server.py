#!/usr/bin/python3
"""A scripted SMTP server for the mail tests, run by tests/support/SmtpTestServer.

Listens on a free 127.0.0.1 port, prints "READY <port>" and serves until its standard input closes. Every
connection adds one to the file "connections" of the output folder, every login attempt one to "auth"; every
mail is kept as mailN.eml and described in mailN.json as Python's own MIME parser reads it.
"""
import argparse
import asyncio
import base64
import email
import email.policy
import json
import os
import ssl
import sys

from aiosmtpd.smtp import SMTP, AuthResult, LoginPassword


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--outdir", required=True)
    ap.add_argument("--implicit-tls", action="store_true")
    ap.add_argument("--starttls", action="store_true")
    ap.add_argument("--cert")
    ap.add_argument("--key")
    ap.add_argument("--auth-required", action="store_true")
    ap.add_argument("--user", default="")
    ap.add_argument("--password", default="")
    a = ap.parse_args()

    ctx = None
    if a.cert:
        ctx = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        ctx.load_cert_chain(a.cert, a.key)

    def bump(name):
        path = os.path.join(a.outdir, name)
        n = int(open(path).read()) if os.path.exists(path) else 0
        with open(path + ".tmp", "w") as f:
            f.write(str(n + 1))
        os.replace(path + ".tmp", path)

    counter = {"mails": 0}

    class Handler:
        async def handle_DATA(self, server, session, envelope):
            counter["mails"] += 1
            base = os.path.join(a.outdir, "mail%d" % counter["mails"])
            raw = envelope.original_content
            with open(base + ".eml", "wb") as f:
                f.write(raw)
            msg = email.message_from_bytes(raw, policy=email.policy.default)
            parts = []
            for p in msg.iter_parts() if msg.is_multipart() else [msg]:
                payload = p.get_payload(decode=True) or b""
                parts.append({
                    "content_type": p.get_content_type(),
                    "charset": p.get_content_charset(),
                    "cte": p.get("Content-Transfer-Encoding"),
                    "disposition": p.get_content_disposition(),
                    "filename": p.get_filename(),
                    "payload_b64": base64.b64encode(payload).decode(),
                })
            summary = {
                "mail_from": envelope.mail_from,
                "rcpt_tos": envelope.rcpt_tos,
                "from": str(msg["from"]),
                "to": str(msg["to"]),
                "subject": str(msg["subject"]),
                "content_type": msg.get_content_type(),
                "defects": [type(d).__name__ for d in msg.defects],
                "parts": parts,
                "login": session.auth_data if isinstance(session.auth_data, str) else None,
                "tls": session.ssl is not None,
            }
            with open(base + ".tmp", "w") as f:
                json.dump(summary, f)
            os.replace(base + ".tmp", base + ".json")
            return "250 OK"

    def authenticator(server, session, envelope, mechanism, auth_data):
        bump("auth")
        ok = (isinstance(auth_data, LoginPassword) and auth_data.login.decode() == a.user
              and auth_data.password.decode() == a.password)
        return AuthResult(success=ok, handled=False, auth_data=a.user if ok else None)

    def factory():
        bump("connections")
        return SMTP(Handler(), hostname="tavrino-test", authenticator=authenticator,
                    auth_required=a.auth_required, auth_require_tls=a.starttls,
                    tls_context=ctx if a.starttls else None)

    async def run():
        loop = asyncio.get_running_loop()
        server = await loop.create_server(factory, "127.0.0.1", 0, ssl=ctx if a.implicit_tls else None)
        print("READY %d" % server.sockets[0].getsockname()[1], flush=True)
        await loop.run_in_executor(None, sys.stdin.read)  # the test closed our input: stop
        server.close()

    asyncio.run(run())


if __name__ == "__main__":
    main()
