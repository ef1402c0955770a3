#!/usr/bin/python3
"""Writes the map scroll's title and description sprites with their words as
outlined paths (the game's SVG renderer draws no <text>), in the game's font,
Comic Neue (Debian: fonts-comic-neue), using fontTools (python3-fonttools).

    /usr/bin/python3 assets/sprites/shell_extra/make_text_sprites.py
"""
import os

from fontTools.pens.svgPathPen import SVGPathPen
from fontTools.pens.transformPen import TransformPen
from fontTools.ttLib import TTFont

HERE = os.path.dirname(os.path.abspath(__file__))
FONT = "/usr/share/fonts/opentype/comic-neue/ComicNeue-Bold.otf"
OUTLINE = "#5a3a2a"

RECIPES = [
    ("pavlova", "Pavlova Cake", ["Line the tray, whip the meringue,", "bake it and top it with fruit!"]),
    ("mochi", "Sweet Mochi", ["Mix the dough, cook and knead it,", "then fill and fold every mochi!"]),
    ("gulab_jamun", "Gulab Jamun", ["Knead soft dough balls, fry them", "golden and serve them in syrup!"]),
    ("baklava", "Baklava", ["Stir the syrup, layer the pastry,", "cut it and bake it golden!"]),
    ("creme_brulee", "Creme Brulee", ["Beat the custard, strain it,", "then sugar, bake and chill it!"]),
    ("apple_pie", "Apple Pie", ["Peel the apples, cut them up,", "fill the pie and bake it!"]),
]


class Font:
    def __init__(self, path):
        self.font = TTFont(path)
        self.glyphs = self.font.getGlyphSet()
        self.cmap = self.font.getBestCmap()
        self.upem = self.font["head"].unitsPerEm

    def width(self, text, size):
        return sum(self.glyphs[self.cmap[ord(c)]].width for c in text) * size / self.upem

    def path(self, text, size, x, baseline):
        """One SVG path for the line, starting at x on the baseline, size = em in px."""
        pen = SVGPathPen(self.glyphs)
        s = size / self.upem
        for c in text:
            g = self.glyphs[self.cmap[ord(c)]]
            g.draw(TransformPen(pen, (s, 0, 0, -s, x, baseline)))
            x += g.width * s
        return pen.getCommands()


def line_paths(font, lines, box_w, box_h, size, line_gap, left=0):
    """Centres the lines in a box box_w wide starting at x = left, shrinking the
    size until the widest fits."""
    widest = max(font.width(t, size) for t in lines)
    if widest > box_w:
        size *= box_w / widest
    cap = size * 0.7
    total = cap * len(lines) + line_gap * size * (len(lines) - 1)
    top = (box_h - total) / 2
    out = []
    for i, t in enumerate(lines):
        baseline = top + cap + i * (cap + line_gap * size)
        out.append(font.path(t, size, left + (box_w - font.width(t, size)) / 2, baseline))
    return out


def star(cx, cy, r):
    import math
    pts = []
    for i in range(10):
        a = -math.pi / 2 + i * math.pi / 5
        rr = r if i % 2 == 0 else r * 0.45
        pts.append(f"{cx + rr * math.cos(a):.1f},{cy + rr * math.sin(a):.1f}")
    return " ".join(pts)


def title_svg(font, text):
    w, h = 380, 80
    paths = line_paths(font, [text], w - 90, h, 58, 0, left=45)
    d = paths[0]
    half = min(font.width(text, 58), w - 90) / 2  # the stars sit just beside the words
    left, right = w / 2 - half - 24, w / 2 + half + 24
    return f'''<svg xmlns="http://www.w3.org/2000/svg" width="{w}" height="{h}" viewBox="0 0 {w} {h}">
  <defs>
    <linearGradient id="ink" x1="0" y1="0" x2="0" y2="100%">
      <stop offset="0" stop-color="#ff8f9b"/>
      <stop offset="1" stop-color="#c94358"/>
    </linearGradient>
    <linearGradient id="gold" x1="0" y1="0" x2="35%" y2="100%">
      <stop offset="0" stop-color="#fff0a8"/>
      <stop offset="1" stop-color="#f7c948"/>
    </linearGradient>
  </defs>
  <polygon points="{star(left, 42, 15)}" fill="url(#gold)" stroke="{OUTLINE}" stroke-width="2.5" stroke-linejoin="round"/>
  <polygon points="{star(right, 42, 15)}" fill="url(#gold)" stroke="{OUTLINE}" stroke-width="2.5" stroke-linejoin="round"/>
  <path d="{d}" fill="{OUTLINE}" stroke="{OUTLINE}" stroke-width="7" stroke-linejoin="round"/>
  <path d="{d}" fill="url(#ink)"/>
</svg>
'''


def description_svg(font, lines):
    w, h = 420, 80
    paths = line_paths(font, lines, w - 12, h, 30, 0.42, left=6)
    body = "\n".join(f'  <path d="{d}" fill="#8a5238"/>' for d in paths)
    return f'''<svg xmlns="http://www.w3.org/2000/svg" width="{w}" height="{h}" viewBox="0 0 {w} {h}">
{body}
</svg>
'''


def main():
    font = Font(FONT)
    for key, title, lines in RECIPES:
        with open(os.path.join(HERE, f"title_{key}.svg"), "w") as f:
            f.write(title_svg(font, title))
        with open(os.path.join(HERE, f"text_{key}.svg"), "w") as f:
            f.write(description_svg(font, lines))


if __name__ == "__main__":
    main()
