"""tarvelin-web deployed as its README shows: nginx (its own configuration,
loopback ports, a scratch folder; never the machine's nginx service) as a
reverse proxy and cache in front of two tarvelin-web processes. One process
is killed mid-run and every request still gets the tool's bytes; a repeated
request is answered from nginx's cache, even with both processes gone.

Usage: nginx_test.py TARVELIN-WEB TARVELIN-CLI NGINX-CONF-TEMPLATE
Exit 77 (skipped) when there is no nginx."""

import concurrent.futures
import os
import shutil
import socket
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import webservice  # noqa: E402

web, cli, template = sys.argv[1:4]
nginx = shutil.which("nginx") or ("/usr/sbin/nginx" if os.path.exists("/usr/sbin/nginx") else None)
if nginx is None:
    print("SKIPPED: no nginx (Debian nginx)")
    sys.exit(webservice.SKIP)

check = webservice.check


def freeport():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


# Settings enough to keep both processes busy, each with the tool's bytes.
cases = []
for paper, extra in (("millimeter", []), ("log", ["--decades", "2"]), ("weibull", []),
                     ("normal", []), ("gumbel", []), ("loglog", ["--decades", "2x3"])):
    for colour in ("000000", "336699", "aa0000", "008000"):
        for size in ("", "a4", "letter"):
            query = "paper=%s&color=%s" % (paper, colour)
            args = [paper, "--color", colour] + extra
            if size:
                query += "&size=" + size
                args += ["--size", size]
            if extra:
                query += "&decades=" + extra[1]
            cases.append(("/paper.pdf?" + query, args))
expected = {target: webservice.toolbytes(cli, args) for target, args in cases}

scratch = tempfile.mkdtemp(prefix="tarvelin-nginx-")
# nginx's workers may run as nobody: they must reach the scratch folder.
os.chmod(scratch, 0o755)
first = webservice.Service(web)
second = webservice.Service(web)
port = freeport()
with open(template) as f:
    conf = (f.read().replace("@PREFIX@", scratch).replace("@PORT@", str(port))
            .replace("@FIRST@", str(first.port)).replace("@SECOND@", str(second.port)))
user = "user nobody nogroup;\n" if os.geteuid() == 0 else ""
confpath = os.path.join(scratch, "nginx.conf")
with open(confpath, "w") as f:
    f.write(user + "pid %s/nginx.pid;\nerror_log %s/error.log warn;\ndaemon off;\n"
            % (scratch, scratch) + conf)
proxy = subprocess.Popen([nginx, "-p", scratch, "-c", confpath, "-e", scratch + "/error.log"],
                         stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)


def listening():
    try:
        with socket.create_connection(("127.0.0.1", port), timeout=0.2):
            return True
    except OSError:
        return False


try:
    if not webservice.waituntil(lambda: proxy.poll() is not None or listening(), 10) \
            or proxy.poll() is not None:
        print("FAILED: nginx did not start:", proxy.stderr.read().decode(errors="replace"))
        with open(scratch + "/error.log", errors="replace") as f:
            print(f.read())
        sys.exit(1)

    def fetch(target):
        status, headers, body = webservice.request(port, target)
        return target, status, headers, body

    # Every request at once, and one process killed once a few have come back.
    with concurrent.futures.ThreadPoolExecutor(max_workers=8) as pool:
        futures = [pool.submit(fetch, target) for target, _ in cases]
        webservice.waituntil(lambda: sum(f.done() for f in futures) >= 10, 30, 0.001)
        first.kill()
        pending = sum(not f.done() for f in futures)
        results = [f.result() for f in futures]
    check(pending > 0, "a process killed mid-run (%d of %d requests still to come)"
          % (pending, len(cases)))
    wrong = [t for t, status, _, body in results if status != 200 or body != expected[t]]
    check(len(results) == len(cases) and not wrong,
          "all %d requests got the tool's bytes with one process killed mid-run (wrong: %s)"
          % (len(results), wrong[:3]))

    # The same request again is nginx's own answer.
    target = cases[5][0]
    check(fetch(target)[2].get("x-cache-status") == ["HIT"],
          "a repeated request is answered from nginx's cache")
    second.kill()
    _, status, headers, body = fetch(target)
    check(status == 200 and body == expected[target] and headers.get("x-cache-status") == ["HIT"],
          "and still with both processes gone")
    status, headers, _ = webservice.request(port, target, headers={
        "If-None-Match": fetch(target)[2]["etag"][0]})
    check(status == 304, "a client's own copy is confirmed with 304 through nginx")
    _, status, _, _ = fetch("/paper.pdf?paper=log&color=0000ff&size=a5")
    check(status == 502, "a paper nobody asked for before cannot be drawn with no process left "
          "(nginx says %d)" % status)
finally:
    proxy.terminate()
    proxy.wait(timeout=30)
    first.stop()
    second.stop()
    shutil.rmtree(scratch, ignore_errors=True)

webservice.finish()
