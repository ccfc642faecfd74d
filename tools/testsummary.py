#!/usr/bin/env python3
"""Closing lines of tools/test.sh: what each flavour's CTest run passed, failed and
did not run (with the reason the harness gave), then one line for all of them.

    testsummary.py BUILD_DIR PRESET...   (reads BUILD_DIR/logs/PRESET.xml, JUnit from CTest)
"""
import pathlib
import sys
import xml.etree.ElementTree as ET


def outcomes(xml_path):
    """Each test's outcome: "passed", "failed" or "notrun"."""
    found = {}
    for case in ET.parse(xml_path).getroot().iter("testcase"):
        status = case.get("status")
        if case.find("skipped") is not None or status in ("notrun", "disabled"):
            found[case.get("name")] = "notrun"
        elif case.find("failure") is not None or status == "fail":
            found[case.get("name")] = "failed"
        else:
            found[case.get("name")] = "passed"
    return found


def count(xml_path, rerun_path):
    """Counts of the first run, where a failed test that passed when run once
    more counts as passed; and the names of those."""
    first = outcomes(xml_path)
    again = outcomes(rerun_path) if rerun_path.is_file() else {}
    second_time = sorted(n for n, o in first.items() if o == "failed" and again.get(n) == "passed")
    final = {n: ("passed" if n in second_time else o) for n, o in first.items()}
    values = list(final.values())
    return values.count("passed"), values.count("failed"), values.count("notrun"), second_time


def main(build, presets):
    totals = [0, 0, 0]
    ok = True
    for preset in presets:
        xml_path = build / "logs" / f"{preset}.xml"
        if not xml_path.is_file():
            print(f"{preset}: no test results ({xml_path} is missing)")
            ok = False
            continue
        passed, failed, notrun, second_time = count(xml_path, build / "logs" / f"{preset}-rerun.xml")
        line = f"{preset}: {passed} passed, {failed} failed, {notrun} not run"
        if second_time:
            line += f" (passed only when run again: {', '.join(second_time)})"
        reason = build / preset / "wine" / "notrun.txt"
        if notrun and reason.is_file():
            line += f" ({reason.read_text().strip()})"
        print(line)
        totals = [t + n for t, n in zip(totals, (passed, failed, notrun))]
        ok = ok and failed == 0
    print(f"tests: {totals[0]} passed, {totals[1]} failed, {totals[2]} skipped")
    return 0 if ok else 1


if __name__ == "__main__":
    sys.exit(main(pathlib.Path(sys.argv[1]), sys.argv[2:]))
