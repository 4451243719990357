#!/usr/bin/env python3
"""Lays out the browser build's site folder from the linked engine and the
asset folder (run by web/CMakeLists.txt after the link).

    make-site.py --assets DIR --site DIR --work DIR --web DIR
                 --assetgen FW_ASSETGEN --file-packager FILE_PACKAGER.PY --lame LAME

The site holds the engine (index.js, index.wasm) and one package per screen
density the page may pick (PROFILE.js and PROFILE.data, through emscripten's
file packager): that density's pictures as fw_assetgen --package-list says,
the sounds as MP3 under their own stems, the fonts cut down to the characters
the game can write, and the shape files. The backgrounds a player picks on
the unlock screen stay out of the packages, in later/, fetched when picked.
Then the page (index.html), the web app manifest and its icons, the service
worker (sw.js, its cache named after this build) and a gzip copy, and a
brotli one where the brotli tool is there, of every file that compresses.
"""
import argparse
import gzip
import hashlib
import json
import os
import shutil
import subprocess
import sys

# The profiles the page may pick and their screen size classes (what
# GameData::ScreenProportionFor gives their window sizes; the page's asset
# check refuses a package that does not fit).
PROFILES = {"phone": 1, "phone-hd": 2}

# Every character the game can write: its texts are ASCII (labels, numbers,
# dialog texts, credits) but for the interstitial's close mark, U+00D7; line
# breaks and tabs are kept with them.
CHARACTERS = "U+0009,U+000A,U+000D,U+0020-007E,U+00D7"

COMPRESSED = (".html", ".js", ".wasm", ".data", ".webmanifest", ".json", ".svg")


def run(args, **kw):
    subprocess.run(args, check=True, **kw)


def optimise_pictures(folder):
    # Lossless: optipng only finds a smaller encoding of the same pixels, so
    # what the page decodes is what the desktop decodes. The package is what
    # a phone downloads before its first picture.
    optipng = shutil.which("optipng")
    if not optipng:
        raise SystemExit("make-site.py: optipng is not installed (scripts/install-deps.sh --web)")
    pictures = sorted(os.path.join(root, name) for root, _, names in os.walk(folder)
                      for name in names if name.endswith(".png"))
    jobs = str(os.cpu_count() or 2)
    run(["xargs", "-0", "-P", jobs, "-n", "16", optipng, "-quiet", "-o2"],
        input="\0".join(pictures).encode())


def fresh(path):
    shutil.rmtree(path, ignore_errors=True)
    os.makedirs(path)


def subset_font(source, target):
    # Hinting, kerning, names and metrics stay as they are, so every glyph
    # that remains is drawn to the same pixels as from the whole font.
    subsetter = shutil.which("pyftsubset")
    if not subsetter:
        raise SystemExit("make-site.py: pyftsubset is not installed (Debian's fonttools; scripts/install-deps.sh --web)")
    run([subsetter, source, f"--output-file={target}", f"--unicodes={CHARACTERS}",
         "--hinting", "--legacy-kern", "--layout-features=*", "--name-IDs=*", "--name-languages=*",
         "--name-legacy", "--notdef-glyph", "--notdef-outline", "--recommended-glyphs",
         "--no-prune-unicode-ranges", "--drop-tables="])


def mp3(source, target, lame):
    # Mono at 96 kbit/s, constant bit rate and no tags: the same bytes each build.
    run([lame, "--quiet", "--noreplaygain", "-t", "-m", "m", "-b", "96", "--cbr", source, target])


def package_lists(assetgen, screen_class):
    out = subprocess.run([assetgen, "--package-list", str(screen_class)], check=True, capture_output=True,
                         text=True).stdout
    packaged, later = [], []
    for line in out.splitlines():
        kind, name = line.split(" ", 1)
        (later if kind == "later" else packaged).append(name)
    return packaged, later


def compressed_copies(site):
    brotli = shutil.which("brotli")
    for folder, _, files in os.walk(site):
        for name in files:
            path = os.path.join(folder, name)
            if not name.endswith(COMPRESSED):
                continue
            with open(path, "rb") as f:
                data = f.read()
            # No name and no time in the header: the same bytes each build.
            with open(path + ".gz", "wb") as f:
                with gzip.GzipFile(filename="", mode="wb", fileobj=f, compresslevel=9, mtime=0) as z:
                    z.write(data)
            if brotli:
                run([brotli, "--quality=11", "--force", f"--output={path}.br", path])


def main():
    p = argparse.ArgumentParser()
    for option in ("assets", "site", "work", "web", "assetgen", "file-packager", "lame"):
        p.add_argument("--" + option, required=True)
    a = p.parse_args()
    site, work = a.site, a.work
    fresh(work)
    for stale in os.listdir(site):
        if stale not in ("index.js", "index.wasm"):
            path = os.path.join(site, stale)
            shutil.rmtree(path) if os.path.isdir(path) else os.remove(path)

    # Sounds and fonts are converted once and shared by every package.
    converted = {}
    os.makedirs(os.path.join(work, "converted", "fonts"))

    def packaged_form(name):
        if name not in converted:
            source = os.path.join(a.assets, name)
            if name.endswith(".wav"):
                target = os.path.join(work, "converted", name[:-4] + ".mp3")
                mp3(source, target, a.lame)
            elif name.endswith(".ttf"):
                target = os.path.join(work, "converted", name)
                subset_font(source, target)
            else:
                target = source
            converted[name] = target
        return converted[name]

    later_folder = os.path.join(site, "later")
    os.makedirs(later_folder)
    for profile, screen_class in PROFILES.items():
        packaged, later = package_lists(a.assetgen, screen_class)
        folder = os.path.join(work, profile)
        for name in packaged + ["privacy.html"]:
            source = packaged_form(name)
            target = os.path.join(folder, os.path.dirname(name), os.path.basename(source))
            os.makedirs(os.path.dirname(target), exist_ok=True)
            shutil.copyfile(source, target)
        for name in later:
            shutil.copyfile(os.path.join(a.assets, name), os.path.join(later_folder, name))
        optimise_pictures(folder)
        run([sys.executable, a.file_packager, os.path.join(site, profile + ".data"), "--preload",
             folder + "@/assets", "--no-node", f"--js-output={os.path.join(site, profile + '.js')}"],
            stdout=subprocess.DEVNULL)

    shutil.copyfile(os.path.join(a.web, "shell.html"), os.path.join(site, "index.html"))
    shutil.copyfile(os.path.join(a.assets, "privacy.html"), os.path.join(site, "privacy.html"))
    shutil.copyfile(os.path.join(a.web, "manifest.webmanifest"), os.path.join(site, "manifest.webmanifest"))
    run([a.assetgen, "--icons", site])

    # The service worker's cache is named after every byte of this build, so
    # a new build installs a new cache and drops the old one.
    digest = hashlib.sha256()
    engine = []
    for folder, _, files in sorted(os.walk(site)):
        for name in sorted(files):
            path = os.path.join(folder, name)
            relative = os.path.relpath(path, site)
            digest.update(relative.encode() + b"\0")
            with open(path, "rb") as f:
                digest.update(f.read())
            if not relative.startswith("later/") and not relative.endswith(".data"):
                engine.append(relative)
    with open(os.path.join(a.web, "sw.js")) as f:
        worker = f.read()
    worker = worker.replace("@BUILD@", digest.hexdigest()[:16]).replace("@ENGINE@", json.dumps(engine))
    with open(os.path.join(site, "sw.js"), "w") as f:
        f.write(worker)

    compressed_copies(site)
    return 0


if __name__ == "__main__":
    sys.exit(main())
