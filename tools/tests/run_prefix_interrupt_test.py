#!/usr/bin/env python3
"""Ctrl+C on tools/run.sh while its Wine prefix is made, with the real Wine and
Xvfb: at each step of the making (Wine's system programs start one after the
other, each in a session of its own), the run must end and leave nothing of
itself. And a prefix whose servers were killed before their clients, as a run
cut short may leave it, must be cleared by the next run.

The packages and the build are stand-ins (the build lasts until Ctrl+C), so
the prefix's making is all that runs. KEEP=1 keeps the scratch folder.
"""
import os
import shutil
import signal
import subprocess
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import run_interrupt_test as runtest  # noqa: E402

WINEDIR = "/usr/lib/wine"

SETUP = "#!/usr/bin/env bash\n"

# Configuring writes the harness's files; the build lasts until it is ended.
CMAKE = r'''#!/usr/bin/env bash
[[ "$1" == --preset ]] && { mkdir -p build/x64/wine/{overrides,setup.d,standins}; exit 0; }
touch "$STUB/at-build"
exec sleep 600
'''

# Each a program of the making that, once it runs, runs until the prefix's
# server ends: the moment is met however late the test looks.
MOMENTS = ["Xvfb", "wineboot.exe", "services.exe", "winedevice.exe", "plugplay.exe"]


def scratch_tree(work):
    """A tree with this one's run.sh and harness, the real Wine, a stand-in build."""
    top = os.path.join(work, "top")
    stub = os.path.join(work, "stub")
    bindir = os.path.join(stub, "bin")
    for d in (os.path.join(top, "tools"), bindir):
        os.makedirs(d)
    for name in ("run.sh", "wine-harness"):
        shutil.copy(os.path.join(runtest.TOOLS, name), os.path.join(top, "tools"))
    runtest.write(os.path.join(top, "tools", "setup.sh"), SETUP)
    runtest.write(os.path.join(bindir, "cmake"), CMAKE)
    env = dict(os.environ, STUB=stub, RUN_TEST_MARK=work, PATH=bindir + ":" + os.environ["PATH"])
    for name in ("DISPLAY", "RIMO_WINE_DIR", "WINEPREFIX"):
        env.pop(name, None)
    return top, stub, env


def programs(mark):
    """pid -> program name of every process of the run."""
    found = {}
    for pid in runtest.run_processes(mark):
        try:
            with open(f"/proc/{pid}/comm") as f:
                found[pid] = f.read().strip()
        except OSError:
            pass
    return found


def running(mark, name):
    return name in programs(mark).values()


def interrupt_at(name):
    """Ctrl+C once `name` of the prefix's making runs; True when nothing stayed."""
    work = tempfile.mkdtemp()
    mark = ("RUN_TEST_MARK=" + work).encode()
    run = None
    try:
        top, stub, env = scratch_tree(work)
        run = runtest.Run(top, env, os.path.join(work, "out"))
        title = f"Ctrl+C while the prefix is made, {name} running"
        if not runtest.wait_for(lambda: running(mark, name), 120):
            print(f"FAILED: {title}: it never ran\n{run.output.decode(errors='replace')}")
            run.kill()
            return False
        run.ctrl_c()
        fifo = os.path.join(top, "build", "x64", "demo", "termsim.in")
        return runtest.check_stop(title, run, work, mark, fifo, 120, False, None)
    finally:
        cleanup(work, mark)


def leave_strays(top, env, mark):
    """A prefix's making ended as an earlier stop ended it: its process group,
    then its servers by pid, before the server ended its clients. Returns the
    Wine programs that stayed (what the next run must end)."""
    root = os.path.join(top, "build", "x64", "demo")
    os.makedirs(root)
    making = subprocess.Popen(["tools/wine-harness", "prepare", root], cwd=top, env=env,
                              stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, start_new_session=True)
    if not runtest.wait_for(lambda: running(mark, "winedevice.exe"), 120):
        return {}
    os.killpg(making.pid, signal.SIGTERM)
    making.wait()
    servers = []
    for name in ("wineserver.pid", "xvfb.pid"):
        with open(os.path.join(root, "fresh", name)) as f:
            servers.append(int(f.read()))
            os.kill(servers[-1], signal.SIGTERM)
    runtest.wait_for(lambda: not any(pid in programs(mark) for pid in servers), 30)
    return {pid: p for pid, p in programs(mark).items() if p.endswith(".exe")}


def next_run_clears():
    work = tempfile.mkdtemp()
    mark = ("RUN_TEST_MARK=" + work).encode()
    title = "the next run ends what a stop cut short left of its prefix"
    try:
        top, stub, env = scratch_tree(work)
        strays = leave_strays(top, env, mark)
        if not strays:
            print(f"FAILED: {title}: the earlier stop left nothing to clear (it should leave Wine's programs)")
            return False
        run = runtest.Run(top, env, os.path.join(work, "out"))
        # The run's own making of the prefix clears them, before anything else of it.
        cleared = runtest.wait_for(lambda: not any(pid in programs(mark) for pid in strays), 120)
        run.ctrl_c()
        fifo = os.path.join(top, "build", "x64", "demo", "termsim.in")
        if not cleared:
            left = {pid: p for pid, p in programs(mark).items() if pid in strays}
            print(f"FAILED: {title}: still running while the next run made its prefix: {left}")
            runtest.wait_for(run.ended, 120)
            return False
        return runtest.check_stop(title, run, work, mark, fifo, 120, False, None)
    finally:
        cleanup(work, mark)


def cleanup(work, mark):
    for pid in runtest.run_processes(mark):
        os.kill(pid, signal.SIGKILL)  # only what this test started
    if os.environ.get("KEEP"):
        print(f"kept: {work}")
    else:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    if not os.access(os.path.join(WINEDIR, "wine64"), os.X_OK) or not shutil.which("Xvfb"):
        print("skipped: no wine64 or Xvfb on this machine (tools/setup.sh installs them)")
        sys.exit(77)
    ok = True
    for moment in MOMENTS:
        ok &= interrupt_at(moment)
    ok &= next_run_clears()
    sys.exit(0 if ok else 1)
