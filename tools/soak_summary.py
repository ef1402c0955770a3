#!/usr/bin/env python3
"""Summary of a soak's memory samples (the rss.tsv that tools/soak.sh writes).

Prints the first sample, the first after the first photo, each play's peak, the
last sample and the least-squares slope of RSS over the last half of the run, in
MB per minute and MB per play. With --table N, also N evenly spaced rows for a
document (minutes, MB, play, scene); with --plot FILE.png, a chart of RSS over
time (a grey line where a play starts, a red tick at each photo).
    tools/soak_summary.py rss.tsv [--table 10] [--plot rss.png]
"""
import csv
import struct
import sys
import zlib


def read(path):
    with open(path, newline="") as f:
        rows = list(csv.DictReader(f, delimiter="\t"))
    good = []
    for r in rows:
        try:  # a sample taken while the frame line was half written has a field too few
            r["seconds"] = float(r["seconds"])
            r["rss_mb"] = float(r["rss_mb"])
            r["play"] = int(r["play"])
            r["photos"] = int(r["photos"])
        except (TypeError, ValueError):
            continue
        good.append(r)
    return good


def slope(points):
    """Least-squares slope of (x, y) points; 0 for fewer than two distinct x."""
    n = len(points)
    if n < 2:
        return 0.0
    mx = sum(x for x, _ in points) / n
    my = sum(y for _, y in points) / n
    sxx = sum((x - mx) ** 2 for x, _ in points)
    if sxx == 0:
        return 0.0
    return sum((x - mx) * (y - my) for x, y in points) / sxx


def summary(rows):
    lines = []
    if not rows:
        return ["soak: no samples"]
    first, last = rows[0], rows[-1]

    def at(r):
        return f"{r['rss_mb']:.0f} MB at {r['seconds'] / 60:.1f} min (frame {r['frame']}, {r['scene']})"

    lines.append(f"soak: {len(rows)} samples over {last['seconds'] / 60:.1f} min, "
                 f"{last['play'] - 1} whole plays done, {last['photos']} photos")
    lines.append("soak: start " + at(first))
    photo = next((r for r in rows if r["photos"] > 0), None)
    lines.append("soak: after the first photo " + (at(photo) if photo else "(no photo taken)"))
    peaks = {}
    for r in rows:
        if r["play"] not in peaks or r["rss_mb"] > peaks[r["play"]]["rss_mb"]:
            peaks[r["play"]] = r
    lines.append("soak: peak of each play (MB): " +
                 " ".join(f"{p}:{peaks[p]['rss_mb']:.0f}" for p in sorted(peaks)))
    lines.append("soak: end " + at(last) + f", highest {max(r['rss_mb'] for r in rows):.0f} MB")
    half = [r for r in rows if r["seconds"] >= last["seconds"] / 2]
    per_min = slope([(r["seconds"] / 60, r["rss_mb"]) for r in half])
    done = [p for p in sorted(peaks) if p < last["play"]]  # plays seen to their end
    late = done[len(done) // 2:] if len(done) >= 4 else done
    per_play = slope([(p, peaks[p]["rss_mb"]) for p in late])
    lines.append(f"soak: slope over the last half {per_min:+.2f} MB/min; of the peaks of "
                 f"{'the last half of ' if len(done) >= 4 else ''}the whole plays {per_play:+.2f} MB/play "
                 f"({len(late)} plays)")
    return lines


def table(rows, n):
    if not rows:
        return []
    out = ["| minutes | RSS (MB) | play | scene |", "|---:|---:|---:|---|"]
    step = max(1, (len(rows) - 1) // max(1, n - 1))
    picked = rows[::step]
    if picked[-1] is not rows[-1]:
        picked.append(rows[-1])
    for r in picked:
        out.append(f"| {r['seconds'] / 60:.1f} | {r['rss_mb']:.0f} | {r['play']} | {r['scene']} |")
    return out


# Digits and a few signs, 3 x 5 pixels, for the chart's axis labels.
GLYPHS = {
    "0": "111101101101111", "1": "010110010010111", "2": "111001111100111", "3": "111001111001111",
    "4": "101101111001001", "5": "111100111001111", "6": "111100111101111", "7": "111001001001001",
    "8": "111101111101111", "9": "111101111001111", ".": "000000000000010", " ": "000000000000000",
    "M": "101111111101101", "B": "110101110101110", "m": "000000111111101", "i": "010000010010010",
    "n": "000000110101101",
}


def plot(rows, path, width=900, height=420):
    """Writes a PNG line chart of RSS (MB) against minutes, with no library but zlib."""
    px = [[(255, 255, 255)] * width for _ in range(height)]
    left, right, top, bottom = 60, 20, 20, 40
    w, h = width - left - right, height - top - bottom
    tmax = max(r["seconds"] for r in rows) / 60 or 1
    mmax = max(r["rss_mb"] for r in rows)
    step = 100 if mmax > 300 else 50
    mtop = (int(mmax // step) + 1) * step

    def put(x, y, c):
        if 0 <= x < width and 0 <= y < height:
            px[y][x] = c

    def line(x0, y0, x1, y1, c):
        n = max(abs(x1 - x0), abs(y1 - y0), 1)
        for i in range(n + 1):
            put(round(x0 + (x1 - x0) * i / n), round(y0 + (y1 - y0) * i / n), c)

    def text(x, y, s, c=(60, 60, 60), scale=2):
        for k, ch in enumerate(s):
            bits = GLYPHS.get(ch, GLYPHS[" "])
            for i, b in enumerate(bits):
                if b == "1":
                    for dx in range(scale):
                        for dy in range(scale):
                            put(x + k * 4 * scale + (i % 3) * scale + dx, y + (i // 3) * scale + dy, c)

    X = lambda t: left + round(t / tmax * w)
    Y = lambda mb: top + h - round(mb / mtop * h)
    for mb in range(0, mtop + 1, step):
        line(left, Y(mb), left + w, Y(mb), (225, 225, 225))
        text(4, Y(mb) - 5, f"{mb:>4}")
    tstep = max(1, round(tmax / 10))
    for t in range(0, int(tmax) + 1, tstep):
        line(X(t), top + h, X(t), top + h + 5, (60, 60, 60))
        text(X(t) - 6, top + h + 10, str(t))
    text(left + w - 30, top + h + 22, "min")
    text(4, 4, "MB")
    line(left, top, left, top + h, (60, 60, 60))
    line(left, top + h, left + w, top + h, (60, 60, 60))
    prev = rows[0]
    for r in rows[1:]:
        if r["play"] != prev["play"]:
            line(X(r["seconds"] / 60), top, X(r["seconds"] / 60), top + h, (170, 170, 170))
        if r["photos"] != prev["photos"]:
            line(X(r["seconds"] / 60), top + h - 12, X(r["seconds"] / 60), top + h, (210, 40, 40))
        for d in (0, 1):
            line(X(prev["seconds"] / 60), Y(prev["rss_mb"]) + d, X(r["seconds"] / 60), Y(r["rss_mb"]) + d,
                 (30, 90, 200))
        prev = r
    raw = b"".join(b"\0" + bytes(v for p in row for v in p) for row in px)

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))

    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)) +
                chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def main(argv):
    if len(argv) < 2:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    rows = read(argv[1])
    print("\n".join(summary(rows)))
    if "--table" in argv:
        print("\n".join(table(rows, int(argv[argv.index("--table") + 1]))))
    if "--plot" in argv and rows:
        plot(rows, argv[argv.index("--plot") + 1])
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
