"""FTP server on 127.0.0.1 for the sender tests.

Prints "PORT n" once it listens. Every command (PASS with its argument hidden) is appended to
the log file. Faults: drop:N closes both connections once N octets of a STOR arrived;
reset:N resets the data connection (TCP RST) once N octets of a STOR arrived;
truncate:N keeps only N octets of a stored file but answers 226; stall_stor never answers STOR;
slow:N receives at most N octets per second; delay_rnto:S answers a rename S seconds late (the
server goes on serving the others meanwhile); silent accepts connections and never greets.
--once applies drop, slow and delay_rnto to the first upload or rename only.
--tls CERT KEY requires explicit TLS (AUTH TLS) on the control and data connections.
Permissions follow pyftpdlib's letters (without "w" a STOR is refused, without "f" a rename).
"""
import argparse
import os
import socket
import struct

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import FTPHandler, DTPHandler, ThrottledDTPHandler, TLS_FTPHandler
from pyftpdlib.servers import FTPServer

from silent_peer import serve_silently


def tls_context(cert, key):
    # With a session id context the data connections may resume the control connection's
    # TLS session, as clients do.
    from OpenSSL import SSL
    ctx = SSL.Context(SSL.TLS_METHOD)
    ctx.use_certificate_chain_file(cert)
    ctx.use_privatekey_file(key)
    ctx.set_session_id(b"station-ftp-test")
    return ctx


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--root", required=True)
    ap.add_argument("--user", default="station")
    ap.add_argument("--password", default="secret")
    ap.add_argument("--perm", default="elradfmw")
    ap.add_argument("--log", default=os.devnull)
    ap.add_argument("--fault", default="")
    ap.add_argument("--tls", nargs=2)
    ap.add_argument("--once", action="store_true")
    a = ap.parse_args()
    kind, _, value = a.fault.partition(":")
    seen = {"data": 0, "rnto": 0}

    def faulty(what):
        seen[what] += 1
        return not a.once or seen[what] == 1

    if kind == "silent":
        serve_silently()

    log = open(a.log, "a", buffering=1)

    class Dtp(DTPHandler):
        def __init__(self, *args, **kwargs):
            DTPHandler.__init__(self, *args, **kwargs)
            self.dropping = kind in ("drop", "reset") and faulty("data")

        def handle_read(self):
            DTPHandler.handle_read(self)
            if self.dropping and self.receive and self.tot_bytes_received >= int(value):
                self.dropping = False
                if kind == "reset":
                    # closing with a zero linger time sends RST instead of FIN
                    self.socket.setsockopt(socket.SOL_SOCKET, socket.SO_LINGER,
                                           struct.pack("ii", 1, 0))
                    self.close()
                    return
                cmd = self.cmd_channel
                self.close()
                cmd.close()

        handle_read_event = handle_read

    class Slow(ThrottledDTPHandler):
        def __init__(self, *args, **kwargs):
            ThrottledDTPHandler.__init__(self, *args, **kwargs)
            self.read_limit = int(value) if faulty("data") else 0

    Base = TLS_FTPHandler if a.tls else FTPHandler

    class Handler(Base):
        if a.tls:
            tls_control_required = True
            tls_data_required = True
            ssl_context = tls_context(*a.tls)
        else:
            dtp_handler = Slow if kind == "slow" else Dtp

        def pre_process_command(self, line, cmd, arg):
            log.write((cmd + " " + ("****" if cmd == "PASS" else arg)).strip() + "\n")
            Base.pre_process_command(self, line, cmd, arg)

        def ftp_RNTO(self, path):
            if kind == "delay_rnto" and faulty("rnto"):
                self.ioloop.call_later(float(value), Base.ftp_RNTO, self, path)
                return None
            return Base.ftp_RNTO(self, path)

        def ftp_STOR(self, file, mode="w"):
            if kind == "stall_stor":
                return
            return Base.ftp_STOR(self, file, mode)

        def on_file_received(self, file):
            if kind == "truncate":
                with open(file, "r+b") as f:
                    f.truncate(int(value))

    auth = DummyAuthorizer()
    auth.add_user(a.user, a.password, a.root, perm=a.perm)
    Handler.authorizer = auth
    Handler.permit_foreign_addresses = False
    server = FTPServer(("127.0.0.1", 0), Handler)
    print("PORT", server.socket.getsockname()[1], flush=True)
    server.serve_forever(handle_exit=True)


if __name__ == "__main__":
    import logging
    logging.basicConfig(level=logging.CRITICAL)
    main()
