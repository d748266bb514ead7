"""tarvelin-web's page in headless Chromium: the preview follows every
setting, the downloads are the tool's bytes, the address brings the same
paper back, every control is reached by keyboard, and a bad value shows the
service's message while the last good preview stays.

Usage: browser_test.py TARVELIN-WEB TARVELIN-CLI OUTPUT-FOLDER
Exit 77 (skipped) when Chromium or its driver cannot start."""

import json
import os
import re
import shutil
import sys
import tempfile
import time
import urllib.parse

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import webservice  # noqa: E402
import chromium  # noqa: E402  (exits skipped without selenium)
from selenium.webdriver.common.action_chains import ActionChains  # noqa: E402
from selenium.webdriver.common.by import By  # noqa: E402
from selenium.webdriver.common.keys import Keys  # noqa: E402
from selenium.webdriver.support.ui import Select  # noqa: E402

web, cli, output = sys.argv[1:4]
os.makedirs(output, exist_ok=True)
skipped = []
svg = True  # whether this build draws SVG, from the service's /papers


def check(condition, what, needssvg=False):
    """A check; one that needs the SVG preview is skipped, and said to be,
    while the build draws no SVG."""
    if needssvg and not svg:
        print("SKIPPED (no SVG in this build): " + what)
        skipped.append(what)
        return False
    return webservice.check(condition, what)


def previewtext(driver):
    """The SVG the page shows, as the browser writes it out, without the
    page's own sizing of it (not cloned: a clone's style attribute would be
    an inline style, which the page's policy refuses)."""
    text = driver.execute_script("""
        const shown = document.querySelector('#preview-image svg');
        return shown ? new XMLSerializer().serializeToString(shown) : null;
    """)
    return re.sub(r'^(<svg[^>]*?) style="[^"]*"', r"\1", text) if text else None


def asinpage(driver, text):
    """An SVG file as the page would hold it, written out the same way."""
    return driver.execute_script("""
        const root = new DOMParser().parseFromString(arguments[0], 'image/svg+xml').documentElement;
        return new XMLSerializer().serializeToString(document.importNode(root, true));
    """, text)


def waitpreview(driver, unlike=None, seconds=15):
    """The preview once it is shown and differs from unlike."""
    end = time.monotonic() + (seconds if svg else 0)
    while time.monotonic() < end:
        text = previewtext(driver)
        if text and text != unlike:
            return text
        time.sleep(0.05)
    return None


def svgsize(text):
    found = re.search(r'<svg[^>]*\swidth="([\d.]+)mm"[^>]*\sheight="([\d.]+)mm"', text or "")
    return (float(found.group(1)), float(found.group(2))) if found else None


def waitdownload(folder, name, seconds=15):
    path = os.path.join(folder, name)
    def done():
        return os.path.exists(path) and not any(n.endswith(".crdownload")
                                                for n in os.listdir(folder))
    webservice.waituntil(done, seconds)
    if not os.path.exists(path):
        return None
    with open(path, "rb") as f:
        return f.read()


def setvalue(driver, element, text):
    element.send_keys(Keys.CONTROL, "a")
    element.send_keys(Keys.BACKSPACE)
    element.send_keys(text)


def choose(driver, element, text):
    """A value put in at once, as picking it from the control's list does;
    typing it would ask for every shorter word on the way."""
    driver.execute_script(
        "arguments[0].value = arguments[1];"
        "arguments[0].dispatchEvent(new Event('input', {bubbles: true}));", element, text)


def settings(driver):
    return dict(urllib.parse.parse_qsl(urllib.parse.urlparse(driver.current_url).query))


service = webservice.Service(web)
svg = b'"svg"' in webservice.request(service.port, "/papers")[2].split(b'"formats"')[1]
scratch = tempfile.mkdtemp(prefix="tarvelin-browser-")
try:
    downloads = os.path.join(scratch, "downloads")
    os.makedirs(downloads)
    driver = chromium.start(os.path.join(scratch, "profile-en"), "en-GB", downloads)
    try:
        driver.get(service.url + "/")
        first = waitpreview(driver)
        check(first is not None and "<svg" in first, "the page shows a preview of the SVG", needssvg=True)
        check(driver.find_element(By.TAG_NAME, "html").get_attribute("lang") == "en",
              "English for Accept-Language en-GB")
        size = svgsize(first)
        ratio = driver.execute_script(
            "const r = document.querySelector('#preview-image svg').getBoundingClientRect();"
            "return r.width / r.height;") if first else 0
        check(size is not None and abs(ratio - size[0] / size[1]) < 0.01,
              "the preview at the page's true proportions (%s, shown %.4f)" % (size, ratio), needssvg=True)

        Select(driver.find_element(By.ID, "paper")).select_by_value("weibull")
        weibull = waitpreview(driver, first)
        check(weibull is not None and weibull != first, "another paper redraws the preview", needssvg=True)
        check(settings(driver).get("paper") == "weibull", "the paper is in the address")

        driver.execute_script(
            "const c = document.getElementById('color'); c.value = '#336699';"
            "c.dispatchEvent(new Event('input', {bubbles: true}));")
        coloured = waitpreview(driver, weibull)
        check(coloured is not None and "#336699" in coloured.lower(),
              "another colour redraws the preview in that colour", needssvg=True)
        check(settings(driver).get("color") == "336699", "the colour is in the address")

        choose(driver, driver.find_element(By.ID, "size"), "letter")
        letter = waitpreview(driver, coloured)
        check(letter is not None and svgsize(letter) in ((215.9, 279.4), (279.4, 215.9)),
              "another page size redraws the preview at that size (%s)" % (svgsize(letter),), needssvg=True)
        choose(driver, driver.find_element(By.ID, "decades"), "2")
        good = waitpreview(driver, letter)
        check(good is not None, "another decade count redraws the preview", needssvg=True)
        check(settings(driver) == {"paper": "weibull", "color": "336699", "size": "letter",
                                   "decades": "2", "lang": "en"},
              "every setting is in the address: %s" % settings(driver))

        errors = chromium.consoleerrors(driver)
        check(errors == [], "no console errors on loading and changing: %s" % errors, needssvg=True)

        args = ["weibull", "--color", "336699", "--size", "letter", "--decades", "2"]
        driver.find_element(By.ID, "download-pdf").click()
        pdf = waitdownload(downloads, "weibull-2dec-letter.pdf")
        check(pdf is not None and pdf == webservice.toolbytes(cli, args),
              "Download PDF gives the tool's bytes under the tool's file name")
        if svg:
            driver.find_element(By.ID, "download-svg").click()
        svgfile = waitdownload(downloads, "weibull-2dec-letter.svg", 15 if svg else 0)
        check(svgfile is not None and svgfile == webservice.toolbytes(cli, args + ["--format", "svg"]),
              "Download SVG gives the tool's bytes under the tool's file name", needssvg=True)
        check(svgfile is not None and asinpage(driver, svgfile.decode()) == good,
              "the preview is that SVG", needssvg=True)

        # A bad margin: the service's message, and the last good preview stays.
        margin = driver.find_element(By.ID, "margin")
        setvalue(driver, margin, "abc")
        message = driver.find_element(By.ID, "message")
        expected = 'Margin "abc" is not a length in millimetres from 0 to 5080'
        webservice.waituntil(lambda: message.text == expected, 10)
        check(message.text == expected,
              "a bad margin shows the tool's message, naming the page's control: %r"
              % message.text)
        time.sleep(0.3)
        check(previewtext(driver) == good, "the last good preview stays", needssvg=True)
        refused = [e for e in chromium.consoleerrors(driver) if "margin=" not in e["message"]
                   or "status of 400" not in e["message"]]
        check(refused == [], "no console error but the refused margin's own 400: %s" % refused, needssvg=True)
        setvalue(driver, margin, "15")
        webservice.waituntil(lambda: message.text == "", 10)
        check(message.text == "" and waitpreview(driver, good) is not None,
              "a good margin again clears the message and redraws", needssvg=True)

        # A shared link brings every setting back into its control.
        shared = (service.url + "/?paper=loglog&color=800000&size=a3&margin=12.5"
                  "&decades=2x5&measured=260%2C380")
        driver.get(shared)
        loaded = waitpreview(driver)
        values = driver.execute_script(
            "const f = document.getElementById('settings').elements;"
            "return ['paper','color','size','margin','decades','measured']"
            ".map(n => f[n].value);")
        check(values == ["loglog", "#800000", "a3", "12.5", "2x5", "260,380"],
              "a shared link shows every value in its control: %s" % values)
        check(loaded is not None and "#800000" in loaded.lower(),
              "and its preview draws those settings", needssvg=True)
        check(settings(driver).get("measured") == "260,380",
              "the address keeps the settings as they were shared")

        # Each paper enables exactly its own options, and the decades where
        # it has a logarithmic scale, as /papers lists them; a disabled one
        # is left out of the address.
        driver.get(service.url + "/?lang=en")
        waitpreview(driver)
        listed = json.loads(webservice.request(service.port, "/papers")[2])["papers"]
        own = ["decades", "perinch", "pitch", "dot", "zero", "admittance", "titles"]
        wrong = []
        for paper in listed:
            Select(driver.find_element(By.ID, "paper")).select_by_value(paper["name"])
            enabled = [n for n in own if driver.find_element(By.ID, n).is_enabled()]
            expected = (["decades"] if paper["decadescales"] > 0 else []) + paper["options"]
            if enabled != expected:
                wrong.append((paper["name"], enabled, expected))
        check(len(listed) > 10 and not wrong,
              "choosing each of %d papers enables exactly its options: %s" % (len(listed), wrong))

        # A link made with a paper's own options brings them back into their
        # controls, and its download is the tool's document for them.
        links = [("polar", {"zero": "up", "decades": "2"}, ["--zero", "up", "--decades", "2"]),
                 ("dots", {"pitch": "7mm", "dot": "0.8mm"}, ["--pitch", "7mm", "--dot", "0.8mm"]),
                 ("quad", {"perinch": "8"}, ["--per-inch", "8"]),
                 ("smith", {"admittance": "1"}, ["--admittance"]),
                 ("normal", {"titles": "1"}, ["--titles"])]
        readback = """
            const f = document.getElementById('settings').elements;
            const out = {};
            for (const n of arguments[0]) {
              out[n] = [f[n].type === 'checkbox' ? (f[n].checked ? '1' : '') : f[n].value,
                        !f[n].disabled];
            }
            return out;"""
        for name, values, args in links:
            driver.get(service.url + "/?lang=en")
            waitpreview(driver)
            Select(driver.find_element(By.ID, "paper")).select_by_value(name)
            for control, value in values.items():
                element = driver.find_element(By.ID, control)
                if control == "zero":
                    Select(element).select_by_value(value)
                elif element.get_attribute("type") == "checkbox":
                    element.click()
                else:
                    choose(driver, element, value)
            wanted = dict(values, paper=name, lang="en")
            webservice.waituntil(lambda: settings(driver) == wanted, 10)
            check(settings(driver) == wanted, "the address holds %s: %s" % (name, settings(driver)))
            tool = webservice.toolbytes(cli, [name] + args + ["--format", "svg"]).decode()
            expected = asinpage(driver, tool)
            # Its preview drawn, so that no answer is on its way when the
            # link is opened anew.
            webservice.waituntil(lambda: previewtext(driver) == expected, 15 if svg else 0)
            driver.get(driver.current_url)
            shown = webservice.waituntil(lambda: previewtext(driver) == expected, 15 if svg else 0)
            back = driver.execute_script(readback, list(values))
            check(back == {c: [v, True] for c, v in values.items()},
                  "the shared link of %s shows its options, enabled: %s" % (name, back))
            href = driver.find_element(By.ID, "download-pdf").get_attribute("href")
            status, _, body = webservice.request(service.port, urllib.parse.urlparse(href).path
                                                 + "?" + urllib.parse.urlparse(href).query)
            check(status == 200 and body == webservice.toolbytes(cli, [name] + args),
                  "and its PDF is the tool's for %s" % " ".join([name] + args))
            check(shown, "and its preview the tool's SVG for %s" % name, needssvg=True)

        # Every control by keyboard, in order, and a paper chosen by keys.
        driver.get(service.url + "/")
        shown = waitpreview(driver)
        reached = []
        for _ in range(24):
            ActionChains(driver).send_keys(Keys.TAB).perform()
            reached.append(driver.switch_to.active_element.get_attribute("id"))
        controls = ["lang-nl", "lang-en", "paper", "color", "size", "margin", "measured",
                    "download-pdf", "download-svg"]
        check(all(c in reached for c in controls) and not set(own) & set(reached),
              "Tab reaches every control the millimetre paper takes, and no other: %s" % reached)
        paper = driver.find_element(By.ID, "paper")
        driver.execute_script("arguments[0].focus()", paper)
        ActionChains(driver).send_keys(Keys.ARROW_DOWN).perform()
        bykeys = waitpreview(driver, shown)
        check(Select(paper).first_selected_option.get_attribute("value") == "log"
              and bykeys is not None, "the arrow key chooses the next paper and redraws", needssvg=True)
        check(not driver.find_element(By.ID, "decades").get_attribute("disabled"),
              "decades can be set for the log paper, by keyboard too")
        ActionChains(driver).send_keys(Keys.TAB, Keys.TAB, Keys.TAB, Keys.TAB, "2").perform()
        check(driver.switch_to.active_element.get_attribute("id") == "decades",
              "Tab from the paper reaches the decades past colour, size and margin")
        check(waitpreview(driver, bykeys) is not None, "typed decades redraw", needssvg=True)
        # The dot paper's options by keyboard: Tab from the paper past colour,
        # size, margin and printer correction to the pitch, then the dot.
        Select(paper).select_by_value("dots")
        driver.execute_script("arguments[0].focus()", paper)
        ActionChains(driver).send_keys(Keys.TAB, Keys.TAB, Keys.TAB, Keys.TAB, Keys.TAB).perform()
        atpitch = driver.switch_to.active_element.get_attribute("id")
        ActionChains(driver).send_keys("6mm", Keys.TAB, "1mm").perform()
        atdot = driver.switch_to.active_element.get_attribute("id")
        webservice.waituntil(lambda: settings(driver).get("dot") == "1mm", 10)
        check(atpitch == "pitch" and atdot == "dot" and settings(driver).get("pitch") == "6mm"
              and settings(driver).get("dot") == "1mm",
              "the dot paper's pitch and dot are reached and set by keys (%s, %s: %s)"
              % (atpitch, atdot, settings(driver)))
        # On the way, "6" and "6m" were lengths without their unit.
        partial = [e for e in chromium.consoleerrors(driver)
                   if not re.search(r"paper=dots&pitch=6(m?|mm&dot=1m?)&lang=en .*status of 400",
                                    e["message"])]
        check(partial == [], "no console error but the refused partial lengths: %s" % partial)

        driver.get(service.url + "/?paper=weibull&size=a4&color=0b5cad")
        waitpreview(driver)
        driver.save_screenshot(os.path.join(output, "page-english.png"))
        errors = chromium.consoleerrors(driver)
        check(errors == [], "no console errors: %s" % errors, needssvg=True)
    finally:
        driver.quit()

    driver = chromium.start(os.path.join(scratch, "profile-nl"), "nl-NL", downloads)
    try:
        driver.get(service.url + "/?paper=weibull&size=a4&color=0b5cad")
        check(waitpreview(driver) is not None, "the Dutch page shows its preview", needssvg=True)
        check(driver.find_element(By.TAG_NAME, "html").get_attribute("lang") == "nl"
              and driver.find_element(By.ID, "download-pdf").text == "PDF downloaden",
              "Dutch for Accept-Language nl-NL")
        driver.save_screenshot(os.path.join(output, "page-dutch.png"))
        driver.find_element(By.ID, "lang-en").click()
        webservice.waituntil(lambda: driver.find_element(By.TAG_NAME, "html")
                             .get_attribute("lang") == "en", 10)
        check(driver.find_element(By.ID, "download-pdf").text == "Download PDF"
              and settings(driver).get("paper") == "weibull",
              "the switch gives the English page with the same settings")
        errors = chromium.consoleerrors(driver)
        check(errors == [], "no console errors in Dutch either: %s" % errors, needssvg=True)
        driver.get(service.url + "/?paper=weibull&lang=nl")
        dutch = waitpreview(driver)
        setvalue(driver, driver.find_element(By.ID, "margin"), "abc")
        message = driver.find_element(By.ID, "message")
        expected = 'Marge "abc" is geen lengte in millimeters van 0 tot 5080'
        webservice.waituntil(lambda: message.text == expected, 10)
        check(message.text == expected, "in Dutch the message is Dutch: %r" % message.text)
        check(dutch is not None and previewtext(driver) == dutch, "and the last good preview stays",
              needssvg=True)
    finally:
        driver.quit()
finally:
    service.stop()
    shutil.rmtree(scratch, ignore_errors=True)

print("screenshots in", output)
webservice.finish()
if skipped:
    print("SKIPPED: %d check(s) of the preview need SVG, which this build does not draw"
          % len(skipped))
    sys.exit(webservice.SKIP)
