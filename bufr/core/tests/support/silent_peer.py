"""A peer that accepts connections on 127.0.0.1 and never says a word (for time-out and
cancel tests). Prints "PORT n" like the other test peers."""
import socket


def serve_silently():
    listener = socket.socket()
    listener.bind(("127.0.0.1", 0))
    listener.listen(5)
    print("PORT", listener.getsockname()[1], flush=True)
    held = []
    while True:
        held.append(listener.accept()[0])
