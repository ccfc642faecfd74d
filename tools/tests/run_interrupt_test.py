#!/usr/bin/env python3
"""Ctrl+C on tools/run.sh, typed on a pseudo-terminal as a user does, at each
moment of a run: the packages, the build (the prefix made beside it), the
harness's start and RIMO running. Each time the run must end within a bound,
print "run: stopped", leave none of its processes and remove the simulator's
pipe; once RIMO ran, the stop must have closed RIMO through the painter.

By default the run is a copy of run.sh in a scratch tree whose programs are
stand-ins (packages, cmake, Xvfb, Wine), the real wine-harness between them.
With --real it is this tree's own run.sh, its real build and Wine: minutes.
KEEP=1 keeps the scratch folder for a look after a failure.
"""
import os
import pty
import shutil
import signal
import subprocess
import sys
import tempfile
import time

TOOLS = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
TOP = os.path.dirname(TOOLS)

# Wine's programs install their own SIGINT handler, whatever a shell gave them:
# they end on the terminal's Ctrl+C as the real simulator does.
WINE64 = r'''#!/usr/bin/env python3
import os, signal, sys, time
stub = os.environ["STUB"]
def note(name, text=""):
    with open(os.path.join(stub, name), "a") as f:
        f.write(text + "\n")
note("pids", str(os.getpid()))
signal.signal(signal.SIGINT, lambda *_: sys.exit(0))
args = sys.argv[1:]
program = os.path.basename(args[0].replace("\\", "/")) if args else ""
if program == "wineboot.exe":
    time.sleep(float(os.environ.get("STUB_WINEBOOT", "0")))
    open(os.path.join(os.environ["WINEPREFIX"], "system.reg"), "w").close()
elif program == "hold.exe":          # the harness's start runs it (setup.d)
    note("at-start")
    time.sleep(float(os.environ.get("STUB_START", "0")))
elif program == "termsim.exe":
    print("device 0: \\\\?\\hid#vid_0001&pid_0002#1", flush=True)
    for line in sys.stdin:
        words = line.split(None, 2)
        if words[:1] == ["quit"]:
            break
        if words[:1] == ["pictures"]:
            folder = words[2].strip()[2:].replace("\\", "/")
            for name in ("leds.png", "screen.png", "pair.png"):
                with open(os.path.join(folder, name), "w") as f:
                    f.write(str(time.time()))
    note("termsim-quit")
elif program == "RIMO.exe":
    note("rimo.pid", str(os.getpid()))
    # RIMO's window comes some time into its start: with STUB_LATE_WINDOW only
    # after a close was asked and found none, so that a stop asking once fails.
    while os.environ.get("STUB_LATE_WINDOW") and not os.path.exists(os.path.join(stub, "asked")):
        time.sleep(0.05)
    note("rimo.window")
    while True:
        time.sleep(1)
elif program == "rimodemo.exe" and args[1:] == ["stop"]:
    # As the real one: a close only where RIMO has its window, else 1.
    if not os.path.exists(os.path.join(stub, "rimo.window")):
        note("asked")
        sys.exit(1)
    pid = open(os.path.join(stub, "rimo.pid")).read().split()[0]
    os.kill(int(pid), signal.SIGTERM)
    note("closed")
elif program == "rimodemo.exe":
    while True:
        time.sleep(1)
'''

WINESERVER = r'''#!/usr/bin/env bash
echo $$ >>"$STUB/pids"
pidfile="$WINEPREFIX/server.pid"
if [[ "${1:-}" == -k ]]; then kill "$(cat "$pidfile")" 2>/dev/null; exit 0; fi
echo $$ >"$pidfile"
while :; do sleep 0.2; done
'''

XVFB = r'''#!/usr/bin/env bash
echo $$ >>"$STUB/pids"
echo 99 >&3
while :; do sleep 0.2; done
'''

# A step that lasts until it is ended: its marker says it is under way.
HOLD = r'''#!/usr/bin/env bash
echo $$ >>"$STUB/pids"
touch "$STUB/at-$1"
sleep "${2:-0}" & echo $! >>"$STUB/pids"
wait
'''

SETUP = r'''#!/usr/bin/env bash
"$STUB/hold" setup "${STUB_SETUP:-0}"
'''

# The build: configuring writes the harness's files; building makes the programs.
CMAKE = r'''#!/usr/bin/env bash
[[ "$1" == --preset ]] && { mkdir -p build/x64/wine/{overrides,setup.d,standins}; echo hold.exe >build/x64/wine/setup.d/hold.cmd; exit 0; }
"$STUB/hold" build "${STUB_BUILD:-0}"
mkdir -p build/x64/bin
for p in RIMO.exe IrelRimoCom.dll termsim.exe rimodemo.exe; do : >"build/x64/bin/$p"; done
'''


def write(path, text):
    with open(path, "w") as f:
        f.write(text)
    os.chmod(path, 0o755)


def scratch_tree(work):
    """A tree whose run.sh is this one's and whose programs are stand-ins."""
    top = os.path.join(work, "top")
    stub = os.path.join(work, "stub")
    wine = os.path.join(stub, "wine")
    bindir = os.path.join(stub, "bin")
    for d in (os.path.join(top, "tools"), wine, bindir):
        os.makedirs(d)
    shutil.copy(os.path.join(TOOLS, "run.sh"), os.path.join(top, "tools"))
    shutil.copy(os.path.join(TOOLS, "wine-harness"), os.path.join(top, "tools"))
    write(os.path.join(top, "tools", "setup.sh"), SETUP)
    write(os.path.join(wine, "wine64"), WINE64)
    write(os.path.join(wine, "wineserver64"), WINESERVER)
    write(os.path.join(bindir, "Xvfb"), XVFB)
    write(os.path.join(bindir, "cmake"), CMAKE)
    write(os.path.join(stub, "hold"), HOLD)
    env = dict(os.environ, STUB=stub, RIMO_WINE_DIR=wine, PATH=bindir + ":" + os.environ["PATH"])
    env.pop("DISPLAY", None)
    return top, stub, env


def alive(pid, mark):
    """True while pid runs (a zombie runs nothing) a program of this run."""
    try:
        with open(f"/proc/{pid}/stat") as f:
            if f.read().rsplit(")", 1)[1].split()[0] == "Z":
                return False
        with open(f"/proc/{pid}/environ", "rb") as f:
            return mark in f.read()
    except OSError:
        return False


def run_processes(mark):
    """Every process whose environment carries this run's mark."""
    found = []
    for entry in os.listdir("/proc"):
        if entry.isdigit() and int(entry) != os.getpid() and alive(int(entry), mark):
            found.append(int(entry))
    return found


def wait_for(predicate, seconds):
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        if predicate():
            return True
        time.sleep(0.05)
    return predicate()


class Run:
    """run.sh on a pseudo-terminal of its own, as a shell starts it: its own
    session with the terminal as its controlling one, SIGPIPE at its default."""

    def __init__(self, top, env, out):
        self.output = b""
        self.pid, self.fd = pty.fork()
        if self.pid == 0:
            signal.signal(signal.SIGPIPE, signal.SIG_DFL)
            signal.signal(signal.SIGINT, signal.SIG_DFL)
            os.chdir(top)
            os.execve("/bin/bash", ["bash", "tools/run.sh", "--out", out], env)
        self.status = None

    def read(self):
        import select
        while select.select([self.fd], [], [], 0)[0]:
            try:
                data = os.read(self.fd, 4096)
            except OSError:
                return
            if not data:
                return
            self.output += data

    def says(self, text):
        self.read()
        return text.encode() in self.output

    def ended(self):
        self.read()
        if self.status is None:
            pid, status = os.waitpid(self.pid, os.WNOHANG)
            if pid:
                self.status = status
        return self.status is not None

    def ctrl_c(self):
        os.write(self.fd, b"\x03")  # the line discipline signals the foreground group

    def kill(self):
        if self.status is None:
            os.killpg(self.pid, signal.SIGKILL)
            os.waitpid(self.pid, 0)


def check_stop(name, run, work, mark, fifo, bound, expect_closed, stub):
    failures = []
    if not wait_for(run.ended, bound):
        failures.append(f"the run did not end within {bound} s of Ctrl+C")
        run.kill()
    text = run.output.decode(errors="replace")
    if "run: stopped" not in text:
        failures.append("it did not say 'run: stopped'")
    # The stop waits for what it ends; a moment for the kernel to reap the rest.
    wait_for(lambda: not run_processes(mark), 5)
    left = run_processes(mark)
    if left:
        names = [open(f"/proc/{p}/cmdline", "rb").read().replace(b"\0", b" ").decode(errors="replace")[:100]
                 for p in left if os.path.exists(f"/proc/{p}/cmdline")]
        failures.append(f"processes of the run still run: {names}")
    if os.path.exists(fifo):
        failures.append(f"the pipe {fifo} stayed")
    if expect_closed and stub and not os.path.exists(os.path.join(stub, "closed")):
        failures.append("RIMO was not closed through the painter")
    for f in failures:
        print(f"FAILED: {name}: {f}")
    if failures:
        print("----- its output\n" + text + "\n-----")
    else:
        print(f"ok: {name}")
    return not failures


# moment, the marker it waits for (a file of the stubs or a line of the run), what the stubs hold
MOMENTS = [
    ("Ctrl+C while the packages are set up", "at-setup", {"STUB_SETUP": "60"}),
    ("Ctrl+C during the build, the prefix being made beside it", "at-build",
     {"STUB_BUILD": "60", "STUB_WINEBOOT": "60"}),
    ("Ctrl+C while the harness starts", "at-start", {"STUB_START": "2"}),
    # The earliest moment after RIMO's start, before RIMO has its window.
    ("Ctrl+C as RIMO starts", "line:run: Ctrl+C stops", {"STUB_LATE_WINDOW": "1"}),
    ("Ctrl+C while RIMO runs", "rimo.window", {}),
]


def moment_reached(run, stub, marker):
    if marker.startswith("line:"):
        return run.says(marker[5:])
    if marker == "rimo.window":
        # Once a pair of pictures was written the pictures loop writes to the pipe.
        return os.path.exists(os.path.join(stub, marker)) and os.path.exists(os.path.join(stub, "..", "out", "pair.png"))
    return os.path.exists(os.path.join(stub, marker))


def stand_in_moments():
    ok = True
    for name, marker, hold in MOMENTS:
        work = tempfile.mkdtemp()
        try:
            top, stub, env = scratch_tree(work)
            mark = ("RUN_TEST_MARK=" + work).encode()
            env.update(hold, RUN_TEST_MARK=work)
            out = os.path.join(work, "out")
            run = Run(top, env, out)
            if not wait_for(lambda: moment_reached(run, stub, marker), 60):
                print(f"FAILED: {name}: the moment never came\n{run.output.decode(errors='replace')}")
                run.kill()
                ok = False
                continue
            run.ctrl_c()
            fifo = os.path.join(top, "build", "x64", "demo", "termsim.in")
            rimo_ran = marker.startswith("line:") or marker == "rimo.window"
            ok &= check_stop(name, run, work, mark, fifo, 30, rimo_ran, stub)
        finally:
            for pid in run_processes(("RUN_TEST_MARK=" + work).encode()):
                os.kill(pid, signal.SIGKILL)  # only what this test's run started
            if not os.environ.get("KEEP"):
                shutil.rmtree(work, ignore_errors=True)
            else:
                print(f"kept: {work}")
    return ok


def real_moments():
    """This tree's run.sh, for real: Ctrl+C during the build (a source file
    touched, so that there is one) and while RIMO runs. Prints the times."""
    ok = True
    out = os.path.join(TOP, "build", "run-interrupt-test")
    fifo = os.path.join(TOP, "build", "x64", "demo", "termsim.in")
    for name, wait_text in [("real run: Ctrl+C during the build", "Building CXX"),
                            ("real run: Ctrl+C while RIMO runs", "run: Ctrl+C stops")]:
        mark = "RUN_TEST_MARK=real-" + str(os.getpid()) + "-" + str(len(name))
        env = dict(os.environ, RUN_TEST_MARK=mark.split("=", 1)[1])
        env.pop("DISPLAY", None)
        if "build" in name:
            os.utime(os.path.join(TOP, "standins", "terminal", "termsim_main.cpp"))
        shutil.rmtree(out, ignore_errors=True)
        begun = time.monotonic()
        run = Run(TOP, env, out)
        if not wait_for(lambda: run.says(wait_text) and (
                "build" in name or os.path.exists(os.path.join(out, "pair.png"))), 900):
            print(f"FAILED: {name}: the moment never came\n{run.output.decode(errors='replace')}")
            run.kill()
            ok = False
            continue
        reached = time.monotonic()
        run.ctrl_c()
        ok &= check_stop(name, run, None, mark.encode(), fifo, 120, False, None)
        print(f"  moment reached after {reached - begun:.1f} s, stopped {time.monotonic() - reached:.1f} s after Ctrl+C")
    return ok


if __name__ == "__main__":
    sys.exit(0 if (real_moments() if "--real" in sys.argv else stand_in_moments()) else 1)
