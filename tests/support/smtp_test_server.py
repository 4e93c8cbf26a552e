#!/usr/bin/env python3
"""A loopback SMTP server for the mail tests.

Listens on 127.0.0.1 on a free port and prints "PORT <n>" once it accepts connections.
LOGIN and PLAIN authentication succeed only for the user and password given; every
connection, disconnection, authentication attempt and message is recorded as one JSON
line in <out>/events.jsonl. Each message is kept raw (message-<n>.eml) and decoded by
Python's own e-mail parser into message-<n>.json (headers as decoded text, the plain
body, the attachments with their file names), the attachment bytes going to
message-<n>-attachment-<k>.bin. With --cert and --key the server offers STARTTLS, or
speaks TLS from the first byte with --implicit-tls. Ends on SIGTERM.
"""
import argparse
import asyncio
import email
import email.policy
import json
import logging
import os
import signal
import ssl
import sys

from aiosmtpd.smtp import SMTP, AuthResult, LoginPassword


class Recorder:
    def __init__(self, folder):
        self.folder = folder
        self.messages = 0

    def event(self, **fields):
        with open(os.path.join(self.folder, "events.jsonl"), "a", encoding="utf-8") as out:
            out.write(json.dumps(fields, ensure_ascii=False) + "\n")

    def message(self, envelope):
        self.messages += 1
        n = self.messages
        raw = envelope.original_content if envelope.original_content is not None else envelope.content
        with open(os.path.join(self.folder, f"message-{n}.eml"), "wb") as out:
            out.write(raw)
        parsed = email.message_from_bytes(raw, policy=email.policy.default)
        decoded = {
            "mail_from": envelope.mail_from,
            "rcpt_tos": envelope.rcpt_tos,
            "headers": {name: str(value) for name, value in parsed.items()},
            "multipart": parsed.is_multipart(),
            "body": None,
            "body_content_type": None,
            "attachments": [],
        }
        body = parsed.get_body(preferencelist=("plain",))
        if body is not None:
            decoded["body"] = body.get_content()
            decoded["body_content_type"] = body.get_content_type()
            decoded["body_charset"] = body.get_content_charset()
        for k, part in enumerate(parsed.iter_attachments(), start=1):
            data = part.get_payload(decode=True)
            file = f"message-{n}-attachment-{k}.bin"
            with open(os.path.join(self.folder, file), "wb") as out:
                out.write(data)
            decoded["attachments"].append(
                {"filename": part.get_filename(), "content_type": part.get_content_type(), "file": file}
            )
        with open(os.path.join(self.folder, f"message-{n}.json"), "w", encoding="utf-8") as out:
            json.dump(decoded, out, ensure_ascii=False, indent=1)
        self.event(event="message", index=n)


class Handler:
    def __init__(self, recorder):
        self.recorder = recorder

    async def handle_DATA(self, server, session, envelope):
        self.recorder.message(envelope)
        return "250 OK"


def encrypted(server, session):
    transport = server.transport
    return session.ssl is not None or (transport is not None and transport.get_extra_info("ssl_object") is not None)


def make_authenticator(recorder, user, password):
    def authenticate(server, session, envelope, mechanism, auth_data):
        ok = False
        login = None
        if isinstance(auth_data, LoginPassword):
            login = auth_data.login.decode("utf-8", "replace")
            ok = auth_data.login == user.encode("utf-8") and auth_data.password == password.encode("utf-8")
        recorder.event(event="auth", mechanism=mechanism, user=login, ok=ok, tls=encrypted(server, session))
        return AuthResult(success=ok, handled=False)

    return authenticate


def main():
    # aiosmtpd warns about its own internals on every login.
    logging.getLogger("mail.log").setLevel(logging.ERROR)
    parser = argparse.ArgumentParser()
    parser.add_argument("--user", required=True)
    parser.add_argument("--password", required=True)
    parser.add_argument("--out", required=True)
    parser.add_argument("--cert")
    parser.add_argument("--key")
    parser.add_argument("--implicit-tls", action="store_true")
    args = parser.parse_args()

    recorder = Recorder(args.out)
    context = None
    if args.cert:
        context = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
        context.load_cert_chain(args.cert, args.key)

    class RecordingSMTP(SMTP):
        def connection_made(self, transport):
            recorder.event(event="connect")
            super().connection_made(transport)

        def connection_lost(self, error):
            recorder.event(event="disconnect")
            super().connection_lost(error)

    def factory():
        return RecordingSMTP(
            Handler(recorder),
            hostname="prova.local",
            tls_context=None if args.implicit_tls else context,
            authenticator=make_authenticator(recorder, args.user, args.password),
            auth_require_tls=False,
            timeout=60,
        )

    loop = asyncio.new_event_loop()
    asyncio.set_event_loop(loop)
    server = loop.run_until_complete(
        loop.create_server(factory, host="127.0.0.1", port=0, ssl=context if args.implicit_tls else None)
    )
    loop.add_signal_handler(signal.SIGTERM, loop.stop)
    print("PORT", server.sockets[0].getsockname()[1], flush=True)
    try:
        loop.run_forever()
    finally:
        server.close()
    return 0


if __name__ == "__main__":
    sys.exit(main())
