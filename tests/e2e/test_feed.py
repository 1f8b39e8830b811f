"""The live feed of the real exe under Wine, read by real clients on this
machine: Debian's python3-websockets (run by the system's own python3,
which ctest gives this file) and plain HTTP and sockets of Python's own.
Each case serves on a free port of its own, so that cases running side by
side never meet."""

import asyncio
import json
import os
import socket
import statistics
import threading
import time
import unittest
import urllib.error
import urllib.request

import harness

try:
    import websockets
except ImportError:  # the system's python3 has it once make test's set-up ran
    websockets = None

T20, D20, SBULL = (harness.button_named(n) for n in ("T20", "D20", "SBULL"))
SI05, ENTER, T19 = (harness.button_named(n) for n in ("SI05", "ENTER", "T19"))
SI20, D01 = harness.button_named("SI20"), harness.button_named("D01")
RELOAD = 40004  # the tray menu's reload item (res/resource.h)

# The script: the visit (at VISIT on), a burst of darts that fills a
# client that never reads, and the board lost and back.
VISIT = 6000
BURST_AT, BURST, BURST_GAP = 9500, 100, 60
LOST_AT, LOST_FOR = BURST_AT + BURST * BURST_GAP + 1500, 1500
END = LOST_AT + LOST_FOR + 1500


def setUpModule():
    harness.require_tools(trayctl=True)
    if websockets is None:
        raise unittest.SkipTest("python3-websockets missing for %s" % os.sys.executable)


def tearDownModule():
    harness.print_latency_report()


def free_port():
    """A port nobody on this machine listens on now."""
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def dart_lines(throws):
    return "".join("at %d board press %d\nat %d board release %d\n" % (at, b, at + 40, b)
                   for at, b in throws)


def visit_darts():
    return [(VISIT, T20), (VISIT + 600, D20), (VISIT + 1200, SBULL), (VISIT + 1800, SI05),
            (VISIT + 2400, ENTER)]


def burst_darts():
    return [(BURST_AT + i * BURST_GAP, (T19, SI20, D01)[i % 3]) for i in range(BURST)]


def get(port, path, headers=None):
    """(status, headers, body) of a GET."""
    request = urllib.request.Request("http://127.0.0.1:%d%s" % (port, path), headers=headers or {})
    try:
        with urllib.request.urlopen(request, timeout=10) as answer:
            return answer.status, answer.headers, answer.read()
    except urllib.error.HTTPError as refused:
        return refused.code, refused.headers, refused.read()


def state(port):
    status, headers, body = get(port, "/api/state")
    assert status == 200, (status, body)
    assert headers["Content-Type"] == "application/json; charset=utf-8"
    return json.loads(body)


class Clients:
    """WebSocket clients of the websockets library on an event loop of their
    own: each keeps every message it gets, in order, and reads at once."""

    def __init__(self, port):
        self.url = "ws://127.0.0.1:%d/api/events" % port
        self.loop = asyncio.new_event_loop()
        self.thread = threading.Thread(target=self.loop.run_forever, daemon=True)
        self.thread.start()
        self.sockets = []
        self.messages = []

    def run(self, coroutine, timeout=20):
        return asyncio.run_coroutine_threadsafe(coroutine, self.loop).result(timeout)

    def connect(self, **options):
        """A client that reads every message; its list of messages."""
        got = []

        async def connect():
            ws = await websockets.connect(self.url, max_queue=None, **options)
            self.sockets.append(ws)

            async def read():
                try:
                    async for text in ws:
                        got.append((time.monotonic(), json.loads(text)))
                except websockets.ConnectionClosed:
                    pass
            self.loop.create_task(read())
        self.run(connect())
        self.messages.append(got)
        return got

    def refused(self, **options):
        """The HTTP status a connection is refused with, or None when it is not."""
        async def connect():
            try:
                ws = await websockets.connect(self.url, **options)
            except websockets.InvalidStatusCode as refused:
                return refused.status_code
            await ws.close()
            return None
        return self.run(connect())

    def close(self):
        async def close():
            for ws in self.sockets:
                await ws.close()
        try:
            self.run(close())
        finally:
            self.loop.call_soon_threadsafe(self.loop.stop)
            self.thread.join(5)


def sleeper(port):
    """A client of raw sockets that upgrades and then never reads, with a
    small receive buffer, so that what is sent to it soon waits."""
    s = socket.socket()
    s.setsockopt(socket.SOL_SOCKET, socket.SO_RCVBUF, 2048)
    s.connect(("127.0.0.1", port))
    s.sendall(b"GET /api/events HTTP/1.1\r\nHost: 127.0.0.1\r\nUpgrade: websocket\r\n"
              b"Connection: Upgrade\r\nSec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\n"
              b"Sec-WebSocket-Version: 13\r\n\r\n")
    return s


def read_to_end(s, timeout=10):
    """Everything the server sent, and whether it then closed the connection."""
    s.settimeout(timeout)
    data = b""
    try:
        while True:
            part = s.recv(65536)
            if not part:
                return data, True
            data += part
    except ConnectionResetError:
        return data, True
    except socket.timeout:
        return data, False


class FeedTest(unittest.TestCase):
    def utility(self, name, port, script, origins="", config=""):
        ini = config + "[FEED]\r\nPort=%d\r\n" % port
        ini += "Origins=%s\r\n" % origins if origins else ""
        u = harness.Utility(name, script='controller board "PC-DARTS 1" axes=2\n' + script,
                            ini=ini, keys=True)
        self.addCleanup(u.__exit__)
        u.start()
        u.wait_for_setup()
        return u

    def serving(self, u, port):
        line = "velmorastine: the live feed serves http://127.0.0.1:%d/" % port
        self.assertTrue(harness.wait_for(lambda: line in u.debug_lines(), 10), u.debug_lines())

    def finish(self, u):
        self.assertIsNone(u.process.poll(), "still running")
        self.assertEqual(u.close(), 0)
        time.sleep(0.2)
        u.stop_keyrec()

    def test_a_visit_reaches_every_client_and_no_client_holds_a_dart_back(self):
        port = free_port()
        script = dart_lines(visit_darts() + burst_darts())
        script += "lost board at %d for %d\n" % (LOST_AT, LOST_FOR)
        # LoopTime 30: the burst's darts, 60 ms apart, each get their key at once.
        u = self.utility("feed", port, script, origins="https://overlay.example",
                         config="[CONFIG]\r\nLoopTime=30\r\n")
        self.serving(u, port)

        # Before any dart: the state, the page, and who may connect.
        first = state(port)
        self.assertEqual(first, {"connected": True, "running": True, "status": "Throw",
                                 "event": "Started", "numThrows": 0, "throws": []})
        status, headers, page = get(port, "/")
        self.assertEqual(status, 200)
        self.assertIn(b"/api/events", page)
        self.assertEqual(get(port, "/nothing")[0], 404)
        self.assertEqual(get(port, "/api/state", {"Origin": "https://evil.example"})[0], 403)
        allowed = get(port, "/api/state", {"Origin": "https://overlay.example"})
        self.assertEqual(allowed[1]["Access-Control-Allow-Origin"], "https://overlay.example")

        clients = Clients(port)
        self.addCleanup(clients.close)
        self.assertEqual(clients.refused(origin="https://evil.example"), 403)
        self.assertIsNone(clients.refused(origin="http://localhost:8080"))
        reader = clients.connect()
        slow = sleeper(port)
        self.addCleanup(slow.close)
        others = [clients.connect() for _ in range(6)]
        self.assertEqual(clients.refused(), 503, "the ninth client")
        u.sleep_until(VISIT - 500)
        self.assertEqual(len(reader), 1, "the state, at once")
        self.assertEqual(reader[0][1], {"type": "state", "data": first})

        u.sleep_until(END)
        self.finish(u)
        messages = [m for _, m in reader]
        for got in others:
            self.assertEqual([m for _, m in got], messages, "every client gets every message")

        # The visit: three darts, the fourth ending it first, ENTER ending the next.
        visit = [m["data"] for m in messages[1:8]]
        self.assertEqual([(d["event"], d["status"], d["numThrows"]) for d in visit],
                         [("Throw detected", "Throw", 1), ("Throw detected", "Throw", 2),
                          ("Throw detected", "Takeout", 3), ("Takeout finished", "Throw", 0),
                          ("Throw detected", "Throw", 1), ("Takeout finished", "Throw", 0),
                          ("Throw detected", "Throw", 1)])
        self.assertEqual([t["segment"] for t in visit[2]["throws"]], [
            {"name": "T20", "number": 20, "bed": "Triple", "multiplier": 3},
            {"name": "D20", "number": 20, "bed": "Double", "multiplier": 2},
            {"name": "25", "number": 25, "bed": "SingleOuter", "multiplier": 1}])
        t20 = visit[0]["throws"][0]
        self.assertEqual((t20["button"], t20["key"], t20["sent"]), ("T20", ".", True))
        self.assertEqual(t20["program"].lower()[-4:], ".exe")
        self.assertRegex(t20["time"], r"^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}[+-]\d\d:\d\d$")
        self.assertEqual(visit[4]["throws"][0]["segment"]["name"], "S5")

        # The board lost and back.
        boards = [(m["data"]["connected"], m["data"]["event"]) for m in messages
                  if m["data"]["event"] in ("Started", "Stopped")]
        self.assertEqual(boards, [(True, "Started"), (False, "Stopped"), (True, "Started")])
        darts = sum(1 for m in messages if m["data"]["event"] == "Throw detected")
        keys = [k.tick for k in u.keys() if k.down]
        self.assertEqual(darts, 4 + BURST, "%d keys" % len(keys))

        # The client that never read was let go; every key went all the same.
        data, closed = read_to_end(slow)
        self.assertTrue(closed, "closed by the server once 64 messages waited for it")
        self.assertTrue(data.startswith(b"HTTP/1.1 101 Switching Protocols\r\n"))
        stamps = [r.stamp for r in u.records() if r.data & 0x80]
        self.assertEqual(len(keys), len(visit_darts()) + BURST)
        latency = [down - stamp for stamp, down in zip(stamps, keys)]
        for ms in latency:
            harness.note_latency("feed: 8 clients, one that never reads", ms)
        self.assertLessEqual(statistics.median(latency), 10 + 30, latency)
        self.assertLessEqual(max(latency), 10 + 150, latency)

        print("\nthe feed's first messages, as the websockets client got them:")
        for m in messages[:4]:
            print("  " + json.dumps(m))

    def test_a_port_taken_leaves_the_feed_off_and_a_reload_serves_a_new_one(self):
        port = free_port()
        taken = socket.socket()
        self.addCleanup(taken.close)
        taken.bind(("127.0.0.1", port))
        taken.listen()
        u = self.utility("feed-port-taken", port, dart_lines([(4000, T20)]))
        off = "velmorastine: the live feed on port %d is off: bind returned 10048" % port
        self.assertTrue(harness.wait_for(lambda: off in u.debug_lines(), 10), u.debug_lines())
        self.assertEqual([l for l in u.debug_lines() if "live feed" in l], [off])
        u.sleep_until(4500)
        self.assertEqual([k.vk for k in u.keys() if k.down], [190], "the dart's key all the same")

        other = free_port()
        with open(u.ini, "w") as f:
            f.write("[FEED]\r\nPort=%d\r\n" % other)
        self.assertEqual(harness.trayctl("send", "0x111", RELOAD, 0)[0], 0)
        self.serving(u, other)
        self.assertEqual(state(other)["numThrows"], 1)
        self.finish(u)

    def test_off_by_default_and_the_file_gets_no_feed_section(self):
        u = harness.Utility("feed-off", script='controller board "PC-DARTS 1" axes=2\n')
        self.addCleanup(u.__exit__)
        u.start()
        u.wait_for_setup()
        time.sleep(1)
        self.assertEqual(u.close(), 0)
        self.assertEqual([l for l in u.debug_lines() if "live feed" in l], [])
        ini = u.ini_bytes()
        self.assertIn(b"[KEYCODE]", ini)
        self.assertNotIn(b"[FEED]", ini)


if __name__ == "__main__":
    unittest.main()
