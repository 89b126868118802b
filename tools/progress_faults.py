#!/usr/bin/env python3
"""Ways a player loses progress on the desktop and the headless game, counted.

Runs the headless game (mimlet-cli) on a file store and damages the store the ways a device or a
person does: two games at once, a kill soon after a win, every byte of the key flipped, the key
cut and edited, the values cut at every length and deleted, saving made impossible. Prints one
table per case. Give it another build's mimlet-cli to compare (--cli PATH).

    tools/progress_faults.py [--cli build/release/app/cli/mimlet-cli] [--kills 20]
"""
import argparse
import json
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)
SAVED = {"Level": 8, "Rewind": 3, "isSoundOn": False, "canVibrate": True}
PREVIOUS = {"Level": 7, "Rewind": 4, "isSoundOn": True, "canVibrate": False}


def run(cli, store, script):
    out = subprocess.run([cli, "--store", store, "--seed", "1"], input=script, text=True,
                         capture_output=True, timeout=60)
    return [json.loads(line) for line in out.stdout.splitlines() if line.startswith("{")]


def read_values(cli, store):
    lines = run(cli, store, "".join(f"store-get {k}\n" for k in SAVED))
    return {line["key"]: line["value"] for line in lines if "key" in line}


def two_saves(cli, folder):
    """A store saved twice: the values hold SAVED and the backup PREVIOUS."""
    store = os.path.join(folder, "store.json")
    for values in (PREVIOUS, SAVED):
        script = "".join(f"store-set {k} {'int' if isinstance(v, int) and not isinstance(v, bool) else 'bool'} "
                         f"{str(v).lower()}\n" for k, v in values.items())
        run(cli, store, "start\n" + script + "pause\n")
    return store


def tally(cli, store):
    """(kept, from the backup, lost) over the saved values."""
    got = read_values(cli, store)
    kept = sum(got.get(k) == v for k, v in SAVED.items())
    older = sum(got.get(k) != v and got.get(k) == PREVIOUS[k] for k, v in SAVED.items())
    return kept, older, len(SAVED) - kept - older


class Game:
    """A game process fed one line at a time, as a player plays it."""

    def __init__(self, cli, store):
        self.p = subprocess.Popen([cli, "--store", store, "--seed", "1"], stdin=subprocess.PIPE,
                                  stdout=subprocess.PIPE, text=True, bufsize=1)

    def send(self, *lines):
        for line in lines:
            self.p.stdin.write(line + "\n")
        self.p.stdin.flush()

    def state(self):
        self.send("state")
        while True:
            line = self.p.stdout.readline()
            if not line:
                raise RuntimeError("the game ended")
            if line.startswith('{"level"'):
                return json.loads(line)

    def kill(self):
        self.p.send_signal(signal.SIGKILL)
        self.p.wait()

    def quit(self):
        self.send("quit")
        self.p.stdin.close()
        self.p.wait(timeout=30)


def two_games(cli, work):
    """Game A wins up to level 5 while game B, opened at level 2, wins once."""
    store = os.path.join(work, "two", "store.json")
    run(cli, store, "start\nstore-set Level int 2\npause\n")
    a, b = Game(cli, store), Game(cli, store)
    a.send("start"), b.send("start")
    a.state(), b.state()
    # A win writes the raised level under "Level"; the game's pause then saves.
    for level in (3, 4, 5):
        a.send(f"store-set Level int {level}", "wait 1", "pause", "resume")
    a.state()
    b.send("store-set Level int 3", "wait 1", "pause")
    b.state()
    a.quit(), b.quit()
    return run(cli, store, "start\nstate\n")[0]["level"]


def kills_after_a_win(cli, work, kills):
    found = 0
    tutorial = [line for line in open(os.path.join(ROOT, "assets/demo/first_level.script"))
                if line.split() and line.split()[0] == "tap"]
    for n in range(kills):
        store = os.path.join(work, f"kill{n}", "store.json")
        game = Game(cli, store)
        game.send("start", *[t.strip() for t in tutorial])
        state = game.state()
        assert state["level"] == 1, state
        time.sleep(1.0)
        game.kill()
        found += run(cli, store, "start\nstate\n")[0]["level"] == 1
    return found


def fresh_copy(base, folder, name):
    """A fresh copy of the store in `base` at `folder`; the path of its file `name`."""
    shutil.rmtree(folder, ignore_errors=True)
    shutil.copytree(base, folder)
    return os.path.join(folder, name)


def count(cases, name, tallied, worst):
    """One damaged store's values kept, taken from the backup and lost, under the case `name`."""
    kept, older, lost = tallied
    row = cases.setdefault(name, [0, 0, 0, 0, 0])
    row[0] += 1
    row[1] += kept
    row[2] += older
    row[3] += lost
    row[4] += worst


def key_damage(cli, work):
    base = os.path.join(work, "key")
    two_saves(cli, base)
    key = open(os.path.join(base, "store.json.key"), "rb").read()
    cases = {}

    def attempt(name, damage):
        path = fresh_copy(base, os.path.join(work, "k"), "store.json.key")
        damage(path)
        tallied = tally(cli, path[: -len(".key")])
        count(cases, name, tallied, tallied[2] == len(SAVED))

    def write(data):
        return lambda path: open(path, "wb").write(data)

    for at in range(len(key)):
        for bit, name in ((0x01, "a byte's low bit flipped"), (0x80, "a byte's top bit flipped")):
            flipped = bytearray(key)
            flipped[at] ^= bit
            attempt(name, write(bytes(flipped)))
        attempt("cut short", write(key[:at]))
    attempt("deleted", os.remove)
    attempt("a final newline", write(key + b"\n"))
    attempt("a final CRLF", write(key + b"\r\n"))
    attempt("spaces around", write(b"  " + key + b"  "))
    attempt("written in capitals", write(key.upper()))
    attempt("key and its backup deleted", lambda path: (os.remove(path), os.path.exists(
        path.replace(".key", ".backup.key")) and os.remove(path.replace(".key", ".backup.key"))))
    return cases


def values_damage(cli, work):
    base = os.path.join(work, "values")
    two_saves(cli, base)
    values = open(os.path.join(base, "store.json"), "rb").read()
    cases = {}

    def attempt(name, damage):
        path = fresh_copy(base, os.path.join(work, "v"), "store.json")
        damage(path)
        count(cases, name, tally(cli, path), read_values(cli, path).get("Level") is None)

    for at in range(len(values)):
        attempt("cut short", lambda path: open(path, "wb").write(values[:at]))
        flipped = bytearray(values)
        flipped[at] ^= 0x01
        attempt("a byte's low bit flipped", lambda path: open(path, "wb").write(bytes(flipped)))
    attempt("deleted", os.remove)
    # And what a save then makes of it: the loss final, or the value kept.
    final = [0, 0]
    for at in range(0, len(values), 7):
        path = fresh_copy(base, os.path.join(work, "v"), "store.json")
        open(path, "wb").write(values[:at])
        run(cli, path, "start\nstore-set Other int 2\npause\n")
        final[0] += 1
        final[1] += tally(cli, path)[2] > 0
    return cases, final


def saving_fails(cli, work):
    """What the player sees (the notice) when saving fails, and when it works again."""
    rows = []
    store = os.path.join(work, "fails", "store.json")
    run(cli, store, "start\nstore-set Level int 3\npause\n")
    lock = store + ".lock"
    if os.path.exists(lock):
        os.remove(lock)
    os.mkdir(lock)  # a folder where the lock file goes: every write fails, even for root
    game = Game(cli, store)
    game.send("start", "store-set Level int 4", "wait 1")
    rows.append(("the store cannot be written", game.state()["panels"].get("saveNotice")))
    os.rmdir(lock)
    game.send("store-set Rewind int 2", "wait 3")
    rows.append(("writing works again", game.state()["panels"].get("saveNotice")))
    game.quit()
    rows.append(("level found at the next start", run(cli, store, "start\nstate\n")[0]["level"]))
    # A folder no one may write in, not even root: /proc.
    game = Game(cli, "/proc/self/mimlet/store.json")
    game.send("start", "wait 1")
    rows.append(("a folder that cannot be written, first start", game.state()["panels"].get("saveNotice")))
    game.quit()
    return rows


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--cli", default=os.path.join(ROOT, "build/release/app/cli/mimlet-cli"))
    parser.add_argument("--kills", type=int, default=20)
    args = parser.parse_args()
    cli = os.path.abspath(args.cli)
    work = tempfile.mkdtemp(prefix="mimlet-faults-")
    try:
        print(f"# {cli}")
        print(f"two games on one store: A wins to 5, B opened at 2 wins once -> level {two_games(cli, work)} saved")
        print(f"killed 1 s after winning level 1: next start on level 2 in "
              f"{kills_after_a_win(cli, work, args.kills)} of {args.kills}")
        print(f"\nthe key damaged ({len(SAVED)} values saved, an older save as the backup)")
        print(f"{'case':34} {'runs':>5} {'kept':>6} {'older':>6} {'lost':>6} {'lost all':>9}")
        for name, (runs, kept, older, lost, all_lost) in key_damage(cli, work).items():
            print(f"{name:34} {runs:5} {kept:6} {older:6} {lost:6} {all_lost:9}")
        cases, final = values_damage(cli, work)
        print(f"\nthe values file damaged")
        print(f"{'case':34} {'runs':>5} {'kept':>6} {'older':>6} {'lost':>6} {'Level gone':>11}")
        for name, (runs, kept, older, lost, level_gone) in cases.items():
            print(f"{name:34} {runs:5} {kept:6} {older:6} {lost:6} {level_gone:11}")
        print(f"cut short, then saved once: some value gone for good in {final[1]} of {final[0]}")
        print("\nsaving fails (what the state says of the notice; None: there is none)")
        for name, seen in saving_fails(cli, work):
            print(f"  {name}: {seen}")
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
