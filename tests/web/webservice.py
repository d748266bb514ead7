"""Starting tarvelin-web on a free loopback port for a test, and asking it."""

import http.client
import os
import re
import signal
import subprocess
import sys
import time

SKIP = 77  # ctest's SKIP_RETURN_CODE for these tests

failures = []  # the checks of this test that failed


def check(condition, what):
    """One check, said as it is made; a failed one fails the test at finish."""
    print(("ok: " if condition else "FAILED: ") + what)
    if not condition:
        failures.append(what)
    return condition


def finish():
    """Exits 1 when a check failed."""
    if failures:
        print("%d check(s) failed" % len(failures))
        sys.exit(1)


# The documents' date of every test, so the tool's files can be compared.
EPOCH = "1797940800"


class Service:
    """One tarvelin-web process; its port is the one it chose."""

    def __init__(self, binary, *args, env=None):
        environment = dict(os.environ, SOURCE_DATE_EPOCH=EPOCH)
        environment.update(env or {})
        self.process = subprocess.Popen(
            [binary, "--listen", "127.0.0.1:0", *args],
            stdout=subprocess.PIPE, stderr=subprocess.PIPE, env=environment, text=True)
        line = self.process.stdout.readline()
        found = re.search(r"http://127\.0\.0\.1:(\d+)/", line)
        if not found:
            self.process.kill()
            raise RuntimeError("tarvelin-web did not start: " + line + self.process.stderr.read())
        self.port = int(found.group(1))
        self.url = "http://127.0.0.1:%d" % self.port

    def stop(self):
        """Stops it with SIGTERM; returns its exit status."""
        if self.process.poll() is None:
            self.process.send_signal(signal.SIGTERM)
        try:
            return self.process.wait(timeout=30)
        finally:
            self.process.stdout.close()
            self.process.stderr.close()

    def kill(self):
        self.process.kill()
        self.process.wait()

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.stop()


def request(port, target, method="GET", headers=None, timeout=30):
    """One request on a new connection: (status, headers as a dict of lists, body)."""
    connection = http.client.HTTPConnection("127.0.0.1", port, timeout=timeout)
    try:
        connection.request(method, target, headers=headers or {})
        response = connection.getresponse()
        body = response.read()
        fields = {}
        for name, value in response.getheaders():
            fields.setdefault(name.lower(), []).append(value)
        return response.status, fields, body
    finally:
        connection.close()


def toolbytes(cli, args):
    """What tarvelin-cli writes for these arguments, with the tests' date."""
    result = subprocess.run([cli, *args, "-o", "-"], capture_output=True, check=True,
                            env=dict(os.environ, SOURCE_DATE_EPOCH=EPOCH))
    return result.stdout


def waituntil(condition, seconds=10, step=0.05):
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        value = condition()
        if value:
            return value
        time.sleep(step)
    return condition()
