#!/usr/bin/env python3
"""Prints the performance table: the game against the bare SDL2 reference
(bench/reference), every figure measured in this one run on this machine.

  tools/perf_table.py [--build build-rel] [--before OLD_SUGARSPOON] [--repeat 5] [--quick]
                      [--plays-only [--parallel]] [--idle-only] [--play-frames N] [--two-cores 2,3]

Needs a Release build with sugarspoon, sugarspoon_bare, sugarspoon_quads and
sugarspoon_imgdiff, and a display: without DISPLAY it runs itself under xvfb-run.
--before names an older sugarspoon executable whose captured frames the new ones
are compared with. The windowed whole plays (GL and software, 1440x960 and
1920x1280, 1440x960 held to two cores) take about 14 minutes each; --plays-only
runs only them. PERF_DEBUG=1 shows the programs' own output. See docs/performance.md.
"""
import argparse
import json
import os
import shutil
import statistics as st
import subprocess
import sys
import tempfile
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))


def run(cmd, env=None, out=subprocess.DEVNULL):
    """Runs a command; returns (wall s, cpu s, peak RSS MiB, exit status)."""
    t0 = time.perf_counter()
    p = subprocess.Popen(cmd, env=env, stdout=out, stderr=None if os.environ.get("PERF_DEBUG") else subprocess.DEVNULL)
    _, status, ru = os.wait4(p.pid, 0)
    wall = time.perf_counter() - t0
    return wall, ru.ru_utime + ru.ru_stime, ru.ru_maxrss / 1024.0, os.waitstatus_to_exitcode(status)


def frame_times(path, column="frame_ms"):
    rows = [line.rstrip("\n").split("\t") for line in open(path)]
    head = rows[0]
    i = head.index(column)
    s = head.index("scene") if "scene" in head else None
    return [(int(r[0]), r[s] if s is not None else "-", float(r[i])) for r in rows[1:] if len(r) == len(head)]


def med(values):
    return st.median(values) if values else float("nan")


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--build", default=os.path.join(ROOT, "build-rel"))
    ap.add_argument("--before", help="an older sugarspoon executable to compare captured frames with")
    ap.add_argument("--repeat", type=int, default=5)
    ap.add_argument("--quick", action="store_true",
                    help="skip the 60 s memory run, the 1920x1280 scenes and the windowed whole plays")
    ap.add_argument("--play-frames", type=int, default=0,
                    help="cut each windowed whole play to this many frames (a check of the script, not a figure)")
    ap.add_argument("--plays-only", action="store_true", help="only the windowed whole plays (about 90 minutes)")
    ap.add_argument("--two-cores", default="2,3", help="the cores the two-core runs are held to (taskset -c)")
    ap.add_argument("--parallel", action="store_true",
                    help="the whole plays all at once, each in an X server of its own on cores of its own "
                         "(0-2, 3-5, 6-8, 9-11, and 12,13 for two cores; 14 cores, about 15 minutes)")
    ap.add_argument("--image-cache", help="the image cache to use (the plays with a warm cache: one a run before "
                                          "filled); by default an empty one of this run's own")
    ap.add_argument("--idle-only", action="store_true", help="only the idle windows (the menu, a still level)")
    args = ap.parse_args()
    if not os.environ.get("DISPLAY"):
        if not shutil.which("xvfb-run"):
            sys.exit("perf_table: no display and no xvfb-run to make one (tools/setup.sh --tools installs it)")
        os.execvp("xvfb-run", ["xvfb-run", "-a", "-s", "-screen 0 1920x1280x24", sys.executable] + sys.argv)

    b = os.path.abspath(args.build)
    game = os.path.join(b, "app", "sugarspoon")
    ref = os.path.join(b, "bench", "reference")
    bare, quads, imgdiff = (os.path.join(ref, n) for n in ("sugarspoon_bare", "sugarspoon_quads", "sugarspoon_imgdiff"))
    work = tempfile.mkdtemp(prefix="perf_table_")
    env = dict(os.environ, SUGARSPOON_IMAGE_CACHE=os.path.abspath(args.image_cache) if args.image_cache
               else os.path.join(work, "cache"))
    soft = dict(env, SDL_RENDER_DRIVER="software")
    data = os.path.join(work, "data")
    rows = []  # (what, ours, reference, ratio, target, met[, ours at the reference's moments])

    def add(what, ours, reference, target_text, ok):
        ratio = ours / reference if reference else float("nan")
        rows.append((what, ours, reference, ratio, target_text, ok(ours, ratio)))

    started = time.perf_counter()
    try:
        load = os.getloadavg()
        print(f"machine: {os.cpu_count()} cores, load average {load[0]:.1f} {load[1]:.1f} {load[2]:.1f}", flush=True)

        if args.idle_only:
            quad_dir = os.path.join(work, "quads")
            subprocess.run([quads, "1440x960", "120", quad_dir, "1.MainMenu", STILL_SCENE], stdout=subprocess.DEVNULL)
            idle_rows(args, game, bare, quad_dir, "1.MainMenu", data, env, soft, rows)
            print_table(rows, started)
            return

        if args.plays_only:
            listed = json.load(open(os.path.join(ROOT, "assets", "scenes", "scenes.json")))["scenes"]
            windowed_plays(args, game, bare, quads, listed, work, env, soft, data, rows)
            print_table(rows, started)
            return

        # The whole autoplay, drawn every frame on the software canvas at 1440x960
        # (this run also fills the image cache that the runs after it find).
        ft = os.path.join(work, "autoplay.tsv")
        trace = os.path.join(work, "autoplay.jsonl")
        cold = run([game, "--headless", "--fixed-step", "--seed", "1", "--autoplay", "--data-dir", data + "0",
                    "--frame-times", ft, "--trace", trace], env)
        times = frame_times(ft)
        played = []
        for _, s, _ in times:
            if s not in played:
                played.append(s)
        # Every scene of the game's list: those the autoplay does not reach are
        # started on their own.
        listed = json.load(open(os.path.join(ROOT, "assets", "scenes", "scenes.json")))["scenes"]
        scenes = played + [s for s in listed if s not in played]
        quad_dir = os.path.join(work, "quads")
        made = subprocess.run([quads, "1440x960", "120", quad_dir] + scenes, capture_output=True, text=True)
        loads = [line.split("\t")[0] for line in made.stdout.splitlines()]
        skipped = [s for s in scenes if s not in loads]
        scenes = [s for s in scenes if s in loads]
        warm_ft = os.path.join(work, "autoplay_warm.tsv")
        run([game, "--headless", "--fixed-step", "--seed", "1", "--autoplay", "--data-dir", data + "1",
             "--frame-times", warm_ft], env)
        warm = frame_times(warm_ft)
        print(f"autoplay: {len(times)} frames, scenes: {' '.join(played)}", flush=True)
        print(f"started on their own: {' '.join(s for s in scenes if s not in played)}", flush=True)
        if skipped:
            print(f"not loading, left out: {' '.join(skipped)}", flush=True)

        def alone(s, size, tag):
            """Frame times of a scene started on its own, 300 frames, after the first 30; and
            those of the frames drawn among them."""
            f = os.path.join(work, f"{tag}_{s}.tsv")
            run([game, "--headless", "--fixed-step", "--seed", "1", "--scene", s, "--frames", "300", "--size", size,
                 "--data-dir", data + "6", "--frame-times", f], env)
            times, drawn = frame_times(f), frame_times(f, "drawn")
            # A frame the same as the last is skipped, as a window does: the frames drawn apart.
            return [t for _, _, t in times][30:], [t for (_, _, t), (_, _, d) in list(zip(times, drawn))[30:] if d]

        # The median of a scene over the whole walkthrough is held to 8 ms. The ratio
        # is taken at the same moments the reference draws: the reference copies the
        # quads of frame 120 of the scene started on its own, so ours is that scene
        # started on its own too (frames 30-300), not the busiest moments of the play.
        for s in scenes:
            played_here = [t for _, sc, t in warm if sc == s]
            same, same_drawn = alone(s, "1440x960", "alone")
            what = s if played_here else s + " (started on its own)"
            bt = os.path.join(work, f"bare_{s}.tsv")
            run([bare, "--headless", "--frames", "300", "--times", bt, os.path.join(quad_dir, s + ".quads")])
            theirs = med([t for _, _, t in frame_times(bt)][30:])
            m = med(played_here or same)
            # Like for like: the frames the game drew against the reference drawing every
            # frame (a frame the same as the last is skipped; over all frames a still
            # level could not fail). A scene that drew none of them has no ratio.
            q = med(same_drawn) / theirs if theirs and same_drawn else float("nan")
            rows.append((f"1440x960 software median frame: {what}", m, theirs, q,
                         "<= 8 ms and <= 1.0x (drawn frames)", m <= 8 and not q > 1.0, med(same), med(same_drawn)))
        worst = max(warm, key=lambda x: x[2])
        cold_worst = max(times, key=lambda x: x[2])
        rows.append((f"1440x960 software worst frame, warm cache ({worst[1]} frame {worst[0]})", worst[2], None, None,
                     "<= 33 ms", worst[2] <= 33))
        rows.append((f"1440x960 software worst frame, empty cache ({cold_worst[1]} frame {cold_worst[0]})",
                     cold_worst[2], None, None, "(first run)", None))
        over = sum(1 for _, _, t in warm if t > 33)
        rows.append(("frames above 33 ms, warm cache", over, None, None, "0", over == 0))

        # The camera photo: the frame whose camera click sounds.
        photo_frames = []
        for line in open(trace):
            r = json.loads(line)
            if r.get("event") == "sound" and "camera" in str(r.get("clip", "")).lower():
                photo_frames.append(r["frame"])
        by_frame = {f: t for f, _, t in times}
        by_frame_warm = {f: t for f, _, t in warm}
        # The slower of the two runs: the empty cache's or the warm one's.
        for n, f in enumerate(photo_frames):
            worst_photo = max(by_frame.get(f, 0), by_frame_warm.get(f, 0))
            which = "first of the run" if n == 0 else f"photo {n + 1}"
            rows.append((f"camera photo frame {f} (1920x1080, {which}, the slower of both runs)", worst_photo, None,
                         None, "<= 30 ms", worst_photo <= 30))

        # Headless game logic: the same autoplay, nothing drawn.
        wall, cpu, _, _ = run([game, "--headless", "--fixed-step", "--seed", "1", "--autoplay", "--data-dir",
                               data + "2"], env)
        fps = len(times) / wall
        rows.append(("headless --autoplay, game-logic frames a second", fps, None, None, ">= 20000", fps >= 20000))

        menu = os.path.join(quad_dir, scenes[0] + ".quads")

        def first_frame(cmd, times_flag, e):
            """Seconds from starting the program to the end of its first frame."""
            f = os.path.join(work, "first.tsv")
            if os.path.exists(f):
                os.remove(f)
            start = time.time() * 1000
            run(cmd + [times_flag, f], e)
            rows = [line.rstrip("\n").split("\t") for line in open(f)]
            return (float(rows[1][rows[0].index("unix_ms")]) - start) / 1000

        def launches(what, ours_cmd, bare_cmd, e, target, limit):
            o, r = [], []
            for _ in range(args.repeat):
                o.append(first_frame(ours_cmd, "--frame-times", e))
                r.append(first_frame(bare_cmd, "--times", e))
            add(what, med(o), med(r), target, lambda x, q: q <= limit)

        launches("launch to first frame, window, GL (s)",
                 [game, "--frames", "1", "--size", "1440x960", "--data-dir", data + "3"],
                 [bare, "--frames", "1", menu], env, "<= 1.3x", 1.3)
        launches("launch to first frame, window, software (s)",
                 [game, "--frames", "1", "--size", "1440x960", "--data-dir", data + "3"],
                 [bare, "--frames", "1", menu], soft, "<= 1.3x", 1.3)
        # Headless, --frame-times draws frame 0 on the canvas (its "drawn" column says 1),
        # as the bare program draws its one frame: both starts end with a drawn frame.
        launches("headless start, frame 0 drawn (s)", [game, "--headless", "--frames", "1", "--data-dir", data + "3"],
                 [bare, "--headless", "--frames", "1", menu], env, "<= 1.1x", 1.1)
        empty = dict(env, SUGARSPOON_IMAGE_CACHE=os.path.join(work, "empty"))
        c = first_frame([game, "--headless", "--frames", "1", "--data-dir", data + "4"], "--frame-times", empty)
        rows.append(("headless start, frame 0 drawn, empty image cache (s)", c, None, None, "(first run)", None))
        shutil.rmtree(os.path.join(work, "empty"), ignore_errors=True)
        c = first_frame([game, "--frames", "1", "--size", "1440x960", "--data-dir", data + "4"], "--frame-times",
                        empty)
        rows.append(("launch to first frame, window, GL, empty image cache (s)", c, None, None, "(first run)", None))

        idle_rows(args, game, bare, quad_dir, scenes[0], data, env, soft, rows)

        if not args.quick:
            # 1920x1280 software, each scene played 300 frames from its start.
            big = os.path.join(work, "quads_big")
            subprocess.run([quads, "1920x1280", "120", big] + scenes, stdout=subprocess.DEVNULL)
            for s in scenes:
                ours, drawn = alone(s, "1920x1280", "big")
                bt = os.path.join(work, f"bare_big_{s}.tsv")
                run([bare, "--headless", "--frames", "300", "--times", bt, os.path.join(big, s + ".quads")])
                theirs = med([t for _, _, t in frame_times(bt)][30:])
                # Held to 14 ms over all its frames and over the frames drawn alone.
                o, d = med(ours), med(drawn)
                rows.append((f"1920x1280 software median frame: {s}", o, theirs, o / theirs if theirs else float("nan"),
                             "<= 14 ms (all frames and drawn ones)", o <= 14 and not d > 14, None, d))

            # Peak memory of 60 s of autoplay in a window, against the bare program
            # holding the pictures of the scenes those 60 s visit.
            seen = []
            for f, s, _ in times:
                if f < 3600 and s not in seen:
                    seen.append(s)
            _, _, orss, _ = run([game, "--autoplay", "--frames", "3600", "--data-dir", data + "7"], env)
            _, _, rrss, _ = run([bare, "--frames", "600"] + [os.path.join(quad_dir, s + ".quads") for s in seen], env)
            add("peak RSS, 60 s windowed autoplay (MiB)", orss, rrss, "<= 1.5x", lambda o, q: q <= 1.5)

        if not args.quick:
            windowed_plays(args, game, bare, quads, scenes, work, env, soft, data, rows)

        if args.before:
            for s in scenes:
                a, z = os.path.join(work, f"before_{s}.png"), os.path.join(work, f"after_{s}.png")
                # This build draws every frame up to the capture, as a window would (which
                # size of a picture serves a frame depends on the frames drawn before it).
                drawn = ["--frame-times", os.path.join(work, "capture_times.tsv")]
                for exe, png, d, more in ((args.before, a, "8", []), (game, z, "9", drawn)):
                    run([exe, "--headless", "--fixed-step", "--seed", "1", "--scene", s, "--frames", "121",
                         "--data-dir", data + d, "--capture", "120:" + png] + more, env)
                if not os.path.exists(a):
                    rows.append((f"picture before/after, {s}: not in the older build", None, None, None, "", None))
                    continue
                diff = subprocess.run([imgdiff, a, z], capture_output=True, text=True).stdout.strip()
                # Within rounding: no channel off by more than 8; or what is off by more lies
                # at edges: within a pixel of a match everywhere but a hundredth of the picture.
                f = diff.split()
                met = None
                if diff.startswith("max ") and len(f) >= 11:
                    met = "yes" if int(f[1]) <= 8 else "edges" if float(f[10].rstrip("%")) <= 1.0 else "no"
                rows.append((f"picture before/after, {s}: {diff.replace(chr(9), ', ')}", None, None, None,
                             "max <= 8, or shifted over8 <= 1% (edges)", met))
        print_table(rows, started)
    finally:
        shutil.rmtree(work, ignore_errors=True)


def cpu_seconds(pid):
    """User + system CPU seconds of a process so far, every thread of it."""
    fields = open(f"/proc/{pid}/stat").read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


def cpu_over(cmd, env, seconds, warm_up):
    """CPU seconds a program spends over `seconds` of wall time once `warm_up` seconds
    have gone by (its start-up left out), scaled to exactly `seconds`."""
    p = subprocess.Popen(cmd, env=env, stdout=subprocess.DEVNULL,
                         stderr=None if os.environ.get("PERF_DEBUG") else subprocess.DEVNULL)
    try:
        time.sleep(warm_up)
        a, t0 = cpu_seconds(p.pid), time.perf_counter()
        time.sleep(seconds)
        b, t1 = cpu_seconds(p.pid), time.perf_counter()
    finally:
        p.terminate()  # (both close on SIGTERM)
        try:
            p.wait(10)
        except subprocess.TimeoutExpired:
            p.kill()
            p.wait()
    return (b - a) * seconds / (t1 - t0)


# The still scene of the idle runs: a level waiting to be played.
STILL_SCENE = "4.PavlovaCakeMaking_1"


def idle_rows(args, game, bare, quad_dir, menu_scene, data, env, soft, rows):
    """A window left alone, GL and software, at the reference's window size: the main
    menu (never still: its mascot rocks) against the bare program redrawing its quads
    every frame, and a level waiting to be played (still: its frames are not drawn
    again) against the bare program showing its frame once and only waiting after.
    CPU of the whole process (every thread) over the same 10 s of each, its start left
    out, the runs alternating; the ratio is the median of the runs' ratios."""
    size = ["--size", "1440x960"]
    menu = os.path.join(quad_dir, menu_scene + ".quads")
    still = os.path.join(quad_dir, STILL_SCENE + ".quads")
    long_run = ["--frames", "100000"]
    cases = [(f"idle main menu in a window, {{}}: CPU s per 10 s",
              [game, "--scene", menu_scene] + size + long_run, [bare] + long_run + [menu], "<= 1.0x", 1.0)]
    if os.path.exists(still):
        cases.append((f"still level ({STILL_SCENE}) in a window, {{}}: CPU s per 10 s",
                      [game, "--scene", STILL_SCENE] + size + long_run, [bare, "--still"] + long_run + [still],
                      "<= 1.5x a still bare screen", 1.5))
    for what, ours_cmd, bare_cmd, target, limit in cases:
        for name, e in (("GL", env), ("software", soft)):
            o, r = [], []
            for k in range(args.repeat):
                o.append(cpu_over(ours_cmd + ["--data-dir", data + f"i{k}"], e, 10, 3))
                r.append(cpu_over(bare_cmd, e, 10, 3))
            q = med([a / b for a, b in zip(o, r) if b > 0])
            rows.append((what.format(name), med(o), med(r), q, target, q <= limit))


def print_table(rows, started):
    load = os.getloadavg()
    print(f"load average at the end {load[0]:.1f} {load[1]:.1f} {load[2]:.1f}")
    print(f"run time {(time.perf_counter() - started) / 60:.1f} minutes\n")

    def num(v):
        if v is None or (isinstance(v, float) and v != v):  # none, or no frames (nan)
            return ""
        return f"{v:.3f}" if isinstance(v, float) and v < 10 else (f"{v:.1f}" if isinstance(v, float) else str(v))

    print("| figure | ours | ours, same moments as the reference | the same, frames drawn only | reference | ratio "
          "| target | met |")
    print("|---|---|---|---|---|---|---|---|")
    for what, o, r, q, t, ok, *same in rows:
        mark = "" if ok is None else ok if isinstance(ok, str) else ("yes" if ok else "no")
        print(f"| {what} | {num(o)} | {num(same[0]) if same else ''} | {num(same[1]) if same else ''} | {num(r)} "
              f"| {num(q) if q is not None else ''} | {t} | {mark} |")


# Memory goals of a whole play in a window, by window size (MiB).
PLAY_MEMORY = {"1440x960": 256, "1920x1280": 320}


# With --parallel: each play held to cores of its own, its X server with it.
PARALLEL_RUNS = [("GL", "1440x960", "0-2"), ("software", "1440x960", "3-5"), ("GL", "1920x1280", "6-8"),
                 ("software", "1920x1280", "9-11"), ("GL", "1440x960", "12,13")]


def windowed_plays(args, game, bare, quads, scenes, work, env, soft, data, rows):
    """The whole autoplay in a window, as a child meets the game: GL and software, both
    sizes, and 1440x960 held to two cores. Each against the bare program run the same
    way (renderer, size, cores): its frames drawing the menu's quads, its memory
    holding the pictures of every scene. One after the other in one X server, or with
    --parallel all at once, each in an X server of its own on cores of its own."""
    if args.parallel:
        runs = PARALLEL_RUNS
    else:
        runs = [("GL", "1440x960", None), ("software", "1440x960", None), ("GL", "1920x1280", None),
                ("software", "1920x1280", None), ("GL", "1440x960", args.two_cores),
                ("software", "1440x960", args.two_cores)]
    quad_dirs = {}
    for size in sorted({size for _, size, _ in runs}):
        quad_dirs[size] = os.path.join(work, "quads_play_" + size)
        subprocess.run([quads, size, "120", quad_dirs[size]] + scenes, stdout=subprocess.DEVNULL)
    scenes = [s for s in scenes if all(os.path.exists(os.path.join(d, s + ".quads")) for d in quad_dirs.values())]

    def held(cmd, cores, size):
        """The command held to its cores; in parallel, in an X server of its own there too."""
        pin = ["taskset", "-c", cores] if cores else []
        if args.parallel:
            return pin + ["xvfb-run", "-a", "-s", "-screen 0 1920x1280x24"] + cmd
        return pin + cmd

    def play(n, name, size, cores):
        ft, tr = os.path.join(work, f"play{n}.tsv"), os.path.join(work, f"play{n}.jsonl")
        rss_file = os.path.join(work, f"play{n}.rss")
        cmd = ["/usr/bin/time", "-f", "%M", "-o", rss_file, game, "--autoplay", "--fixed-step", "--seed", "1",
               "--size", size, "--data-dir", data + f"p{n}", "--frame-times", ft, "--trace", tr]
        if args.play_frames:
            cmd += ["--frames", str(args.play_frames)]
        load = os.getloadavg()[0]
        _, _, _, status = run(held(cmd, cores, size), soft if name == "software" else env)
        rss = float(open(rss_file).read().split()[-1]) / 1024 if os.path.exists(rss_file) else float("nan")
        return load, status, rss

    results = {}
    if args.parallel:
        import threading
        threads = [threading.Thread(target=lambda n=n, r=r: results.__setitem__(n, play(n, *r)))
                   for n, r in enumerate(runs)]
        for t in threads:
            t.start()
        for t in threads:
            t.join()
    for n, (name, size, cores) in enumerate(runs):
        if n not in results:
            results[n] = play(n, name, size, cores)
        load, status, rss = results[n]
        e = soft if name == "software" else env
        what = f"window {name} {size}" + (f", cores {cores}" if cores else "")
        ft, tr = os.path.join(work, f"play{n}.tsv"), os.path.join(work, f"play{n}.jsonl")
        tag = f"{what}, whole play, load {load:.0f}"
        if status != 0 or not os.path.exists(ft) or os.path.getsize(ft) == 0:
            rows.append((f"{tag}: the game ended with status {status} (PERF_DEBUG=1 shows its output)", None, None,
                         None, "0", False))
            continue
        times = frame_times(ft)
        work_ms = [t for _, _, t in frame_times(ft, "work_ms")]
        bt = os.path.join(work, f"play_bare{n}.tsv")
        _, _, bare_rss, _ = run(held(["/usr/bin/env", bare, "--frames", "600", "--times", bt] +
                                     [os.path.join(quad_dirs[size], s + ".quads") for s in scenes], cores, size), e)
        bare_times = [t for _, _, t in frame_times(bt)] if os.path.exists(bt) else []
        over = sum(1 for _, _, t in times if t > 33)
        bare_over = sum(1 for t in bare_times if t > 33) * len(times) / max(1, len(bare_times))
        worst = max(times, key=lambda x: x[2])
        rows.append((f"{tag}: frames above 33 ms (of {len(times)}; reference: as many frames of the menu's quads)",
                     over, bare_over, None, "0", over == 0))
        add_row = lambda label, o, r, target, ok: rows.append((label, o, r, o / r if r else float("nan"), target, ok))
        add_row(f"{tag}: worst frame ({worst[1]} frame {worst[0]})", worst[2], max(bare_times, default=float("nan")),
                "<= 33 ms", worst[2] <= 33)
        add_row(f"{tag}: median frame's own work, work_ms (reference: its whole frame)", med(work_ms),
                med(bare_times), "", None)
        goal = PLAY_MEMORY[size]
        add_row(f"{tag}: peak RSS (MiB; reference holding every scene's pictures)", rss, bare_rss,
                f"<= {goal} MiB", rss <= goal)
        by_frame = {f: (t, w) for (f, _, t), w in zip(times, work_ms)}
        photo = [json.loads(line)["frame"] for line in open(tr) if '"camera' in line and '"sound"' in line]
        for k, f in enumerate(photo):
            t, w = by_frame.get(f, (float("nan"), float("nan")))
            rows.append((f"{tag}: photo {k + 1} frame {f} (work_ms {w:.1f})", t, None, None, "<= 16.7 ms (a refresh)",
                         t <= 16.7))


if __name__ == "__main__":
    main()
