"""tarvelin-web reads the plainest requests itself and leaves the rest to
cpp-httplib: both give the same bytes. Each request of a table is sent as it
is and once more with a Content-Type header, which a GET without a body may
carry and which only the library reads; the two answers must be equal, byte
for byte, and the plain one must be a complete HTTP/1.1 answer.

Usage: http_test.py TARVELIN-WEB"""

import os
import socket
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import webservice  # noqa: E402

web = sys.argv[1]
check = webservice.check


def exchange(port, raw, answers):
    """Sends raw on a new connection; reads until that many answers came or
    the service closed."""
    s = socket.create_connection(("127.0.0.1", port), timeout=15)
    s.sendall(raw)
    data = b""
    try:
        while data.count(b"HTTP/1.1 ") < answers or not complete(data):
            chunk = s.recv(1 << 20)
            if not chunk:
                break
            data += chunk
    except (socket.timeout, ConnectionResetError):
        pass
    s.close()
    return data


def complete(data):
    """Whether the last answer in data has all its body (none for HEAD or 304)."""
    last = data.rfind(b"HTTP/1.1 ")
    head, found, body = data[last:].partition(b"\r\n\r\n")
    if not found:
        return False
    fields = dict(l.split(b": ", 1) for l in head.split(b"\r\n")[1:])
    if b"Accept-Ranges" in fields or head.startswith(b"HTTP/1.1 304"):
        return True
    return len(body) >= int(fields.get(b"Content-Length", b"0"))


def request(method, target, fields=()):
    return ("%s %s HTTP/1.1\r\n%s\r\n" % (method, target, "".join(f + "\r\n" for f in fields))).encode()


targets = ["/", "/?lang=nl&paper=weibull", "/paper.pdf?paper=weibull&size=letter",
           "/paper.svg?paper=log&color=336699", "/paper.pdf?margin=abc", "/papers", "/healthz",
           "/tarvelin.css", "/tarvelin.js", "/tarvelin.svg", "/nothing"]
cases = []
for target in targets:
    cases += [
        (request("GET", target, ["Host: x"]), 1),
        (request("HEAD", target, ["Host: x", "Accept-Language: nl, en;q=0.5"]), 1),
        (request("DELETE", target, ["Host: x"]), 1),
        (request("GET", target, ["host: x", "accept-language:  nl ", "Connection: close"]), 1),
        (request("GET", target, ["If-None-Match: W/\"x\", *", "Connection: keep-alive"]), 1),
    ]
# Two in one go, and a connection at its last request (100 in all).
cases.append((request("GET", "/healthz", ["Host: x"]) + request("HEAD", "/paper.pdf", []), 2))
cases.append((request("GET", "/paper.svg?paper=quad", []) * 100, 100))

with webservice.Service(web) as service:
    etag = webservice.request(service.port, "/paper.pdf?paper=weibull")[1]["etag"][0]
    cases.append((request("GET", "/paper.pdf?paper=weibull", ["If-None-Match: " + etag]), 1))
    same = 0
    for raw, answers in cases:
        plain = exchange(service.port, raw, answers)
        library = exchange(service.port,
                           raw.replace(b"\r\n\r\n", b"\r\nContent-Type: text/plain\r\n\r\n"),
                           answers)
        ok = plain.count(b"HTTP/1.1 ") == answers and complete(plain) and plain == library
        if ok:
            same += 1
        else:
            check(False, "%r: the same answer as the library's (%d and %d bytes)"
                  % (raw[:60], len(plain), len(library)))
    check(same == len(cases), "%d of %d requests answered as the library answers them"
          % (same, len(cases)))

    # A range is the library's to answer: 206 with those bytes, or 416,
    # never a 200 with part of the document, which a cache would keep as
    # the whole (a browser asks so to finish an answer it was cut off from).
    whole = webservice.request(service.port, "/paper.pdf?paper=weibull")[2]
    status, fields, body = webservice.request(service.port, "/paper.pdf?paper=weibull",
                                              headers={"Range": "bytes=10-19"})
    check(status == 206 and body == whole[10:20]
          and fields.get("content-range") == ["bytes 10-19/%d" % len(whole)],
          "a range: 206 with those bytes (%s, %s)" % (status, fields.get("content-range")))
    status, _, body = webservice.request(service.port, "/paper.pdf?paper=weibull",
                                         headers={"Range": "bytes=%d-" % (len(whole) + 10)})
    check(status == 416 and body == b"", "a range past the end: 416 (%s)" % status)

webservice.finish()
