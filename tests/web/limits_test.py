"""tarvelin-web's limits against real sockets: sizes of the request line and
headers, a client that sends slowly, the number of connections, a kept-alive
connection giving its worker up, and bytes that are no HTTP at all.

Usage: limits_test.py TARVELIN-WEB"""

import os
import socket
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import webservice  # noqa: E402

web = sys.argv[1]
check = webservice.check


def connect(port):
    s = socket.create_connection(("127.0.0.1", port), timeout=15)
    return s


def answer(s):
    """Everything the service sends until it closes or goes quiet."""
    data = b""
    s.settimeout(15)
    try:
        while True:
            chunk = s.recv(65536)
            if not chunk:
                break
            data += chunk
            if b"\r\n\r\n" in data:
                head, _, body = data.partition(b"\r\n\r\n")
                length = [l for l in head.split(b"\r\n") if l.lower().startswith(b"content-length:")]
                if length and len(body) >= int(length[0].split(b":")[1]):
                    break
    except (socket.timeout, ConnectionResetError):
        pass
    return data


def status(data):
    return int(data.split(b" ", 2)[1]) if data.startswith(b"HTTP/1.1 ") else None


with webservice.Service(web, "--workers", "1", "--connections", "4") as service:
    port = service.port

    s = connect(port)
    s.sendall(b"GET /paper.pdf?" + b"a" * 9000 + b" HTTP/1.1\r\nHost: x\r\n\r\n")
    check(status(answer(s)) == 414, "a request line over 8 KiB: 414")
    s.close()

    s = connect(port)
    s.sendall(b"GET / HTTP/1.1\r\nHost: x\r\n" + b"X-Filler: " + b"b" * 4000 + b"\r\n")
    try:
        for _ in range(4):
            s.sendall(b"X-Filler: " + b"b" * 4000 + b"\r\n")
        s.sendall(b"\r\n")
    except OSError:
        pass
    reply = answer(s)
    check(status(reply) in (400, None) and b"200 OK" not in reply,
          "headers over 16 KiB in all are refused (%s)" % status(reply))
    s.close()

    # A byte a second: the connection goes when the request's time is up.
    s = connect(port)
    start = time.monotonic()
    closed = False
    for byte in b"GET /healthz HTTP/1.1\r\nHost: x\r\n":
        try:
            s.sendall(bytes([byte]))
        except OSError:
            closed = True
            break
        s.settimeout(0.5)
        try:
            if s.recv(1) == b"":
                closed = True
                break
        except socket.timeout:
            pass
        except OSError:
            closed = True
            break
    elapsed = time.monotonic() - start
    check(closed and 4.5 < elapsed < 7.5,
          "a client sending a byte at a time loses the connection after 5 s (%.1f s)" % elapsed)
    s.close()

    # A client in the middle of a slow request, and two kept alive with
    # nothing more to ask, hold not even the one worker there is.
    slow = connect(port)
    slow.sendall(b"GET /paper.pdf?paper=weibull HTTP/1.1\r\nHost: x\r\nX-Slow: ")
    kept = [connect(port) for _ in range(2)]
    for k in kept:
        k.sendall(b"GET /healthz HTTP/1.1\r\nHost: x\r\n\r\n")
        check(status(answer(k)) == 200, "a kept-alive request")
    start = time.monotonic()
    code = webservice.request(port, "/paper.pdf?paper=log")[0]
    elapsed = time.monotonic() - start
    # Held behind the slow one, it would wait for the slow one's 5 s to
    # run out: well under that is at once, even on a loaded machine.
    check(code == 200 and elapsed < 2.5,
          "with one worker, a new connection is served at once beside a slow one and two idle "
          "ones (%.2f s)" % elapsed)
    slow.sendall(b"1\r\n\r\n")
    check(status(answer(slow)) == 200, "and the slow one is answered once its request is whole")
    for k in kept + [slow]:
        k.close()

    for junk in (b"\x00\xff\r\n\r\n", b"GET\r\n\r\n", b"BREW /pot HTTP/1.1\r\n\r\n",
                 b"GET /paper.pdf?margin=%ff%00 HTTP/1.1\r\nHost: x\r\n\r\n",
                 b"GET http://elsewhere/paper.pdf HTTP/1.1\r\nHost: x\r\n\r\n",
                 b"POST /paper.pdf HTTP/1.1\r\nHost: x\r\nContent-Length: 5\r\n\r\nhello"):
        s = connect(port)
        s.sendall(junk)
        code = status(answer(s))
        check(code is not None and 400 <= code < 500, "%r: %s" % (junk[:30], code))
        s.close()
    check(webservice.request(port, "/healthz")[0] == 200, "the service is still there")
    code = service.stop()
    check(code == 0, "SIGTERM stops it with status 0 (%s)" % code)

# Four connections that say nothing fill the limit of a fresh service; the
# fifth hears 503.
with webservice.Service(web, "--workers", "1", "--connections", "4") as service:
    port = service.port
    idle = [connect(port) for _ in range(4)]
    time.sleep(0.3)
    s = connect(port)
    s.sendall(b"GET /healthz HTTP/1.1\r\nHost: x\r\n\r\n")
    reply = answer(s)
    check(status(reply) == 503 and b"Retry-After: 1" in reply,
          "past the connection limit: 503 at once (%s)" % status(reply))
    s.close()
    for i in idle:
        i.close()
    check(webservice.waituntil(lambda: webservice.request(port, "/healthz")[0] == 200, 6),
          "and served again once they are gone")

# Connections that close while the one worker draws are counted out before
# new ones are counted in: a new connection is never refused for the count
# of connections that have gone, and never let in past the limit later.
with webservice.Service(web, "--workers", "1", "--connections", "4") as service:
    port = service.port
    healthz = b"GET /healthz HTTP/1.1\r\nHost: x\r\n\r\n"
    busy = connect(port)
    gone = [connect(port) for _ in range(3)]
    for s in [busy] + gone:
        s.sendall(healthz)
        check(status(answer(s)) == 200, "a connection within the limit")
    # 98 more pages on one connection, 99 in all: it stays open, and the
    # worker has drawing to do while the others come and go.
    busy.sendall(b"GET /paper.pdf?paper=millimeter&size=tabloid HTTP/1.1\r\nHost: x\r\n\r\n" * 98)
    for s in gone:
        s.close()
    fresh = [connect(port) for _ in range(3)]
    s = connect(port)
    s.sendall(healthz)
    reply = answer(s)
    check(status(reply) == 503, "with the three that went replaced, the fifth hears 503 (%s)"
          % status(reply))
    s.close()
    for s in fresh:
        s.sendall(healthz)
        reply = answer(s)
        check(status(reply) == 200,
              "a connection in place of one that went is let in (%s)" % status(reply))
        s.close()
    busy.close()


webservice.finish()
