#!/usr/bin/env python3
"""The catalogue page as a browser shows it.

Builds catalogues with the built program and its shipped header and footer:
one of the sample site, one of a hostile folder whose titles carry scripts,
styles, links, event handlers, a refresh, an unclosed comment, elements that
swallow or fold away what follows, and unclosed formatting, and whose file
names hold "#", "%", '"', "?" and blanks. Each is opened in headless Chromium at a
phone's width (390 px), in the light and the dark scheme, driven over the
DevTools protocol (which the page's content security policy does not bind),
and checked:

- no script of a title runs;
- a title's markup neither hides nor restyles the rest of the catalogue, nor
  leads away from it;
- every entry's link opens the page it names;
- nothing is wider than the screen;
- text and links are readable on their cards (contrast of at least 4.5).

Screenshots of every catalogue and scheme are saved for a person to look at.

Usage: catalogue_in_browser.py PROGRAM DATA_DIR SAMPLE_SITE OUT_DIR
"""
import base64
import fcntl
import json
import os
import shutil
import subprocess
import sys
import tempfile
import time
import urllib.parse

WIDTH = 390
BROWSERS = ("chromium", "chromium-browser")

FAILURES = []


def check(condition, what):
    if not condition:
        FAILURES.append(what)
        print("FAIL:", what)


# ---- the catalogues ----

# Titles that try to run a script, restyle or hide the catalogue, lead
# elsewhere, or swallow what follows. Every script and handler marks the
# document, so that one that ran is seen.
HOSTILE_TITLES = {
    "script.htm": "<script>document.documentElement.dataset.ran='script'</script>Script",
    "style.htm": "<style>body{display:none} main>p{color:red!important}</style>Style",
    "image.htm": "<img src=\"missing.png\" onerror=\"document.documentElement.dataset.ran='img'\">Image",
    "cover.htm": "<span style=\"position:fixed;inset:0;background:red\">Cover</span>",
    "base.htm": "<base href=\"https://example.invalid/\">Base",
    "link.htm": "<a href=\"elsewhere.htm\">Elsewhere</a> Link",
    "comment.htm": "Comment <!-- never closed",
    "textarea.htm": "<textarea>Textarea never closed",
    "plaintext.htm": "<plaintext>Plaintext",
    "restyle.htm": "<i><font size=\"7\" color=\"red\">Restyle never closed",
    "details.htm": "<details>Folded never closed",
    "select.htm": "<select>Select never closed",
    "escape.htm": "</main></body>Escape",
    "hidden.htm": "<body hidden>Hidden body",
    "refresh.htm": "<meta http-equiv=\"refresh\" content=\"0;url=https://example.invalid/\">Refresh",
    "a#hash.htm": "Hash",
    "100%.htm": "Percent",
    "say \"hi\".htm": "Quote",
    "what?.htm": "Question",
    "two  words here.htm": "Blanks",
}


def write_page(folder, name, title, marker):
    with open(os.path.join(folder, name), "w", encoding="utf-8") as f:
        f.write("<html><head><meta charset=\"utf-8\"><title>%s</title></head>\n"
                "<body><p id=\"marker\">%s</p></body></html>\n" % (title, marker))


def make_catalogue(program, data_dir, folder, work):
    """Runs a copy of the program with the shipped fragments beside it on
    folder; returns the catalogue's path, as the program prints it."""
    program_dir = os.path.join(work, "program")
    os.makedirs(program_dir, exist_ok=True)
    shutil.copy(program, os.path.join(program_dir, "quorvel"))
    for name in ("header.hc", "footer.hc"):
        shutil.copy(os.path.join(data_dir, name), program_dir)
    env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY")}
    env["LC_ALL"] = "C.UTF-8"
    run = subprocess.run([os.path.join(program_dir, "quorvel"), "cat", folder],
                         capture_output=True, env=env, timeout=120)
    if run.returncode != 0:
        sys.exit("quorvel failed (%d): %s" % (run.returncode, run.stderr.decode(errors="replace")))
    path = run.stdout.decode("utf-8").rstrip("\n")
    if not os.path.isfile(path):
        sys.exit("quorvel printed %r, which is no file" % path)
    return path


# ---- the browser, over the DevTools pipe ----

class Browser:
    def __init__(self, profile):
        exe = next((shutil.which(b) for b in BROWSERS if shutil.which(b)), None)
        if not exe:
            sys.exit("no chromium found: scripts/setup.sh installs it")
        to_browser_r, self.to_browser = os.pipe()
        self.from_browser, from_browser_w = os.pipe()

        def child_fds():
            # Out of the way first, so that neither end is overwritten by the
            # other's move, and dup2 onto a different number, which leaves
            # the copy open across exec.
            high = [fcntl.fcntl(fd, fcntl.F_DUPFD, 10) for fd in (to_browser_r, from_browser_w)]
            for target, fd in zip((3, 4), high):
                os.dup2(fd, target)

        self.process = subprocess.Popen(
            [exe, "--headless", "--no-sandbox", "--disable-gpu", "--disable-quic", "--no-first-run",
             "--disable-background-networking", "--disable-component-update", "--disable-sync",
             "--disable-dev-shm-usage", "--hide-scrollbars", "--user-data-dir=" + profile,
             "--remote-debugging-pipe", "about:blank"],
            stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
            # The pipe's ends become fds 3 and 4 in the child; every other
            # descriptor of ours is close-on-exec and stays behind.
            preexec_fn=child_fds, close_fds=False)
        os.close(to_browser_r)
        os.close(from_browser_w)
        self.buffer = b""
        self.events = []
        self.next_id = 0
        target = self.call("Target.createTarget", {"url": "about:blank"})["targetId"]
        self.session = self.call("Target.attachToTarget", {"targetId": target, "flatten": True})["sessionId"]
        self.call("Page.enable", session=True)
        self.call("Runtime.enable", session=True)

    def close(self):
        try:
            self.call("Browser.close")
        except Exception:
            pass
        try:
            self.process.wait(timeout=10)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()

    def read_message(self, deadline):
        while b"\0" not in self.buffer:
            if time.monotonic() > deadline:
                raise TimeoutError("the browser did not answer")
            chunk = os.read(self.from_browser, 1 << 16)
            if not chunk:
                raise RuntimeError("the browser ended")
            self.buffer += chunk
        message, self.buffer = self.buffer.split(b"\0", 1)
        return json.loads(message)

    def call(self, method, params=None, session=False, timeout=60):
        self.next_id += 1
        message = {"id": self.next_id, "method": method, "params": params or {}}
        if session:
            message["sessionId"] = self.session
        os.write(self.to_browser, json.dumps(message).encode() + b"\0")
        deadline = time.monotonic() + timeout
        while True:
            reply = self.read_message(deadline)
            if reply.get("id") == self.next_id:
                if "error" in reply:
                    raise RuntimeError("%s: %s" % (method, reply["error"]))
                return reply.get("result", {})
            self.events.append(reply)

    def wait_event(self, method, timeout=60):
        deadline = time.monotonic() + timeout
        while True:
            for i, event in enumerate(self.events):
                if event.get("method") == method:
                    return self.events.pop(i)
            self.events.append(self.read_message(deadline))

    def open(self, url):
        self.events = [e for e in self.events if e.get("method") != "Page.loadEventFired"]
        result = self.call("Page.navigate", {"url": url}, session=True)
        if result.get("errorText"):
            return result["errorText"]
        self.wait_event("Page.loadEventFired")
        return ""

    def evaluate(self, expression):
        result = self.call("Runtime.evaluate", {"expression": expression, "returnByValue": True}, session=True)
        if "exceptionDetails" in result:
            raise RuntimeError("page evaluation failed: %s" % result["exceptionDetails"])
        return result["result"].get("value")

    def screenshot(self, path):
        shot = self.call("Page.captureScreenshot", {"format": "png", "captureBeyondViewport": True}, session=True)
        with open(path, "wb") as f:
            f.write(base64.b64decode(shot["data"]))


# What the page looks like, measured inside the browser.
MEASURE = r"""
(() => {
  const luminance = (c) => {
    const [r, g, b] = c.match(/[\d.]+/g).slice(0, 3).map(Number).map(v => {
      v /= 255;
      return v <= 0.03928 ? v / 12.92 : Math.pow((v + 0.055) / 1.055, 2.4);
    });
    return 0.2126 * r + 0.7152 * g + 0.0722 * b;
  };
  const contrast = (a, b) => {
    const [x, y] = [luminance(a), luminance(b)].sort((p, q) => q - p);
    return (x + 0.05) / (y + 0.05);
  };
  const width = window.innerWidth;
  const wide = [...document.querySelectorAll('body *')]
    .filter(e => e.getBoundingClientRect().right > width + 0.5)
    .map(e => e.tagName + ' ' + (e.textContent || '').slice(0, 40));
  const cards = [...document.querySelectorAll('main > p')];
  const visible = (e) => {
    const r = e.getBoundingClientRect();
    const s = getComputedStyle(e);
    return r.width > 0 && r.height > 0 && s.visibility !== 'hidden' && s.display !== 'none';
  };
  const links = [...document.querySelectorAll('a')].map(a => ({
    href: a.href, text: a.textContent, visible: visible(a),
    contrast: contrast(getComputedStyle(a).color, getComputedStyle(a.closest('p') || document.body).backgroundColor)
  }));
  const page = getComputedStyle(document.body).backgroundColor;
  // How each card writes its details: the same in every card, unless a
  // title restyled what follows it.
  const labels = cards.map(p => {
    const b = [...p.children].find(e => e.tagName === 'B');
    if (!b) return 'no details';
    const s = getComputedStyle(b);
    return [s.color, s.fontSize, s.fontStyle, s.fontWeight].join(' ');
  });
  return {
    ran: document.documentElement.dataset.ran || '',
    scrollWidth: document.documentElement.scrollWidth,
    width,
    wide,
    bodyDisplay: getComputedStyle(document.body).display,
    pageBackground: page,
    cardCount: cards.length,
    visibleCards: cards.filter(visible).length,
    cardText: cards.map(p => getComputedStyle(p).color),
    labels,
    textContrast: Math.min(...cards.map(p => contrast(getComputedStyle(p).color, getComputedStyle(p).backgroundColor))),
    headingContrast: contrast(getComputedStyle(document.querySelector('h1')).color, page),
    links,
    fixed: [...document.querySelectorAll('body *')].filter(e => getComputedStyle(e).position === 'fixed').length,
    baseURI: document.baseURI,
  };
})()
"""

SCHEMES = {"light": "rgb(244, 245, 247)", "dark": "rgb(22, 24, 28)"}


def check_catalogue(browser, name, catalogue, pages, out_dir):
    """pages: file name -> the marker that its body holds."""
    folder = os.path.dirname(catalogue)
    url = "file://" + urllib.parse.quote(catalogue)
    for scheme, background in SCHEMES.items():
        what = "%s, %s" % (name, scheme)
        browser.call("Emulation.setDeviceMetricsOverride",
                     {"width": WIDTH, "height": 844, "deviceScaleFactor": 1, "mobile": True}, session=True)
        browser.call("Emulation.setEmulatedMedia",
                     {"features": [{"name": "prefers-color-scheme", "value": scheme}]}, session=True)
        check(browser.open(url) == "", what + ": the catalogue opens")
        time.sleep(1)  # time for a refresh to leave the page, were one to
        try:
            where = browser.evaluate("location.href")
        except RuntimeError as error:
            where = str(error)
        check(where == url, what + ": the catalogue stays shown (now at %s)" % where)
        if where != url:
            return
        m = browser.evaluate(MEASURE)
        browser.screenshot(os.path.join(out_dir, "%s-%s.png" % (name, scheme)))

        check(m["ran"] == "", what + ": no script of a title runs (ran: %s)" % m["ran"])
        check(m["scrollWidth"] <= m["width"], what + ": the page is %d px wide on a %d px screen" % (m["scrollWidth"], m["width"]))
        check(not m["wide"], what + ": wider than the screen: %s" % m["wide"][:5])
        check(m["bodyDisplay"] != "none", what + ": the body is shown")
        check(m["pageBackground"] == background, what + ": the header's background (%s)" % m["pageBackground"])
        check(m["cardCount"] == len(pages), what + ": one card per page (%d of %d)" % (m["cardCount"], len(pages)))
        check(m["visibleCards"] == m["cardCount"], what + ": every card is shown (%d of %d)" % (m["visibleCards"], m["cardCount"]))
        check(len(set(m["cardText"])) == 1, what + ": every card has the header's colours: %s" % set(m["cardText"]))
        check(len(set(m["labels"])) == 1, what + ": every card's details look alike: %s" % set(m["labels"]))
        check(m["fixed"] == 0, what + ": nothing is laid over the catalogue")
        check(m["textContrast"] >= 4.5, what + ": card text contrast %.2f" % m["textContrast"])
        check(m["headingContrast"] >= 4.5, what + ": heading contrast %.2f" % m["headingContrast"])
        check(m["baseURI"] == url, what + ": links resolve against the catalogue (%s)" % m["baseURI"])

        # The entry of each page: a shown link that leads to exactly that file.
        by_file = {}
        for link in m["links"]:
            parsed = urllib.parse.urlsplit(link["href"])
            if parsed.scheme == "file" and not parsed.query and not parsed.fragment:
                by_file.setdefault(urllib.parse.unquote(parsed.path), []).append(link)
        page_paths = {os.path.join(folder, page) for page in pages}
        elsewhere = [l["href"] for l in m["links"]
                     if urllib.parse.unquote(urllib.parse.urlsplit(l["href"]).path) not in page_paths]
        check(not elsewhere, what + ": every link leads to a catalogued page: %s" % elsewhere[:5])
        for page in pages:
            links = by_file.get(os.path.join(folder, page), [])
            check(any(l["visible"] for l in links), what + ": a shown link to %r" % page)
            for l in links:
                check(l["contrast"] >= 4.5, what + ": link contrast %.2f for %r" % (l["contrast"], page))

    # Following each entry's link opens the page it names, whatever its name.
    browser.open(url)
    for page, marker in pages.items():
        href = browser.evaluate(
            "(() => { const a = [...document.querySelectorAll('main > p > a')].find(a => "
            "decodeURIComponent(new URL(a.href).pathname) === %s && !new URL(a.href).search && !new URL(a.href).hash);"
            " return a ? a.href : ''; })()" % json.dumps(os.path.join(folder, page)))
        check(href != "", "%s: an entry link for %r" % (name, page))
        if not href:
            continue
        browser.open(href)
        shown = browser.evaluate("(document.getElementById('marker') || {}).textContent || ''")
        check(shown == marker, "%s: the link of %r opens it (shows %r)" % (name, page, shown))
        browser.open(url)


def main():
    if len(sys.argv) != 5:
        sys.exit(__doc__)
    program, data_dir, sample_site, out_dir = sys.argv[1:]
    os.makedirs(out_dir, exist_ok=True)
    with tempfile.TemporaryDirectory(prefix="quorvel-browser-") as work:
        site = os.path.join(work, "site")
        shutil.copytree(sample_site, site)
        sample_pages = {}
        for page in sorted(os.listdir(site)):
            marker = "sample %s" % page
            with open(os.path.join(site, page), "a", encoding="utf-8") as f:
                f.write("<p id=\"marker\">%s</p>\n" % marker)
            sample_pages[page] = marker

        hostile = os.path.join(work, "hostile folder")
        os.makedirs(hostile)
        hostile_pages = {}
        for i, (page, title) in enumerate(HOSTILE_TITLES.items()):
            write_page(hostile, page, title, "page %d" % i)
            hostile_pages[page] = "page %d" % i

        catalogues = {
            "sample-site": (make_catalogue(program, data_dir, site + "/x.y", work), sample_pages),
            "hostile": (make_catalogue(program, data_dir, hostile, work), hostile_pages),
        }
        browser = Browser(os.path.join(work, "profile"))
        try:
            for name, (catalogue, pages) in catalogues.items():
                check_catalogue(browser, name, catalogue, pages, out_dir)
        finally:
            browser.close()
    print("screenshots in", out_dir)
    if FAILURES:
        print("some checks failed: see the FAIL lines")
        return 1
    print("every check passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
