#!/usr/bin/env python3
"""Writes the property-list fixtures read back by PlistFidelityTest.

The documents come from Python's own plistlib (XML format), an independent
writer, so the reader is checked against what another program produces. Run by
hand after changing this script, never at test time:

    python3 tests/platform/plistlib/write_fixtures.py

It writes NNN.plist and expected.txt beside itself. Each line of expected.txt
is "NAME ok DUMP" or "NAME refused WHY": DUMP is the value that plistlib itself
reads back from the document, in the dump format of the test (below); WHY is
the part of the reader's message that says why it refuses.

Dump format (the engine's value type: int for 32-bit integers, a double for
every other number, one string type for text, data and dates):
  dict  {k<hex of key bytes>=<value>,...}  keys in byte order
  array [<value>,...]
  text, data, date  s<hex of the bytes>  (a date as plistlib writes it)
  integer within 32 bits  i<decimal>
  other numbers  r<printf %.17g>
  true / false  t / f
"""
import datetime
import math
import os
import plistlib
import random

HERE = os.path.dirname(os.path.abspath(__file__))


def dump(v):
    if isinstance(v, bool):
        return "t" if v else "f"
    if isinstance(v, dict):
        items = sorted((k.encode("utf-8"), v[k]) for k in v)
        return "{" + ",".join("k" + k.hex() + "=" + dump(x) for k, x in items) + "}"
    if isinstance(v, list):
        return "[" + ",".join(dump(x) for x in v) + "]"
    if isinstance(v, str):
        return "s" + v.encode("utf-8").hex()
    if isinstance(v, bytes):
        return "s" + v.hex()
    if isinstance(v, datetime.datetime):
        return "s" + v.strftime("%Y-%m-%dT%H:%M:%SZ").encode("ascii").hex()
    if isinstance(v, int):
        if -2**31 <= v < 2**31:
            return "i%d" % v
        return "r%.17g" % float(v)
    if isinstance(v, float):
        return "r%.17g" % v
    raise TypeError(type(v))


def refusal(v):
    """Why the reader refuses a value, or None."""
    if isinstance(v, dict):
        for x in v.values():
            why = refusal(x)
            if why:
                return why
    elif isinstance(v, list):
        for x in v:
            why = refusal(x)
            if why:
                return why
    elif isinstance(v, float) and not math.isfinite(v):
        return "is not a finite number"
    elif isinstance(v, int) and not isinstance(v, bool):
        if not -2**63 <= v < 2**63:
            return "is beyond 64 bits"
        if not -2**31 <= v < 2**31 and int(float(v)) != v:
            return "cannot be held exactly"
    return None


WORDS = ["", " ", "  ", "\t", "\n", " lead", "trail ", "a b", "x&y", "<tag>", "]]>", "quote\"s", "apos'",
         "line\nbreak", "tab\there", "ünïcödé", "日本語", "emoji \U0001F600", "Ελληνικά", "\u00a0nbsp",
         "back\\slash", "percent%d", "{1,2}", "{-12,40.25}", "CocoBallUnlocked", "ptm_ratio", "  spaced  "]
INTS = [0, 1, -1, 7, 255, -255, 2**31 - 1, -2**31, 2**31, -2**31 - 1, 2**32, 2**40 + 3, 2**53 - 1, -2**53,
        2**53, 2**53 + 1, -(2**53 + 1), 2**60, 2**62 + 1, 2**63 - 1, -2**63, 2**63, 2**64 - 1, 123456789012]
REALS = [0.0, -0.0, 0.5, -1.25, 1e-7, 1e100, -1e-300, 5e-324, 2.2250738585072014e-308, 1.7976931348623157e308,
         0.1, 1 / 3, 3.14159, 32.0, 1e16, 123456789.125, float("inf"), float("-inf"), float("nan")]
DATES = [datetime.datetime(2001, 1, 1), datetime.datetime(1999, 12, 31, 23, 59, 59),
         datetime.datetime(2026, 12, 24, 5, 0, 0)]
DATAS = [b"", b"\x00", b"ab", b"abc", b"\x00\xff" * 20, bytes(range(256)), b"x" * 200]


def scalar(rng):
    kind = rng.randrange(7)
    if kind == 0:
        return rng.choice(WORDS)
    if kind == 1:
        return rng.choice(INTS) if rng.random() < 0.5 else rng.randrange(-10**6, 10**6)
    if kind == 2:
        return rng.choice(REALS) if rng.random() < 0.5 else rng.uniform(-1e6, 1e6)
    if kind == 3:
        return rng.random() < 0.5
    if kind == 4:
        return rng.choice(DATES)
    if kind == 5:
        return rng.choice(DATAS)
    return "".join(rng.choice("abcxyz ßé日\n\t<>&") for _ in range(rng.randrange(12)))


def value(rng, depth):
    r = rng.random()
    if depth < 4 and r < 0.2:
        return {rng.choice(WORDS) + str(i) * rng.randrange(2): value(rng, depth + 1) for i in range(rng.randrange(5))}
    if depth < 4 and r < 0.35:
        return [value(rng, depth + 1) for _ in range(rng.randrange(5))]
    return scalar(rng)


def documents():
    # Each listed value on its own first, then random nested documents.
    for w in WORDS:
        yield {"key": w, w: "value"}
    for n in INTS:
        yield {"n": n}
    for x in REALS:
        yield {"x": x}
    for d in DATES:
        yield {"when": d}
    for b in DATAS:
        yield {"bytes": b}
    yield {}
    yield {"empty dict": {}, "empty array": [], "empty text": ""}
    yield {"shape": {"metadata": {"format": 1, "ptm_ratio": 32.0},
                     "bodies": {"ball": {"anchorpoint": "{0.5,0.5}", "fixtures": [
                         {"fixture_type": "CIRCLE", "density": 1.0, "friction": 0.2, "restitution": 1.0,
                          "isSensor": False, "filter_categoryBits": 1, "filter_maskBits": 65535,
                          "filter_groupIndex": 0, "circle": {"radius": 16.0, "position": "{0,0}"}}]}}}}
    rng = random.Random(20)
    for _ in range(200):
        yield {"root": value(rng, 0), rng.choice(WORDS): scalar(rng)}
    yield ["a root", "that is no dict"]


def main():
    for name in os.listdir(HERE):
        if name.endswith(".plist"):
            os.remove(os.path.join(HERE, name))
    lines = []
    for i, doc in enumerate(documents()):
        name = "%03d.plist" % i
        data = plistlib.dumps(doc, fmt=plistlib.FMT_XML, sort_keys=True)
        with open(os.path.join(HERE, name), "wb") as f:
            f.write(data)
        back = plistlib.loads(data)
        if not isinstance(back, dict):
            lines.append(name + " refused the root is not a <dict>")
            continue
        why = refusal(back)
        lines.append(name + (" refused " + why if why else " ok " + dump(back)))
    with open(os.path.join(HERE, "expected.txt"), "w") as f:
        f.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
