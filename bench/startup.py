#!/usr/bin/env python3
"""Start-up of the game beside a bare SDL2 + OpenGL program that opens the same window.

Both programs are timed the same way, by this script: from just before the process is spawned to
the moment its line "startup: first frame presented ..." arrives on its standard error stream. The
game writes that line once the first frame of the logo has been presented (Quorrin --startup-time
--quit-after-first-frame), the bare program (bench/Startup_Bare.cpp, target startup_bare) once its
one swap has returned; both then exit, and their exits are not timed. Runs alternate between the
two programs, after one untimed run of each that warms the file cache, and each setting gets its
own medians and the ratio game / bare:
  - under Xvfb, an X server this script starts on a free display (1280x1024x24) and stops;
  - with SDL's offscreen driver and no X server.

  bench/startup.py [--game build/release/app/Quorrin] [--bare build/release/bench/startup_bare]
                   [--runs 7] [--settings xvfb offscreen]

Use a Release build. A measurement, not a test: nothing here passes or fails on time.
"""
import argparse
import os
import statistics
import subprocess
import sys
import time

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
LINE_PREFIX = b"startup:"
RUN_TIMEOUT_S = 60.0


def start_xvfb():
    """An Xvfb on a display it picks itself; returns (process, display name)."""
    read_end, write_end = os.pipe()
    server = subprocess.Popen(
        ["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1280x1024x24", "-nolisten", "tcp"],
        pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(write_end)
    number = b""
    with os.fdopen(read_end, "rb") as pipe:
        while not number.endswith(b"\n"):
            chunk = pipe.read(1)
            if not chunk:
                server.kill()
                server.wait()
                sys.exit("Xvfb did not start")
            number += chunk
    return server, ":" + number.decode().strip()


def environment(setting, display):
    env = dict(os.environ)
    env.update(ALSOFT_DRIVERS="null", SDL_NO_SIGNAL_HANDLERS="1")
    if setting == "xvfb":
        env.update(SDL_VIDEODRIVER="x11", DISPLAY=display)
    else:
        env["SDL_VIDEODRIVER"] = "offscreen"
        env.pop("DISPLAY", None)
    return env


def time_run(command, env):
    """Milliseconds from spawn to the start-up line; the program is then left to exit."""
    start = time.monotonic()
    process = subprocess.Popen(command, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
                               cwd=os.path.dirname(command[0]))
    elapsed = None
    for line in process.stderr:
        if line.startswith(LINE_PREFIX):
            elapsed = (time.monotonic() - start) * 1000.0
            break
    process.stderr.close()
    try:
        status = process.wait(timeout=RUN_TIMEOUT_S)
    except subprocess.TimeoutExpired:
        process.kill()
        process.wait()
        sys.exit(f"{command[0]} did not exit")
    if elapsed is None or status != 0:
        sys.exit(f"{command[0]}: no start-up line (exit status {status})")
    return elapsed


def measure(setting, programs, runs, display):
    env = environment(setting, display)
    for command in programs.values():
        time_run(command, env)
    figures = {name: [] for name in programs}
    for i in range(runs):
        # Alternate which goes first, so neither always follows the other.
        order = list(programs) if i % 2 == 0 else list(reversed(programs))
        for name in order:
            figures[name].append(time_run(programs[name], env))
    bare = statistics.median(figures["bare"])
    game = statistics.median(figures["game"])
    print(f"{setting}:")
    for name in ("bare", "game"):
        runs_text = " ".join(f"{ms:.1f}" for ms in figures[name])
        print(f"  {name}: median {statistics.median(figures[name]):.1f} ms  ({runs_text})")
    print(f"  ratio game / bare: {game / bare:.2f}")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--game", default=os.path.join(ROOT, "build/release/app/Quorrin"))
    parser.add_argument("--bare", default=os.path.join(ROOT, "build/release/bench/startup_bare"))
    parser.add_argument("--runs", type=int, default=7)
    parser.add_argument("--settings", nargs="+", choices=("xvfb", "offscreen"), default=["xvfb", "offscreen"])
    args = parser.parse_args()
    if args.runs < 5:
        parser.error("--runs: at least 5")
    programs = {
        "bare": [os.path.abspath(args.bare)],
        "game": [os.path.abspath(args.game), "--startup-time", "--quit-after-first-frame"],
    }
    for command in programs.values():
        if not os.access(command[0], os.X_OK):
            sys.exit(f"no executable at {command[0]} (build the Release tree with -DTAVRIN_BENCH=ON: "
                     "ninja Quorrin startup_bare)")
    for setting in args.settings:
        server, display = (None, None)
        if setting == "xvfb":
            server, display = start_xvfb()
        try:
            measure(setting, programs, args.runs, display)
        finally:
            if server:
                server.terminate()
                server.wait()


if __name__ == "__main__":
    main()
