#!/usr/bin/env python3
"""Makes the recipe book's dish pictures, assets/sprites/book/dish_<recipe>.svg: each
recipe's dish as the child finished it in the recipe's last level, put together from
that level's own sprites at the places, sizes, turns and drawing order they have when
the level is done (as `--dump` shows them), on the soft blob and sparkles of the
recipe's map picture. The pictures are committed; run this again after changing one
of the sprites they are made of.

    python3 tools/make_book_dishes.py
    python3 tools/make_book_dishes.py --check   # exit 1 naming each picture out of date

Standard library only. The output keeps to what nanosvg draws (docs/art.md): the
pieces' shapes and gradients are copied in, each gradient renamed after its piece.
"""
import os
import re
import sys
import xml.etree.ElementTree as ET

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
SPRITES = os.path.join(ROOT, "assets", "sprites")
SVG = "http://www.w3.org/2000/svg"
ET.register_namespace("", SVG)

W, H = 240, 180          # the picture: 2.4 x 1.8 world units, 100 units each
DISH_W, DISH_H = 196, 128  # the dish fits in this box, a little above the middle
DISH_CY = 96

# (sprite, centre x, centre y, width, height, turn in degrees) in world units, in
# drawing order: the last level's finished dish. Sizes include the objects' scales.
DISHES = {
    "pavlova": ("map/dish_pavlova.svg", [  # Pavlova 4: on its paper in the tray, cream, fruit
        ("common/baking_tray.svg", 0, -1.44, 3.84, 2.496, 0),
        ("pavlova/tissue_paper.svg", 0, -1.44, 3.072, 1.824, 0),
        ("pavlova/pavlova_base.svg", 0, -1.44, 1.728, 1.728, 0),
        ("pavlova/cream_texture.svg", 0, -1.44, 1.536, 1.536, 0),
        ("pavlova/fruits_on_cake.svg", 0, -1.44, 1.344, 1.344, 0),
    ]),
    "mochi": ("map/dish_mochi.svg", [  # Sweet mochi 6: six folded mochi, each with its leaf
        ("sweet_mochi/serving_plate.svg", 1.2, 1.3, 3.2, 1.6, 0),
    ] + [p for (x, y, turn) in [(0.45, 1.05, 350), (1.2, 1.05, 12), (1.95, 1.05, 6),
                                (0.45, 1.5, 14), (1.2, 1.5, 352), (1.95, 1.5, 342)][::-1]
         for p in [("sweet_mochi/folded_mochi.svg", x, y, 0.62, 0.43, 0),
                   ("sweet_mochi/leaf.svg", x, y, 0.5, 0.29, turn)]]),
    "gulab_jamun": ("map/dish_gulab_jamun.svg", [  # Gulab jamun 6: four balls in the serving dish
        ("gulab_jamun/serving_dish.svg", -2.6, -0.5, 2.6, 1.0, 0),
    ] + [("gulab_jamun/fried_ball.svg", x, -0.38, 0.44, 0.44, 0) for x in (-3.38, -2.86, -2.34, -1.82)]),
    "baklava": ("map/dish_baklava.svg", [  # Baklava 4: baked in its tray
        ("common/baking_tray.svg", 0, -0.97, 2.288, 1.4872, 0),
        ("baklava/baklava_baked.svg", 0, -0.97, 1.9184, 1.144, 0),
    ]),
    "creme_brulee": ("map/dish_creme_brulee.svg", [  # Creme brulee 3: caramel top, bowl on its plate
        ("common/plate.svg", 0, -1.25, 2.4, 0.8, 0),
        ("creme_brulee/cooking_bowl.svg", 0, -1.087, 1.9, 0.9, 0),
        ("creme_brulee/custard_in_dish.svg", 0, -0.947, 1.5, 0.36, 0),
        ("creme_brulee/caramel_layer.svg", 0, -0.947, 1.5, 0.36, 0),
    ]),
    "apple_pie": ("map/dish_apple_pie.svg", [  # Apple pie 5: the crumble pie baked, cream on top
        ("common/baking_tray.svg", 0, -1.41, 3.0, 1.95, 0),
        ("apple_pie/pie_baked.svg", 0, -1.36, 2.4, 1.3, 0),
        ("apple_pie/cream.svg", 0, -1.09, 1.2, 0.7, 0),
    ]),
}


def tag(e):
    return e.tag.split("}")[-1]


def load(path):
    root = ET.parse(os.path.join(SPRITES, path)).getroot()
    vb = [float(v) for v in root.get("viewBox").split()]
    return root, vb


def renamed(elem, prefix):
    """A copy of elem with every id and url(#id) reference given the prefix."""
    text = ET.tostring(elem, encoding="unicode")
    text = re.sub(r'id="([^"]+)"', lambda m: 'id="%s%s"' % (prefix, m.group(1)), text)
    text = re.sub(r"url\(#([^)]+)\)", lambda m: "url(#%s%s)" % (prefix, m.group(1)), text)
    return ET.fromstring(text)


def backdrop(path):
    """The map picture's blob and sparkles (everything drawn before its dish group)."""
    root, _ = load(path)
    defs, shapes = [], []
    for child in root:
        if tag(child) == "defs":
            defs.extend(child)
        elif tag(child) == "g":
            break
        else:
            shapes.append(child)
    used = set(re.findall(r"url\(#([^)]+)\)", "".join(ET.tostring(s, encoding="unicode") for s in shapes)))
    return [renamed(d, "map_") for d in defs if d.get("id") in used], [renamed(s, "map_") for s in shapes]


def compose(name, map_picture, pieces):
    x0 = min(x - w / 2 for (_, x, _, w, _, _) in pieces)
    x1 = max(x + w / 2 for (_, x, _, w, _, _) in pieces)
    y0 = min(y - h / 2 for (_, _, y, _, h, _) in pieces)
    y1 = max(y + h / 2 for (_, _, y, _, h, _) in pieces)
    k = min(DISH_W / (x1 - x0), DISH_H / (y1 - y0))  # picture units per world unit
    cx, cy = (x0 + x1) / 2, (y0 + y1) / 2
    out = ET.Element("{%s}svg" % SVG, {"viewBox": "0 0 %d %d" % (W, H), "width": str(W), "height": str(H)})
    defs = ET.SubElement(out, "{%s}defs" % SVG)
    back_defs, back_shapes = backdrop(map_picture)
    defs.extend(back_defs)
    out.extend(back_shapes)
    for i, (sprite, x, y, w, h, turn) in enumerate(pieces):
        root, (vx, vy, vw, vh) = load(sprite)
        prefix = "p%d_" % i
        px, py = W / 2 + (x - cx) * k, DISH_CY - (y - cy) * k
        g = ET.SubElement(out, "{%s}g" % SVG, {
            "transform": "translate(%.3f %.3f) rotate(%.3f) scale(%.5f %.5f) translate(%.3f %.3f)"
                         % (px, py, -turn, w * k / vw, h * k / vh, -vx - vw / 2, -vy - vh / 2)})
        for child in root:
            if tag(child) == "defs":
                defs.extend(renamed(d, prefix) for d in child)
            else:
                g.append(renamed(child, prefix))
    ET.indent(out, space="")
    return ET.tostring(out, encoding="unicode") + "\n"


def main(check):
    stale = 0
    for dish, (map_picture, pieces) in DISHES.items():
        text = compose(dish, map_picture, pieces)
        target = os.path.join(SPRITES, "book", "dish_%s.svg" % dish)
        if check:
            with open(target) as f:
                if f.read() != text:
                    print("%s: out of date with its level's sprites; run tools/make_book_dishes.py"
                          % os.path.relpath(target, ROOT))
                    stale += 1
            continue
        with open(target, "w") as f:
            f.write(text)
        print("wrote", os.path.relpath(target, ROOT))
    return 1 if stale else 0


if __name__ == "__main__":
    sys.exit(main("--check" in sys.argv[1:]))
