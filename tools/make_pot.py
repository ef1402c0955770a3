#!/usr/bin/env python3
"""Makes po/sugarspoon.pot, the template of every text a player reads.

From the scenes: the text of every text component in assets/scenes/ (shared
pieces included) that has words in it (numbers and readouts such as "27C" are
not words). From the code: every string literal passed to Translate("...").
From the sound tool: the cheer-ups the game says aloud (tools/make_sounds.py
speaks them in each language that has a voice). References name files, not lines (as xgettext --add-location=file), so
that an edit elsewhere in a file leaves the template as it is. Log lines, scene names, preference keys and animator states are never texts of
either kind, so they are never offered for translation.

    python3 tools/make_pot.py           # writes po/sugarspoon.pot
    python3 tools/make_pot.py --check   # exit 1 when the file is not up to date
"""
import json
import pathlib
import re
import sys

ROOT = pathlib.Path(__file__).resolve().parent.parent
POT = ROOT / "po" / "sugarspoon.pot"
CODE_DIRS = ["shell", "ads", "recipes", "platform", "app"]
# Translate("...") and a kept one, CachedTranslation name{"..."}.
TRANSLATE_CALL = re.compile(r'(?:\bTranslate\(|\bCachedTranslation\s+\w+\s*\{)\s*"((?:[^"\\]|\\.)*)"\s*[)}]')
CHEER = re.compile(r'\("cheer_\w+", "((?:[^"\\]|\\.)*)"\)')
WORD = re.compile(r"[^\W\d_]{2,}")


def scene_texts(node, found, where):
    if isinstance(node, dict):
        text = node.get("text")
        if isinstance(text, dict) and isinstance(text.get("text"), str):
            found.setdefault(text["text"], []).append(where)
        for value in node.values():
            scene_texts(value, found, where)
    elif isinstance(node, list):
        for value in node:
            scene_texts(value, found, where)


def unescape_c(s):
    return bytes(s, "utf-8").decode("unicode_escape").encode("latin-1").decode("utf-8")


def po_quote(s):
    body = s.replace("\\", "\\\\").replace('"', '\\"').replace("\t", "\\t")
    lines = body.split("\n")
    parts = [line + "\\n" for line in lines[:-1]] + [lines[-1]]
    parts = [p for p in parts if p]
    if len(parts) <= 1:
        return 'msgid "%s"\n' % (parts[0] if parts else "")
    return 'msgid ""\n' + "".join('"%s"\n' % p for p in parts)


def collect():
    found = {}
    for path in sorted((ROOT / "assets" / "scenes").rglob("*.json")):
        scene_texts(json.loads(path.read_text(encoding="utf-8")), found, path.relative_to(ROOT).as_posix())
    for d in CODE_DIRS:
        for path in sorted((ROOT / d).rglob("*")):
            if path.suffix not in (".cpp", ".h"):
                continue
            for line in path.read_text(encoding="utf-8").splitlines():
                for m in TRANSLATE_CALL.finditer(line):
                    found.setdefault(unescape_c(m.group(1)), []).append(path.relative_to(ROOT).as_posix())
    sounds = ROOT / "tools" / "make_sounds.py"
    for line in sounds.read_text(encoding="utf-8").splitlines():
        for m in CHEER.finditer(line):
            found.setdefault(unescape_c(m.group(1)), []).append("tools/make_sounds.py")
    return {text: sorted(set(places)) for text, places in found.items() if WORD.search(text)}


def render(texts):
    out = ['# The texts of Sugar Spoon a player reads. Made by tools/make_pot.py; do not edit.',
           'msgid ""', 'msgstr ""', '"Project-Id-Version: sugarspoon\\n"',
           '"PO-Revision-Date: YEAR-MO-DA HO:MI+ZONE\\n"', '"Last-Translator: FULL NAME <EMAIL@ADDRESS>\\n"',
           '"Language-Team: LANGUAGE <LL@li.org>\\n"', '"Language: \\n"', '"MIME-Version: 1.0\\n"',
           '"Content-Type: text/plain; charset=UTF-8\\n"', '"Content-Transfer-Encoding: 8bit\\n"', '']
    for text in sorted(texts):
        out.append("#: " + " ".join(texts[text]))
        if "%d" in text or "%s" in text:
            out.append("#, c-format")
        out.append(po_quote(text) + 'msgstr ""')
        out.append("")
    return "\n".join(out)


def main():
    text = render(collect())
    if "--check" in sys.argv[1:]:
        if not POT.exists() or POT.read_text(encoding="utf-8") != text:
            print("po/sugarspoon.pot is not up to date: run python3 tools/make_pot.py, then msgmerge the .po files")
            return 1
        return 0
    POT.parent.mkdir(exist_ok=True)
    POT.write_text(text, encoding="utf-8")
    return 0


if __name__ == "__main__":
    sys.exit(main())
