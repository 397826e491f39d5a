#!/usr/bin/env python3
"""The hostile run: damaged copies of every kind of file the game reads, each
started by the headless tool of a sanitizer build. Run by hand (see
docs/damaged-files.md):

  tests/hostile/hostile_run.py BUILD-ASAN OUT [--cases 1212] [--jobs 3]

BUILD-ASAN is a build folder holding tools/tarnveil-headless and
tools/tarnveil-datagen. OUT receives the data set, the cases and report.txt.
For every case it reports whether the damaged file was told by name (a notice
or standard error naming it), the sanitizer reports, and whether the campaign
slot and the quest save made before the damage are still byte-identical.
"""
import argparse
import concurrent.futures
import hashlib
import os
import random
import re
import shutil
import struct
import subprocess
import sys

SLOT = 3  # campaign slot the base run saves into (savedata/save2)

# Title -> scenario list -> scenario 1 -> the first turn, then "セーブ" into
# slot 3 and the end of the script.
NEW_GAME = ("until-scene 51 20000\nframes 95\nclick 400 315\nframes 3\nclick 340 108\n"
            "frames 3\nkey Enter\nhold Enter 49\nuntil-scene 2 400\nuntil-scene 1 400\n"
            "key Enter\nframes 2\n")
SAVE_SLOT = ("rclick 400 300\nframes 3\nclick 125 25\nframes 3\nclick 300 266\nframes 2\n"
             "key Enter\nframes 20\n")
# The load list's slot 3, loaded, a few frames of the loaded game.
LOAD_SLOT = ("until-scene 51 20000\nframes 95\nclick 400 360\nframes 3\nclick 300 266\n"
             "frames 2\nkey Enter\nframes 300\n")
# Scenario 6 from the list: a new quest, saved from the town ("セーブ").
QUEST = ("until-scene 51 20000\nframes 95\nclick 400 315\nframes 3\nclick 340 208\n"
         "frames 3\nkey Enter\nuntil-scene 31 400\nframes 40\n"
         "click 240 445\nframes 2\nkey Enter\nframes 30\nkey Enter\nframes 3\n")


def run(cmd, cwd=None, timeout=120, env=None):
    try:
        p = subprocess.run(cmd, cwd=cwd, capture_output=True, timeout=timeout, env=env)
        return p.returncode, p.stdout, p.stderr
    except subprocess.TimeoutExpired as e:
        return 124, e.stdout or b"", e.stderr or b""


def digest_folder(folder, skip=None):
    h = {}
    if os.path.isdir(folder):
        for name in sorted(os.listdir(folder)):
            if name == skip:
                continue
            with open(os.path.join(folder, name), "rb") as f:
                h[name] = hashlib.sha1(f.read()).hexdigest()
    return h


def kind_of(rel):
    parts = rel.split("/")
    name = parts[-1]
    if rel.startswith("data/"):
        return "master"
    if rel.startswith("mdata/dan/dmap"):
        return "dungeon"
    if rel.startswith("mdata/"):
        return "map"
    if rel.startswith("sdata/"):
        return "scenario"
    if rel.startswith("gdata/"):
        return "image"
    if rel.startswith("chadata/"):
        return "registry"
    if name in ("sy00.dat", "sy01.dat"):
        return "system"
    if name.startswith("sa0"):
        return "carry-over"
    if name == "kan.dat":
        return "settings"
    if parts[0] == "savedata" and parts[1] == "save8":
        return "quest save"
    if parts[0] == "savedata":
        return "campaign save"
    return "other"


DAMAGES = ["empty", "half", "short1", "max-word", "min-word", "ff", "random", "longer"]


def damage(data, how, rng):
    n = len(data)
    if how == "empty":
        return b""
    if how == "half":
        return data[: n // 2]
    if how == "short1":
        return data[: max(0, n - 1)]
    if how in ("max-word", "min-word"):
        if n < 4:
            return data + b"\xff\xff\xff\x7f"
        b = bytearray(data)
        at = rng.randrange(0, n // 4) * 4
        struct.pack_into("<i", b, at, 2**31 - 1 if how == "max-word" else -(2**31))
        return bytes(b)
    if how == "ff":
        return b"\xff" * n
    if how == "random":
        return bytes(rng.getrandbits(8) for _ in range(min(n, 4096))) + data[4096:]
    return data + bytes(rng.getrandbits(8) for _ in range(64))


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("build")
    ap.add_argument("out")
    ap.add_argument("--cases", type=int, default=1212)
    ap.add_argument("--jobs", type=int, default=3)
    ap.add_argument("--seed", type=int, default=88)
    ap.add_argument("--every", type=int, default=1, help="run only every Nth case (a sample)")
    a = ap.parse_args()
    build = os.path.abspath(a.build)
    out = os.path.abspath(a.out)
    headless = os.path.join(build, "tools", "tarnveil-headless")
    os.makedirs(out, exist_ok=True)
    base = os.path.join(out, "base")
    if not os.path.isdir(base):
        rc, _, err = run([os.path.join(build, "tools", "tarnveil-datagen"), base], timeout=600)
        if rc != 0:
            sys.exit("datagen failed: " + err.decode(errors="replace"))
        # Three registered characters, a campaign save in slot 3 and the quest
        # save, made before any damage.
        with open(os.path.join(out, "two.txt"), "w") as f:
            f.write("frames 2\nquit\n")
        run([headless, "--game", base, "--registered", "3", "--script",
             os.path.join(out, "two.txt")], timeout=600)
        with open(os.path.join(out, "save.txt"), "w") as f:
            f.write(NEW_GAME + SAVE_SLOT + "quit\n")
        run([headless, "--game", base, "--script", os.path.join(out, "save.txt")], timeout=600)
        with open(os.path.join(out, "quest.txt"), "w") as f:
            f.write(QUEST + "quit\n")
        run([headless, "--game", base, "--script", os.path.join(out, "quest.txt")], timeout=600)
    quest_load = ("until-scene 51 20000\nframes 95\nclick 400 315\nframes 3\nclick 340 208\n"
                  "frames 3\nkey Enter\nframes 300\nquit\n")
    for name, text in (("load.txt", LOAD_SLOT + "quit\n"), ("new.txt", NEW_GAME + "frames 30\nquit\n"),
                       ("quest-load.txt", quest_load),
                       ("dungeon.txt", "until-scene 21 3000\nframes 30\nquit\n"),
                       ("short.txt", "frames 30\nquit\n")):
        with open(os.path.join(out, name), "w") as f:
            f.write(text)
    slot_dir = os.path.join(base, "savedata", "save%d" % (SLOT - 1))
    quest_dir = os.path.join(base, "savedata", "save8")
    slot_before, quest_before = digest_folder(slot_dir), digest_folder(quest_dir)

    files = []
    for root, _, names in os.walk(base):
        for name in names:
            rel = os.path.relpath(os.path.join(root, name), base)
            if kind_of(rel) == "image" and not (name.startswith(("wind", "bar", "etc", "mapg"))):
                continue  # of the many images, the common sheets every screen draws
            if rel.startswith("data/music/"):
                continue  # music is streamed, not loaded as a table
            if rel.startswith(("sdata/sdata5/", "sdata/sdata6/")):
                continue  # scenario 5 needs registered countries; 6 is met as the quest save
            if kind_of(rel) != "other":
                files.append(rel)
    files.sort()
    rng = random.Random(a.seed)
    cases = []
    for i in range(a.cases):
        rel = files[i % len(files)]
        how = DAMAGES[(i // len(files) + i) % len(DAMAGES)]
        seed = rng.randrange(1 << 30)
        if i % a.every == 0:
            cases.append((i, rel, how, seed))

    env = dict(os.environ)
    env.setdefault("ASAN_OPTIONS", "detect_leaks=0")
    env.setdefault("UBSAN_OPTIONS", "print_stacktrace=1")

    def one(case):
        i, rel, how, seed = case
        work = os.path.join(out, "case%04d" % i)
        shutil.rmtree(work, ignore_errors=True)
        shutil.copytree(base, work, copy_function=os.link)
        target = os.path.join(work, rel)
        with open(target, "rb") as f:
            data = f.read()
        os.unlink(target)  # never write through a link into the base
        with open(target, "wb") as f:
            f.write(damage(data, how, random.Random(seed)))
        kind = kind_of(rel)
        # How the file is met: a save is loaded, a dungeon map entered, a
        # scenario set started; everything else by a new game of scenario 1.
        script, extra = {"campaign save": "load.txt", "quest save": "quest-load.txt"}.get(
            kind, "new.txt"), []
        m = re.match(r"mdata/dan/dmape?(\d+)\.dat$", rel)
        if m and 1 <= int(m.group(1)) <= 90:
            script, extra = "dungeon.txt", ["--dungeon-start", str(int(m.group(1)))]
        m = re.match(r"sdata/sdata(\d)/", rel)
        if m:
            n = int(m.group(1))
            script, extra = "short.txt", ["--story-step", "start:%d:%d" % (n, 5 if n == 3 else 1)]
        log = os.path.join(work, "notices.log")
        rc, _, err = run([headless, "--game", work, "--script", os.path.join(out, script),
                          "--notice-log", log] + extra, env=env, timeout=300)
        notices = open(log, "rb").read() if os.path.exists(log) else b""
        # Named as the file or as its kind without the number (map1 -> map).
        stem = os.path.splitext(os.path.basename(rel))[0]
        names = {stem.encode(), re.sub(r"\d+$", "", stem).encode() + b"."}
        told = any(n in notices for n in names) or os.path.basename(rel).encode() in err
        san = err.count(b"ERROR: AddressSanitizer") + err.count(b"runtime error:") + \
            err.count(b"ERROR: LeakSanitizer")
        # The save's other files (all of them when another file was damaged)
        # as they were before.
        skip = os.path.basename(rel)
        slot_path = os.path.join(work, "savedata", "save%d" % (SLOT - 1))
        slot_kept = digest_folder(slot_path, skip if kind == "campaign save" else None) == \
            {k: v for k, v in slot_before.items() if kind != "campaign save" or k != skip}
        quest_path = os.path.join(work, "savedata", "save8")
        quest_kept = digest_folder(quest_path, skip if kind == "quest save" else None) == \
            {k: v for k, v in quest_before.items() if kind != "quest save" or k != skip}
        unchanged = damage(data, how, random.Random(seed)) == data
        shutil.rmtree(work, ignore_errors=True)
        if san:
            with open(os.path.join(out, "sanitizer-%04d.txt" % i), "wb") as f:
                f.write(err)
        return (i, kind, rel, how, rc, told, unchanged, san, slot_kept, quest_kept)

    results = []
    with concurrent.futures.ThreadPoolExecutor(max_workers=a.jobs) as pool:
        for r in pool.map(one, cases):
            results.append(r)
    with open(os.path.join(out, "report.txt"), "w") as f:
        f.write("case\tkind\tfile\tdamage\texit\ttold\tunchanged\tsanitizer\tslot_kept\tquest_kept\n")
        for r in results:
            f.write("\t".join(str(x) for x in r) + "\n")
    # The table by kind. A damage that changes the size must be told by name;
    # same-size damage (a word at a limit, all 0xff, random bytes) is told only
    # where the loader can see it, and otherwise kept in range.
    sized = ("empty", "half", "short1")
    kinds = sorted(set(r[1] for r in results))
    print("%-14s %6s %8s %8s %8s %6s %6s %6s" % ("kind", "cases", "cut", "cut-told", "same-told",
                                                  "sanit", "slot-", "quest-"))
    for k in kinds + ["all"]:
        rs = [r for r in results if r[1] == k or k == "all"]
        cut = [r for r in rs if r[3] in sized and not r[6]]
        same = [r for r in rs if r[3] not in sized and not r[6]]
        print("%-14s %6d %8d %8d %5d/%-3d %6d %6d %6d" % (
            k, len(rs), len(cut), sum(1 for r in cut if r[5]), sum(1 for r in same if r[5]),
            len(same), sum(r[7] for r in rs), sum(1 for r in rs if r[8] is False),
            sum(1 for r in rs if r[9] is False)))
    print("report: " + os.path.join(out, "report.txt"))


if __name__ == "__main__":
    main()
