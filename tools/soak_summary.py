#!/usr/bin/env python3
"""Summary of a soak's memory samples (the rss.tsv that tools/soak.sh writes).

Prints the first sample, the first after the first photo, each play's peak, the
last sample and the least-squares slope of RSS over the last half of the run, in
MB per minute and MB per play. With --table N, also N evenly spaced rows for a
document (minutes, MB, play, scene).
    tools/soak_summary.py rss.tsv [--table 10]
"""
import csv
import sys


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
    late = done[len(done) // 2:]
    per_play = slope([(p, peaks[p]["rss_mb"]) for p in late])
    lines.append(f"soak: slope over the last half {per_min:+.2f} MB/min; "
                 f"of the peaks over the last half of the whole plays {per_play:+.2f} MB/play")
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


def main(argv):
    if len(argv) < 2:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    rows = read(argv[1])
    print("\n".join(summary(rows)))
    if "--table" in argv:
        print("\n".join(table(rows, int(argv[argv.index("--table") + 1]))))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
