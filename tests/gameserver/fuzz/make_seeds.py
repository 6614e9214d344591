#!/usr/bin/env python3
"""Writes the seed corpus of the frame decoder fuzzer: small bodies of every tag, a request
and an event as the client and server send them, and a stream of two frames."""
import os
import struct

here = os.path.dirname(os.path.abspath(__file__))
out = os.path.join(here, "corpus")
os.makedirs(out, exist_ok=True)


def key(k):
    b = k.encode()
    return bytes([len(b)]) + b


def utf(s):
    b = s.encode()
    return b"s" + struct.pack(">H", len(b)) + b


def text(s):
    b = s.encode()
    return b"t" + struct.pack(">I", len(b)) + b


def obj(*entries):
    return b"O" + struct.pack(">H", len(entries)) + b"".join(key(k) + v for k, v in entries)


def arr(*values):
    return b"A" + struct.pack(">H", len(values)) + b"".join(values)


def ints(*values):
    return b"I" + struct.pack(">H", len(values)) + b"".join(struct.pack(">i", v) for v in values)


def frame(body):
    return struct.pack(">I", len(body)) + body


seeds = {
    "empty_object": obj(),
    "scalars": obj(("n", b"n"), ("b", b"b\x01"), ("i", b"i" + struct.pack(">i", -7)),
                   ("l", b"l" + struct.pack(">q", 1 << 40)), ("f", b"f" + struct.pack(">f", 1.5)),
                   ("d", b"d" + struct.pack(">d", -0.25))),
    "strings": obj(("s", utf("caf\u00e9 \U0001F0A1")), ("t", text("a longer text"))),
    "containers": obj(("a", arr(b"n", utf("x"), obj(("k", b"b\x00")), arr())),
                      ("I", ints(1, -1, 413))),
    "login": obj(("op", utf("login")), ("zone", utf("GinRummy")), ("user", utf("")),
                 ("pass", utf("")), ("params", obj(("role", text("guest"))))),
    "extension": obj(("ev", utf("EXTENSION_RESPONSE")), ("cmd", utf("playing_game_cmd_res")),
                     ("params", obj(("cmdID", b"i" + struct.pack(">i", 5)),
                                    ("cmd", utf("cmd_discard")),
                                    ("curDiscardCard", b"i" + struct.pack(">i", 413))))),
    "nested": obj(("k", obj(("k", obj(("k", arr(arr(obj())))))))),
}
for name, body in seeds.items():
    with open(os.path.join(out, name), "wb") as f:
        f.write(body)
# The fuzzer also reads its input as a stream cut where the first byte says.
with open(os.path.join(out, "stream_two_frames"), "wb") as f:
    f.write(b"\x05" + frame(seeds["scalars"]) + frame(seeds["login"]))
