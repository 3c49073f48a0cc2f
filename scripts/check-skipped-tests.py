#!/usr/bin/env python3
"""Fails a test run in which a test did not run.

Reads the JUnit file of a ctest run (ctest --output-junit) and lists every
test that ctest did not run or that GoogleTest skipped. Such a run fails:
what a test needs, scripts/install-deps.sh installs, so a green run means
every test ran. With --sanitizer, a skip whose message begins with
"Skipped under a sanitizer: " (DOTWEN_SKIP_UNDER_SANITIZER in
tests/support/SkippedTests.h) is allowed: a sanitizer build cannot run such
a test, and the ordinary build runs it.

Usage: check-skipped-tests.py [--sanitizer] JUNIT.xml
"""

import re
import sys
import xml.etree.ElementTree as ElementTree

SANITIZER_SKIP = "Skipped under a sanitizer: "
# GoogleTest's report of one skipped test: where, "Skipped", the message, and
# the test's line.
SKIP = re.compile(r"^[^\n]*: Skipped\n(.*?)\n?\[  SKIPPED \] (\S+) \(", re.S | re.M)


def main(arguments):
    sanitizer = "--sanitizer" in arguments
    files = [a for a in arguments if not a.startswith("--")]
    if len(files) != 1:
        sys.stderr.write(__doc__)
        return 2
    try:
        root = ElementTree.parse(files[0]).getroot()
    except (OSError, ElementTree.ParseError) as error:
        sys.stderr.write("check-skipped-tests: cannot read %s: %s\n" % (files[0], error))
        return 2
    problems = []
    for case in root.iter("testcase"):
        status = case.get("status", "")
        skipped = case.find("skipped")
        if status == "run" and skipped is None:
            continue
        if status == "fail":
            continue  # ctest has failed the run already
        output = case.findtext("system-out") or ""
        skips = SKIP.findall(output)
        if not skips:
            message = skipped.get("message", "") if skipped is not None else status
            problems.append("%s did not run (%s)" % (case.get("name"), message))
            continue
        for message, test in skips:
            if sanitizer and message.startswith(SANITIZER_SKIP):
                continue
            problems.append("%s was skipped: %s" % (test, message.strip()))
    if problems:
        sys.stderr.write("Tests that did not run (scripts/install-deps.sh installs what tests need):\n")
        for problem in problems:
            sys.stderr.write("  %s\n" % problem)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
