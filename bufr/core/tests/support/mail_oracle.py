"""Reads a stored mail with Python's email package and prints what it holds as JSON: the
decoded header fields, and for each leaf part its content type, charset label, transfer
encoding, file name and decoded octets (hex)."""
import json
import sys
from email import message_from_bytes, policy
from email.header import decode_header, make_header


def header(msg, name):
    value = msg.get(name, failobj=None)
    if value is None:
        return None
    return str(make_header(decode_header(value)))


with open(sys.argv[1], "rb") as f:
    msg = message_from_bytes(f.read(), policy=policy.compat32)  # line ends kept as sent

out = {"headers": {n: header(msg, n) for n in
                   ("Subject", "From", "To", "Cc", "Bcc", "Return-Receipt-To",
                    "Disposition-Notification-To", "MIME-Version")},
       "root": msg.get_content_type(), "parts": []}
for part in msg.walk():
    if part.is_multipart():
        continue
    payload = part.get_payload(decode=True) or b""
    out["parts"].append({"type": part.get_content_type(), "charset": part.get_content_charset(),
                         "cte": part.get("Content-Transfer-Encoding", ""),
                         "filename": part.get_filename(), "hex": payload.hex()})
print(json.dumps(out))
