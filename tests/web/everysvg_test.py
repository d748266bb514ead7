"""Every paper's SVG, as tarvelin-cli writes it, opened in headless Chromium
in one session: an SVG document without a parse error, its root an <svg> at
the size of the paper's PDF page, and a screenshot with ink on it in the
paper's colour (a tint of it, as the Smith chart's admittance circles are),
all of it on the page. A broken SVG is shown first, to prove that the
browser's error page is seen.

Usage: everysvg_test.py TARVELIN-CLI OUTPUT-FOLDER
Exit 77 (skipped) when Chromium or its driver cannot start."""

import base64
import os
import re
import shutil
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import webservice  # noqa: E402
import chromium  # noqa: E402  (exits skipped without selenium)

cli, output = sys.argv[1:3]
os.makedirs(output, exist_ok=True)
COLOUR = "3366cc"
# Each paper of the registry on its own page, and the Smith chart's second style.
RUNS = [["every", "calibration"], ["smith", "--admittance", "-o", "smith-admittance.FORMAT"]]
VIEWPORT = 1200  # CSS pixels each way: room for every paper's own page at 96 dpi
check = webservice.check


def write(folder, fmt):
    """The files of RUNS in fmt, by their stems."""
    os.makedirs(folder)
    for args in RUNS:
        subprocess.run([cli, "--color", COLOUR, "--format", fmt, "-d", folder,
                        *(a.replace("FORMAT", fmt) for a in args)],
                       check=True, capture_output=True,
                       env=dict(os.environ, SOURCE_DATE_EPOCH=webservice.EPOCH))
    return {os.path.splitext(n)[0]: os.path.join(folder, n) for n in sorted(os.listdir(folder))}


def pagesize(pdf):
    """The PDF's page in millimetres, as pdfinfo reads it."""
    said = subprocess.run(["pdfinfo", pdf], check=True, capture_output=True, text=True).stdout
    found = re.search(r"^Page size:\s+([\d.]+) x ([\d.]+) pts", said, re.M)
    return float(found.group(1)) * 25.4 / 72, float(found.group(2)) * 25.4 / 72


def opened(driver, path):
    """How Chromium shows the file: its document, its root and its laid-out size."""
    driver.get("file://" + path)
    return driver.execute_script("""
        const root = document.documentElement;
        const box = root.getBoundingClientRect();
        return {type: document.contentType,
                errors: document.getElementsByTagNameNS('*', 'parsererror').length,
                root: root.namespaceURI + ' ' + root.localName,
                width: root.getAttribute('width'), height: root.getAttribute('height'),
                shownwidth: box.width, shownheight: box.height};
    """)


# The screenshot decoded by the browser itself: its ink (pixels off white),
# those of them that are no tint of the colour (a two-digit label in black
# on the millimetre paper makes some forty), and the ink's extent.
INK = """
    const [png, colour, done] = arguments;
    (async () => {
        const bitmap = await createImageBitmap(
            await (await fetch('data:image/png;base64,' + png)).blob());
        const canvas = new OffscreenCanvas(bitmap.width, bitmap.height);
        const context = canvas.getContext('2d');
        context.drawImage(bitmap, 0, 0);
        const p = context.getImageData(0, 0, bitmap.width, bitmap.height).data;
        const [cr, cg, cb] = [0, 2, 4].map(i => 255 - parseInt(colour.substr(i, 2), 16));
        const cc = cr * cr + cg * cg + cb * cb;
        let ink = 0, off = 0, right = -1, bottom = -1;
        for (let y = 0; y < bitmap.height; ++y) {
            for (let x = 0; x < bitmap.width; ++x) {
                const i = 4 * (y * bitmap.width + x);
                const r = 255 - p[i], g = 255 - p[i + 1], b = 255 - p[i + 2];
                if (r < 16 && g < 16 && b < 16) { continue; }
                ++ink;
                right = Math.max(right, x);
                bottom = Math.max(bottom, y);
                // A tint: white plus some share of the colour, to rounding.
                const a = (r * cr + g * cg + b * cb) / cc;
                if (Math.abs(r - a * cr) > 24 || Math.abs(g - a * cg) > 24 ||
                    Math.abs(b - a * cb) > 24) {
                    ++off;
                }
            }
        }
        done({width: bitmap.width, height: bitmap.height, ink, off, right, bottom});
    })().catch(error => done({error: String(error)}));
"""


scratch = tempfile.mkdtemp(prefix="tarvelin-everysvg-")
try:
    driver = chromium.start(os.path.join(scratch, "profile"))
    try:
        svgs = write(os.path.join(scratch, "svg"), "svg")
        pdfs = write(os.path.join(scratch, "pdf"), "pdf")
        check(len(svgs) >= 16 and sorted(svgs) == sorted(pdfs),
              "every paper written as SVG and as PDF: %s" % sorted(svgs))
        broken = os.path.join(scratch, "broken.svg")
        with open(svgs["millimeter"], "rb") as f, open(broken, "wb") as cut:
            text = f.read()
            cut.write(text[:len(text) // 2])

        driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride",
                               {"width": VIEWPORT, "height": VIEWPORT,
                                "deviceScaleFactor": 1, "mobile": False})
        shown = opened(driver, broken)
        check(shown["errors"] > 0, "half an SVG shows Chromium's XML error page: %s" % shown)
        chromium.consoleerrors(driver)  # read, so that the broken file's own are not counted

        for stem, svg in sorted(svgs.items()):
            shown = opened(driver, svg)
            check(shown["type"] == "image/svg+xml" and shown["errors"] == 0
                  and shown["root"] == "http://www.w3.org/2000/svg svg",
                  "%s opens as an SVG document with no parse error: %s" % (stem, shown))
            width, height = pagesize(pdfs[stem])
            said = [re.fullmatch(r"([\d.]+)mm", shown[k] or "") for k in ("width", "height")]
            check(all(said) and abs(float(said[0].group(1)) - width) < 0.01
                  and abs(float(said[1].group(1)) - height) < 0.01
                  and abs(shown["shownwidth"] - width * 96 / 25.4) < 0.5
                  and abs(shown["shownheight"] - height * 96 / 25.4) < 0.5,
                  "%s is %s by %s, shown %.1f by %.1f px, as its PDF page, %.2f by %.2f mm"
                  % (stem, shown["width"], shown["height"], shown["shownwidth"],
                     shown["shownheight"], width, height))
            shot = driver.get_screenshot_as_base64()
            with open(os.path.join(output, stem + ".png"), "wb") as f:
                f.write(base64.b64decode(shot))
            ink = driver.execute_async_script(INK, shot, COLOUR)
            page = width * 96 / 25.4 * height * 96 / 25.4
            check("error" not in ink and ink["width"] == VIEWPORT and ink["height"] == VIEWPORT
                  and ink["ink"] > 0.005 * page and ink["off"] <= 10
                  and ink["right"] < width * 96 / 25.4 + 1
                  and ink["bottom"] < height * 96 / 25.4 + 1,
                  "%s has ink on its page in #%s: %s" % (stem, COLOUR, ink))
        errors = chromium.consoleerrors(driver)
        check(errors == [], "no console errors: %s" % errors)
    finally:
        driver.quit()
finally:
    shutil.rmtree(scratch, ignore_errors=True)

print("screenshots in", output)
webservice.finish()
