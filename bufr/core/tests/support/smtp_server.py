"""SMTP server on 127.0.0.1 for the sender tests.

Prints "PORT n" once it listens. Each accepted mail is stored in the store folder as N.eml (the
data as received) and N.json (envelope sender, recipients and MAIL options). Every
authentication attempt appends a line to store/auth.log. Options: --starttls CERT KEY offers
STARTTLS (and requires it before AUTH), --smtps CERT KEY speaks TLS from the start, --no-auth
offers no authentication, --silent accepts connections and never greets. Recipients at
refuse.test are refused with 550.
"""
import argparse
import asyncio
import json
import os
import ssl

from aiosmtpd.smtp import SMTP, AuthResult, LoginPassword

from silent_peer import serve_silently


def tls_context(cert, key):
    ctx = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
    ctx.load_cert_chain(cert, key)
    return ctx


class Handler:
    def __init__(self, store):
        self.store = store

    async def handle_RCPT(self, server, session, envelope, address, rcpt_options):
        if address.lower().endswith("@refuse.test"):
            return "550 5.1.1 recipient refused"
        envelope.rcpt_tos.append(address)
        return "250 OK"

    async def handle_DATA(self, server, session, envelope):
        count = 1 + len([n for n in os.listdir(self.store) if n.endswith(".eml")])
        base = os.path.join(self.store, str(count))
        with open(base + ".eml", "wb") as f:
            f.write(envelope.original_content)
        with open(base + ".json", "w") as f:
            json.dump({"mail_from": envelope.mail_from, "rcpt_tos": envelope.rcpt_tos,
                       "mail_options": envelope.mail_options}, f)
        return "250 Message accepted"


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--store", required=True)
    ap.add_argument("--user", default="station")
    ap.add_argument("--password", default="secret")
    ap.add_argument("--starttls", nargs=2)
    ap.add_argument("--smtps", nargs=2)
    ap.add_argument("--no-auth", action="store_true")
    ap.add_argument("--silent", action="store_true")
    a = ap.parse_args()

    if a.silent:
        serve_silently()

    def authenticator(server, session, envelope, mechanism, auth_data):
        with open(os.path.join(a.store, "auth.log"), "a") as f:
            f.write(mechanism + "\n")
        ok = (isinstance(auth_data, LoginPassword) and auth_data.login.decode() == a.user
              and auth_data.password.decode() == a.password)
        return AuthResult(success=ok)

    handler = Handler(a.store)
    starttls = tls_context(*a.starttls) if a.starttls else None

    def factory():
        kwargs = dict(hostname="localhost", data_size_limit=10 * 1024 * 1024)
        if not a.no_auth:
            kwargs.update(authenticator=authenticator, auth_required=True,
                          auth_require_tls=bool(a.starttls))
        if starttls:
            kwargs.update(tls_context=starttls, require_starttls=True)
        return SMTP(handler, **kwargs)

    loop = asyncio.new_event_loop()
    server = loop.run_until_complete(loop.create_server(
        factory, "127.0.0.1", 0, ssl=tls_context(*a.smtps) if a.smtps else None))
    print("PORT", server.sockets[0].getsockname()[1], flush=True)
    loop.run_forever()


if __name__ == "__main__":
    main()
