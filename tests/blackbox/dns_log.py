#!/usr/bin/python3
"""A name server on 127.0.0.1:53 for a test's own network namespace: it
writes the name of every query it gets to a log file, one a line, and
answers that the name does not exist."""
import socket
import sys

log_path = sys.argv[1]
sock = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)
sock.bind(("127.0.0.1", 53))
while True:
    packet, peer = sock.recvfrom(4096)
    if len(packet) < 12:
        continue
    labels, i = [], 12
    while i < len(packet) and packet[i] != 0 and len(labels) < 128:
        length = packet[i]
        labels.append(packet[i + 1:i + 1 + length].decode("ascii", "replace"))
        i += 1 + length
    with open(log_path, "a") as log:
        log.write(".".join(labels) + "\n")
    # The same id and question, flagged as a response with "no such name".
    flags = bytes([0x80 | (packet[2] & 0x01), 0x83])
    sock.sendto(packet[:2] + flags + packet[4:6] + b"\0\0\0\0\0\0" + packet[12:i + 5], peer)
