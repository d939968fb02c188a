#!/usr/bin/env python3
"""Every message the program can write is in the list of message classes.

    check_message_list.py SRC LIST

The messages are the string literals handed to the message writers (and to
the few helpers that pass their first words on to them), and every literal
anywhere that opens with the word of an error or a warning (a message built
in a variable first; the classifier's own lists of starts are left out). LIST holds one line per message: its class (E error,
W warning, T trace or information), a blank, and the literal as written in
the source. The unit test K7MSG.ClassifiesEveryMessageOfTheList checks that
each line of LIST is classified as it says; this script checks that LIST
names exactly the messages the source holds, so a new message gets a class.
"""
import os
import re
import sys

WRITERS = r"K7MSGP?|K7MSG[RI]|debug_msg|fatal_open|refuse|write_message"
CALL = re.compile(r"\b(?:" + WRITERS + r")\s*\(\s*c\s*,\s*(?:[\w-]+\s*,\s*)?((?:\"(?:[^\"\\]|\\.)*\"\s*)+)")
LITERAL = re.compile(r"\"((?:[^\"\\]|\\.)*)\"")
ALARM = re.compile(r"\"(\s*(?:SYNTAX ERROR|ERROR|Error|WARNING|Warning|FATAL|Fatal)(?![_\w])(?:[^\"\\]|\\.)*)\"")


def messages(src):
    found = set()
    for root, _, files in os.walk(src):
        for name in files:
            if not name.endswith((".cpp", ".h")):
                continue
            with open(os.path.join(root, name)) as f:
                text = f.read()
            for m in CALL.finditer(text):
                found.add("".join(LITERAL.findall(m.group(1))))
            # (The classifier's own lists of line starts are no messages.)
            if name != "messages.cpp":
                found.update(ALARM.findall(text))
    return found


def main():
    src, listed = sys.argv[1], sys.argv[2]
    classes = {}
    with open(listed) as f:
        for n, line in enumerate(f, 1):
            line = line.rstrip("\n")
            if not line or line.startswith("#"):
                continue
            if line[:2] not in ("E ", "W ", "T ") or not (line[2] == '"' and line[-1] == '"'):
                sys.exit(f"{listed}:{n}: not 'E|W|T \"message\"': {line}")
            classes[line[3:-1]] = line[0]
    found = messages(src)
    missing = sorted(found - classes.keys())
    stale = sorted(classes.keys() - found)
    for m in missing:
        print(f'not classified (add a line "E|W|T \\"{m}\\"" to {listed})')
    for m in stale:
        print(f'listed but not in the source: "{m}"')
    sys.exit(1 if missing or stale else 0)


if __name__ == "__main__":
    main()
