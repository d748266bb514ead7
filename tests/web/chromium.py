"""Headless Chromium through its driver, for the browser tests. A test that
imports this where python3-selenium is missing, or calls start where
Chromium or its driver cannot start, exits 77 (skipped): it never passes."""

import os
import shutil
import sys

from webservice import SKIP

try:
    from selenium import webdriver
    from selenium.webdriver.chrome.service import Service as DriverService
except ImportError as error:
    print("SKIPPED: python3-selenium is missing:", error)
    sys.exit(SKIP)


def start(profile, language="en-GB", downloads=None):
    """A fresh Chromium with its own profile folder, in that language; the
    browser's console is kept for get_log("browser")."""
    chromium = shutil.which("chromium") or shutil.which("chromium-browser")
    chromedriver = shutil.which("chromedriver") or "/usr/lib/chromium/chromedriver"
    if not chromium or not os.path.exists(chromedriver):
        print("SKIPPED: no chromium or chromedriver (Debian chromium, chromium-driver)")
        sys.exit(SKIP)
    options = webdriver.ChromeOptions()
    options.binary_location = chromium
    for flag in ("--headless", "--disable-gpu", "--disable-quic", "--no-first-run",
                 "--disable-background-networking", "--disable-component-update",
                 "--disable-sync", "--window-size=1280,1100", "--user-data-dir=" + profile,
                 "--lang=" + language):
        options.add_argument(flag)
    # Chromium's sandbox cannot work for root; anyone else keeps it.
    if os.geteuid() == 0:
        options.add_argument("--no-sandbox")
    prefs = {"intl.accept_languages": language}
    if downloads:
        prefs.update({"download.default_directory": downloads,
                      "download.prompt_for_download": False})
    options.add_experimental_option("prefs", prefs)
    options.set_capability("goog:loggingPrefs", {"browser": "ALL"})
    try:
        driver = webdriver.Chrome(service=DriverService(chromedriver), options=options)
    except Exception as error:  # the browser itself could not start here
        print("SKIPPED: Chromium could not start:", str(error).splitlines()[0])
        sys.exit(SKIP)
    driver.set_page_load_timeout(30)
    driver.set_script_timeout(30)
    if downloads:
        driver.execute_cdp_cmd("Page.setDownloadBehavior",
                               {"behavior": "allow", "downloadPath": downloads})
    return driver


def consoleerrors(driver):
    return [e for e in driver.get_log("browser") if e.get("level") == "SEVERE"]
