#!/usr/bin/env python3
"""Writes the seed corpus of the network-handlers harness: python3 fuzz/make_net_handler_seeds.py

Each seed is a control byte (bit 0: 0 host, 1 client; bits 1-2: where the frame comes from; bit 3:
the datagram socket on the host, a stranger's address on the client), the message type, then the
payload as the game's peers send it."""
import os
import struct

here = os.path.join(os.path.dirname(os.path.abspath(__file__)), "corpus", "tavrin_net_handlers")
os.makedirs(here, exist_ok=True)


def i32(*values):
    return b"".join(struct.pack("<i", v) for v in values)


def text(s):
    return s.encode() + b"\x00"


def nstr(s):
    return struct.pack("<i", len(s)) + s.encode()


def player(pid, host, port, name):
    return i32(pid) + bytes([1 if host else 0]) + struct.pack("<H", 2) + struct.pack(">H", port) + bytes([127, 0, 0, 1]) + bytes(8) + text(name)


def color():
    return struct.pack("<4f", 1, 1, 1, 1)


# A plain game object's network record (no script) with its identity.
def object_record(owner, number, x, y):
    return (nstr("box") + struct.pack("<2f", x, y) + struct.pack("<2f", 0, 0) + struct.pack("<3f", 0, 1, 1) +
            b"\x01" + struct.pack("<3f", 0, 0, 0) + color() + i32(0, 0) + b"\x01" + i32(owner, number) +
            b"\x00" + nstr("") + b"\x00\x00")


def state_record(x, y):
    return (nstr("box") + struct.pack("<2f", x, y) + struct.pack("<2f", 0, 0) + struct.pack("<3f", 0, 1, 1) +
            b"\x01" + color() + b"\x00\x00")


def session_record(port, name, network_id):
    return (struct.pack("<H", 2) + struct.pack(">H", port) + bytes([127, 0, 0, 1]) + bytes(8) + i32(4, 1) + b"\x01" +
            i32(len(name) + 1) + text(name) + text(network_id))


HOST, CLIENT = 0, 1
UDP = 8
seeds = {
    # The host's side: the member is player 2 at port 5000.
    "host_join_request": (HOST, 1, text("secret") + player(0, False, 5000, "Newcomer")),
    "host_group_created": (HOST, 5, i32(2, 7) + text("team") + i32(1, 2)),
    "host_group_destroyed": (HOST, 6, i32(2, 7)),
    "host_object_removed": (HOST, 8, i32(2, 1)),
    "host_text": (HOST, 10, i32(2, 1) + text("hello")),
    "host_data": (HOST, 11, i32(2, 1, 9, 3) + b"abc"),
    "host_keyboard": (HOST | UDP, 14, i32(2) + bytes([1, 1, 0, 1, 0, 0, 0, 0]) + i32(65)),
    "host_mouse": (HOST | UDP, 15, i32(2) + bytes(28)),
    "host_snapshot_request": (HOST, 16, i32(2)),
    "host_ping_answer": (HOST | UDP, 18, i32(2)),
    "host_private_text": (HOST, 19, i32(2, 1) + text("psst")),
    "host_forged_text": (HOST | 2, 10, i32(2, 1) + text("forged")),
    # The client's side: the host is player 1 at port 6000.
    "client_announcement": (CLIENT | 4, 0, session_record(6000, "Session", "quorrin")),
    "client_join_answer": (CLIENT, 2, i32(3)),
    "client_player": (CLIENT, 3, player(3, False, 5001, "Third")),
    "client_player_left": (CLIENT, 4, player(1, True, 6000, "Host")),
    "client_object_created": (CLIENT, 7, i32(0) + nstr("Box") + object_record(1, 4, 10, 20)),
    "client_object_removed": (CLIENT, 8, i32(1, 4)),
    "client_object_state": (CLIENT | 2, 9, i32(1, 1, 4) + state_record(30, 40)),
    "client_text": (CLIENT, 10, i32(1, 1) + text("hi")),
    "client_data": (CLIENT, 11, i32(1, 1, 5, 2) + b"xy"),
    "client_level": (CLIENT | 2, 12, text("Two")),
    "client_snapshot": (CLIENT, 13, i32(2) + i32(0) + nstr("Box") + object_record(1, 5, 0, 0) + i32(0) + nstr("Box") +
                        object_record(1, 6, 1, 1)),
    "client_ping": (CLIENT | 2, 17, i32(1)),
    "client_stranger_level": (CLIENT | 2 | UDP, 12, text("Elsewhere")),
}

for name, (control, kind, payload) in seeds.items():
    with open(os.path.join(here, name), "wb") as f:
        f.write(bytes([control, kind]) + payload)
