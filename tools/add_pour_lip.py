#!/usr/bin/env python3
"""Gives a bowl sprite a pouring lip on the side its stream leaves (docs/art.md, "Pours").

    python3 tools/add_pour_lip.py assets/sprites/sweet_mochi/sugar_bowl.svg left

The bowl's rim must be its first ellipse filled with a gradient and outlined in #5a3a2a, as
every bowl in assets/sprites is drawn. The lip is a small beak at the rim's end, in the
rim's own colours (one gradient in the sprite's units, so lip and rim share one light),
drawn once outlined under the rim and once again without its outline over it, so rim and
lip are one silhouette; a channel in the bowl's inside colour runs to its tip. Put the
bowl's "PS" child at the lip: (-0.72, +0.22) or (+0.72, +0.22) on a 1.6 x 0.9 bowl.
A bowl that has a lip already is left as it is.
"""
import math
import re
import sys

RIM = re.compile(r'<ellipse cx="([\d.]+)" cy="([\d.]+)" rx="([\d.]+)" ry="([\d.]+)" '
                 r'fill="url\(#(\w+)\)" stroke="#5a3a2a" stroke-width="([\d.]+)"/>')


def mirrored(d, width):
    out, toks, i = [], d.split(), 0
    while i < len(toks):
        if toks[i].isalpha():
            out.append(toks[i])
            i += 1
            continue
        out += [f"{width - float(toks[i]):.1f}", f"{float(toks[i + 1]):.1f}"]
        i += 2
    return " ".join(out)


def add_lip(svg, side):
    if "pouring lip" in svg:
        return svg
    m = RIM.search(svg)
    if not m:
        raise ValueError("no rim ellipse outlined in #5a3a2a")
    cx, cy, rx, ry = (float(m.group(i)) for i in range(1, 5))
    grad, sw = m.group(5), float(m.group(6))
    k = ry / 20.0  # the lip is drawn for a 160 x 90 bowl and scaled with the rim
    end = cx - rx  # the rim's outer end on the left

    def on_rim(x, top):  # a point just inside the rim's outline at x
        t = math.sqrt(max(0.0, 1 - ((cx - x) / rx) ** 2))
        return x, (cy - (ry - 1.2 * k) * t) if top else (cy + (ry - 1.2 * k) * t)

    tip = (max(end - 2.6 * k, sw * 0.7), cy - 10 * k)
    a, b = on_rim(end + 16 * k, True), on_rim(end + 5 * k, False)
    lip = (f"M {a[0]:.1f} {a[1]:.1f} Q {end + 5 * k:.1f} {cy - 14.5 * k:.1f} {tip[0]:.1f} {tip[1]:.1f} "
           f"Q {end - 0.5 * k:.1f} {cy - 1 * k:.1f} {b[0]:.1f} {b[1]:.1f} Z")
    channel = (f"M {end + 13 * k:.1f} {cy + 0.5 * k:.1f} Q {end + 5 * k:.1f} {cy - 3 * k:.1f} "
               f"{tip[0] + 2.6 * k:.1f} {tip[1] + 2.2 * k:.1f}")
    if side == "right":
        lip, channel = mirrored(lip, 2 * cx), mirrored(channel, 2 * cx)
    g = re.search(r'<linearGradient id="%s"[^>]*>(.*?)</linearGradient>' % grad, svg, re.S)
    stops = g.group(1) if g else '<stop offset="0" stop-color="#fffdf9"/><stop offset="1" stop-color="#efe3d4"/>'
    svg = svg.replace("</defs>", f'<linearGradient id="lipfill" gradientUnits="userSpaceOnUse" x1="0" '
                      f'y1="{cy - ry:.1f}" x2="0" y2="{cy + ry:.1f}">{stops}</linearGradient>\n</defs>', 1)
    drawn = ('<!-- pouring lip: the stream leaves from here -->\n'
             f'<path d="{lip}" fill="url(#lipfill)" stroke="#5a3a2a" stroke-width="{sw}" stroke-linejoin="round"/>\n'
             f"{m.group(0)}\n"
             f'<path d="{lip}" fill="url(#lipfill)" stroke="none"/>\n'
             f'<path d="{channel}" fill="none" stroke="#d8c8b6" stroke-width="{3.2 * k:.1f}" stroke-linecap="round"/>\n')
    return svg.replace(m.group(0), drawn, 1)


def main():
    if len(sys.argv) != 3 or sys.argv[2] not in ("left", "right"):
        sys.exit("usage: add_pour_lip.py BOWL.svg left|right")
    path = sys.argv[1]
    try:
        with open(path) as f:
            svg = add_lip(f.read(), sys.argv[2])
    except (OSError, ValueError) as e:
        sys.exit(f"add_pour_lip.py: {path}: {e}")
    with open(path, "w") as f:
        f.write(svg)


if __name__ == "__main__":
    main()
