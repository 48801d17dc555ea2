#!/usr/bin/python3
"""The demo site of `make demo`: every address the demo build opens gets its
shop's page (start, US and EU price pages with a price table), the referral
links hand over to the shop, nothing outside the site is served, a port in use
makes it take another, and it ends with the process that started it. With
DEMO_PORT the demo (run.sh, with a stand-in for cmake and the program) is built
for that port and its site is there, or it stops at once where the port is
taken."""
import os
import re
import signal
import socket
import subprocess
import sys
import tempfile
import time
import unittest
import urllib.error
import urllib.request

SERVE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "data", "demo", "serve.py")
RUN = os.path.join(os.path.dirname(SERVE), "run.sh")

# Stand-ins for run.sh: cmake records its arguments; the "program" asks the
# home page address it was configured with for its page and records the answer.
FAKE_CMAKE = """#!/bin/sh
printf '%s\\n' "$@" >> "$FAKE_LOG/cmake.args"
"""
FAKE_PROGRAM = """#!/usr/bin/python3
import os, re, urllib.request
args = open(os.path.join(os.environ["FAKE_LOG"], "cmake.args")).read()
home = re.search(r"^-DORVANTA_HOME_PAGE=(.*)$", args, re.M).group(1)
with urllib.request.urlopen(home, timeout=5) as r:
    open(os.path.join(os.environ["FAKE_LOG"], "program.got"), "w").write(f"{home} {r.status}")
"""

def start_site(folder, preferred=""):
    port_file = os.path.join(folder, "port")
    if os.path.exists(port_file):
        os.remove(port_file)
    proc = subprocess.Popen([sys.executable, SERVE, port_file, str(preferred)], stderr=subprocess.DEVNULL)
    for _ in range(100):
        if os.path.exists(port_file):
            with open(port_file) as f:
                return proc, int(f.read())
        time.sleep(0.05)
    proc.kill()
    raise AssertionError("the demo site did not start")


# The forms the demo shops write their prices in: "$1,234.56", "USD 113.34";
# "€1.234,56", "€&nbsp;1.234,56", "EUR 105,98", "104,99 €", "104,99&nbsp;€".
DOLLARS = r"^(\$|USD )[0-9]{1,3}(,[0-9]{3})*\.[0-9]{2}$"
EUROS = r"^((\u20ac|\u20ac&nbsp;|EUR )[0-9]{1,3}(\.[0-9]{3})*,[0-9]{2}|[0-9]{1,3}(\.[0-9]{3})*,[0-9]{2}( |&nbsp;)\u20ac)$"


class NoRedirect(urllib.request.HTTPRedirectHandler):
    def redirect_request(self, *args):
        return None


class DemoSite(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.tmp = tempfile.TemporaryDirectory()
        cls.proc, cls.port = start_site(cls.tmp.name)
        cls.base = f"http://127.0.0.1:{cls.port}"

    @classmethod
    def tearDownClass(cls):
        cls.proc.terminate()
        cls.proc.wait()
        cls.tmp.cleanup()

    def get(self, path, follow=True):
        opener = urllib.request.build_opener() if follow else urllib.request.build_opener(NoRedirect)
        try:
            with opener.open(self.base + path, timeout=5) as r:
                return r.status, r.geturl(), r.read().decode()
        except urllib.error.HTTPError as e:
            return e.code, e.headers.get("Location"), e.read().decode()

    def test_every_address_of_the_demo_build_shows_its_shops_page(self):
        # The catalogue's paths on the demo hosts 127.0.0.1:PORT/<shop>.
        pages = [
            ("/", "Orvanta Software", None),
            ("/swagvault/index.php?ref=2530&cPath=145&affiliate_banner_id=2", "SwagVault", "$"),
            ("/swagvault/world-of-warcraft-eur-c-386.html", "SwagVault", "\u20ac"),
            ("/egrich/index.php?ref=30&cPath=0&affiliate_banner_id=2", "EGRICH", "$"),
            ("/egrich/world-of-warcraft-eur-c-386.html", "EGRICH", "\u20ac"),
            ("/track/click?aff=orvanta&to=mysupersales", "MySuperSales", None),
            ("/mysupersales/mg/?gid=37", "MySuperSales", "$"),
            ("/mysupersales/mg/?gid=38", "MySuperSales", "\u20ac"),
            ("/brogame/affiliate/idevaffiliate.php?id=175", "BroGame", None),
            ("/brogame/World-of-Warcraft-US-c-167.html", "BroGame", "$"),
            ("/brogame/world-of-warcraft-eu-c-326.html", "BroGame", "\u20ac"),
        ]
        for path, shop, currency in pages:
            with self.subTest(path=path):
                status, _, body = self.get(path)
                self.assertEqual(status, 200)
                self.assertRegex(body, rf"<title>[^<]*{shop}[^<]*</title>")
                if currency:
                    # Each shop writes its prices its own way, all in the page's one currency.
                    own, other = (DOLLARS, EUROS) if currency == "$" else (EUROS, DOLLARS)
                    prices = re.findall(r'class="price">([^<]*)<', body)
                    self.assertGreaterEqual(len(prices), 3 * 6, "three packages for each realm")
                    for price in prices:
                        self.assertRegex(price, own)
                        self.assertNotRegex(price, other)
                if path != "/":
                    self.assertIn("invented", body)   # says it is no real shop

    def test_the_home_pages_hints_hold(self):
        _, _, body = self.get("/")
        # A build command shown works in a fresh clone: cmake is told its source and build folders.
        commands = re.findall(r"<code>([^<]*)</code>", body)
        self.assertTrue([c for c in commands if c.startswith("cmake ")], "a cmake example")
        for command in commands:
            with self.subTest(command=command):
                if command.startswith("cmake "):
                    self.assertRegex(command, r"^cmake -S \. -B build( -DORVANTA_[A-Z_]+=\S+)+$")
                if command.startswith("make "):
                    self.assertRegex(command, r"^make (run|demo)( ORVANTA_[A-Z_]+=\S+)*$")
        # The realm it says to find is in every shop's US price page.
        self.assertIn("Duskmere", body)
        for shop in ("swagvault", "egrich", "mysupersales", "brogame"):
            with self.subTest(shop=shop):
                page = open(os.path.join(os.path.dirname(SERVE), "site", shop, "us.html")).read()
                self.assertIn("Duskmere", page)

    def test_referral_links_hand_over_to_the_shop(self):
        for path, target in [("/track/click?aff=orvanta&to=mysupersales", "/mysupersales/"),
                             ("/brogame/affiliate/idevaffiliate.php?id=175", "/brogame/")]:
            with self.subTest(path=path):
                status, location, _ = self.get(path, follow=False)
                self.assertEqual((status, location), (302, target))

    def test_shop_links_stay_on_the_site(self):
        for shop in ("swagvault", "egrich", "mysupersales", "brogame"):
            for page in ("index.html", "us.html", "eu.html"):
                body = open(os.path.join(os.path.dirname(SERVE), "site", shop, page)).read()
                for link in re.findall(r'href="([^"]+)"', body):
                    with self.subTest(shop=shop, page=page, link=link):
                        self.assertTrue(link.startswith(f"/{shop}/"), "a link of the shop's own")
                        self.assertEqual(self.get(link.replace("&amp;", "&"))[0], 200)

    def test_nothing_outside_the_site_is_served(self):
        for path in ["/../serve.py", "/%2e%2e/serve.py", "/swagvault/../../run.sh", "/nowhere.html", "/egrich/x/"]:
            with self.subTest(path=path):
                status, _, body = self.get(path)
                self.assertEqual(status, 404)
                self.assertNotIn("import", body)

    def test_a_port_in_use_makes_it_take_another(self):
        with tempfile.TemporaryDirectory() as folder:
            proc, port = start_site(folder, preferred=self.port)
            try:
                self.assertNotEqual(port, self.port)
                self.assertEqual(self.get("/")[0], 200)
            finally:
                proc.terminate()
                proc.wait()

    def test_it_ends_with_the_process_that_started_it(self):
        with tempfile.TemporaryDirectory() as folder:
            port_file = os.path.join(folder, "port")
            # A shell that starts the site in the background, says its pid, and dies.
            out = subprocess.run(["bash", "-c", f'"{sys.executable}" "{SERVE}" "{port_file}" "" $$ >/dev/null 2>&1 & echo $!'],
                                 capture_output=True, text=True, check=True).stdout
            pid = int(out)
            try:
                for _ in range(60):
                    try:
                        with open(f"/proc/{pid}/stat") as f:
                            if f.read().rsplit(")", 1)[1].split()[0] == "Z":
                                return   # ended, not yet reaped by its new parent
                    except FileNotFoundError:
                        return
                    time.sleep(0.1)
                self.fail("the site outlived its parent")
            finally:
                try:
                    os.kill(pid, signal.SIGKILL)
                except ProcessLookupError:
                    pass


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


class DemoPort(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.TemporaryDirectory()
        self.addCleanup(self.tmp.cleanup)
        root = self.tmp.name
        self.build, self.app, self.bin = (os.path.join(root, n) for n in ("build", "app", "bin"))
        for folder in (self.build, self.app, self.bin):
            os.mkdir(folder)
        for path, text in ((os.path.join(self.bin, "cmake"), FAKE_CMAKE), (os.path.join(self.app, "orvanta"), FAKE_PROGRAM)):
            with open(path, "w") as f:
                f.write(text)
            os.chmod(path, 0o755)

    def run_demo(self, port):
        env = dict(os.environ, PATH=self.bin + os.pathsep + os.environ["PATH"], FAKE_LOG=self.tmp.name,
                   DEMO_PORT=str(port))
        return subprocess.run(["bash", RUN, self.build, self.app], env=env, capture_output=True, text=True,
                              timeout=30)

    def read(self, name):
        path = os.path.join(self.tmp.name, name)
        return open(path).read() if os.path.exists(path) else ""

    def test_the_demo_is_built_for_the_port_given_and_its_site_is_there(self):
        port = free_port()
        done = self.run_demo(port)
        self.assertEqual(done.returncode, 0, done.stderr)
        self.assertIn(f"-DORVANTA_HOME_PAGE=http://127.0.0.1:{port}/\n", self.read("cmake.args"))
        self.assertIn(f"-DORVANTA_SWAGVAULT_HOST=127.0.0.1:{port}/swagvault\n", self.read("cmake.args"))
        self.assertEqual(self.read("program.got"), f"http://127.0.0.1:{port}/ 200")

    def test_a_port_in_use_stops_the_demo_before_building(self):
        with socket.socket() as taken:
            taken.bind(("127.0.0.1", 0))
            taken.listen()
            port = taken.getsockname()[1]
            done = self.run_demo(port)
        self.assertEqual(done.returncode, 1)
        self.assertIn(f"port {port} on 127.0.0.1 cannot be had", done.stderr)
        self.assertEqual(self.read("cmake.args"), "")

    def test_a_port_that_is_no_number_is_refused(self):
        for port in ("http", "0", "65536", "80 81"):
            with self.subTest(port=port):
                done = self.run_demo(port)
                self.assertEqual(done.returncode, 2)
                self.assertIn("DEMO_PORT must be a port number", done.stderr)
                self.assertEqual(self.read("cmake.args"), "")


if __name__ == "__main__":
    unittest.main(verbosity=2)
