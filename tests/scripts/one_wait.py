#!/usr/bin/env python3
"""Names the places where C++ test code waits by a way of its own instead of tests/support/'s
waitUntil or runUntil, which look until a condition holds, with no limit of their own.

    tests/scripts/one_wait.py [ROOT]    every .cpp and .h file below ROOT/tests (default: this
                                        tree), tests/support/ and tests/fixtures/ left out;
                                        fails, naming file, line and reason, if any waits so,
                                        and when it finds no file to look at

A wait by a way of its own is
  - a pause for a time (sleep_for, sleep_until, usleep, nanosleep, sleep, QThread::sleep, msleep
    or usleep, QTest::qWait, a condition variable's wait_for or wait_until) in a loop that does
    nothing but look at a condition and pause: the loop polls (with a limit of its own, when it
    counts its rounds);
  - such a pause outside a loop: it waits a time in the hope that the event has come by then;
  - Qt's event loop run in a loop that does nothing but look at a condition and run it (a loop
    that only counts its rounds lets events run, as a single call does, and is no wait);
  - QTest::qWaitFor, which ends at a limit of its own.
A loop that does work of its own beside its pause (a simulated receiver writing a sentence every
50 ms) paces that work and is no wait."""

import re
import sys
from pathlib import Path

ROOT = Path(__file__).resolve().parents[2]

TIME_PAUSE = re.compile(r"\b(?:sleep_for|sleep_until|usleep|nanosleep|msleep|qWait|wait_for|wait_until)\s*\("
                        r"|(?<![\w.])(?:::)?sleep\s*\(")
EVENT_PUMP = re.compile(r"\bprocessEvents\s*\(")
OWN_LIMIT = re.compile(r"\bqWaitFor\s*\(")
LOOK = re.compile(r"if\s*\(.*\)\s*\{?\s*(?:break|continue|return\b[^;]*)\s*;\s*\}?", re.S)
COUNT = re.compile(r"(?:\+\+|--)\s*\w+\s*;|\w+\s*(?:\+\+|--|[+-]=\s*\w+)\s*;")
COUNTED_HEADER = re.compile(r"(?:int|unsigned|std::size_t|size_t|auto)\s+(\w+)\s*=\s*\w+\s*;\s*\1\s*[<>]=?\s*\w+\s*;"
                            r"\s*(?:\+\+\1|\1\+\+|--\1|\1--)\s*")


def blank_comments_and_literals(text):
    """The text with comments, string and character literals blanked (newlines kept), so that a
    pause named in a comment or in a script a test writes is not taken for code."""
    out = []
    i, n = 0, len(text)
    while i < n:
        c = text[i]
        if text.startswith("//", i):
            end = text.find("\n", i)
            end = n if end < 0 else end
        elif text.startswith("/*", i):
            end = text.find("*/", i + 2)
            end = n if end < 0 else end + 2
        elif c == "R" and text.startswith('R"', i) and (i == 0 or not (text[i - 1].isalnum() or text[i - 1] == "_")):
            open_paren = text.find("(", i)
            closing = ")" + text[i + 2:open_paren] + '"'
            end = text.find(closing, open_paren)
            end = n if end < 0 else end + len(closing)
        elif c in "\"'":
            if c == "'" and i > 0 and text[i - 1].isalnum() and i + 1 < n and text[i + 1].isalnum():
                out.append(c)  # a digit separator
                i += 1
                continue
            end = i + 1
            while end < n and text[end] != c and text[end] != "\n":
                end += 2 if text[end] == "\\" else 1
            end = min(end + 1, n)
        else:
            out.append(c)
            i += 1
            continue
        out.append(re.sub(r"[^\n]", " ", text[i:end]))
        i = end
    return "".join(out)


def closing(text, start):
    """The index of the bracket that closes the one at `start`."""
    depth = 0
    for i in range(start, len(text)):
        if text[i] in "([{":
            depth += 1
        elif text[i] in ")]}":
            depth -= 1
            if depth == 0:
                return i
    return len(text) - 1


def statement_end(text, start):
    """The index just past the statement that starts at `start`: its `;` outside brackets, or the
    brace that closes its block when no `else` or `;` follows."""
    depth = 0
    i = start
    while i < len(text):
        c = text[i]
        if c in "([{":
            depth += 1
        elif c in ")]}":
            depth -= 1
            if depth == 0 and c == "}":
                rest = text[i + 1:].lstrip()
                if not rest.startswith(("else", ";", ",", ")")):
                    return i + 1
        elif c == ";" and depth == 0:
            return i + 1
        i += 1
    return len(text)


def statements(body):
    """The top-level statements of a block's inside."""
    found = []
    i = 0
    while i < len(body):
        if body[i].isspace() or body[i] == ";":
            i += 1
            continue
        end = statement_end(body, i)
        found.append(body[i:end].strip())
        i = end
    return found


class Scope:
    """A loop (its header and body) or a lambda's body, by its place in the text."""

    def __init__(self, kind, header, body_start, body_end):
        self.kind, self.header, self.body_start, self.body_end = kind, header, body_start, body_end

    def body(self, text):
        inside = text[self.body_start:self.body_end]
        return inside[1:-1] if inside.startswith("{") else inside


def scopes(text):
    found = []
    do_tails = set()
    for m in re.finditer(r"\bdo\s*\{", text):
        brace = m.end() - 1
        end = closing(text, brace)
        tail = re.compile(r"\s*(while)\s*\(").match(text, end + 1)
        if tail:
            do_tails.add(tail.start(1))
            header = text[tail.end():closing(text, tail.end() - 1)]
            found.append(Scope("loop", header, brace, end + 1))
    for m in re.finditer(r"\b(for|while)\s*\(", text):
        if m.start() in do_tails:
            continue
        paren = m.end() - 1
        header_end = closing(text, paren)
        header = text[paren + 1:header_end]
        body_start = header_end + 1
        while body_start < len(text) and text[body_start].isspace():
            body_start += 1
        if text.startswith(";", body_start):
            found.append(Scope("loop", header, body_start, body_start + 1))
        elif text.startswith("{", body_start):
            found.append(Scope("loop", header, body_start, closing(text, body_start) + 1))
        else:
            found.append(Scope("loop", header, body_start, statement_end(text, body_start)))
    for m in re.finditer(r"\]\s*(?:\([^()]*(?:\([^()]*\)[^()]*)*\)\s*)?(?:mutable\s*)?(?:->\s*[\w:<>]+\s*)?\{", text):
        brace = m.end() - 1
        found.append(Scope("lambda", "", brace, closing(text, brace) + 1))
    return found


def is_wait_loop(loop, text, pause_at):
    """Whether the loop does nothing but look at a condition and pause: every statement of its body
    other than the one holding the pause is a look (if ... break / return / continue) or a count."""
    body_start = loop.body_start + (1 if text.startswith("{", loop.body_start) else 0)
    offset = 0
    for statement in statements(loop.body(text)):
        at = text.index(statement, body_start + offset) if statement else body_start
        offset = at + len(statement) - body_start
        if at <= pause_at < at + len(statement):
            continue
        if not (LOOK.fullmatch(statement) or COUNT.fullmatch(statement)):
            return False
    return True


def waits(text):
    """(line, reason) of each wait of the C++ text by a way of its own."""
    code = blank_comments_and_literals(text)
    found = []
    all_scopes = scopes(code)

    def line_of(at):
        return code.count("\n", 0, at) + 1

    def innermost(at):
        around = [s for s in all_scopes if s.body_start <= at < s.body_end]
        return min(around, key=lambda s: s.body_end - s.body_start) if around else None

    for m in OWN_LIMIT.finditer(code):
        found.append((line_of(m.start()), "a wait with a limit of its own"))
    for m in TIME_PAUSE.finditer(code):
        scope = innermost(m.start())
        if scope is None or scope.kind != "loop":
            found.append((line_of(m.start()), "a pause for a time in the hope that the event has come"))
        elif is_wait_loop(scope, code, m.start()):
            found.append((line_of(m.start()), "a loop that looks at a condition and pauses"))
    for m in EVENT_PUMP.finditer(code):
        scope = innermost(m.start())
        if scope is None or scope.kind != "loop" or not is_wait_loop(scope, code, m.start()):
            continue
        counted = COUNTED_HEADER.fullmatch(scope.header.strip())
        only_pump = len(statements(scope.body(code))) <= 1
        if not (counted and only_pump):
            found.append((line_of(m.start()), "a loop that looks at a condition and runs the event loop"))
    return sorted(found)


def offences(root):
    """"path:line: reason" for each wait by a way of its own in the C++ test code below root, and
    the number of files looked at."""
    tests = Path(root) / "tests"
    found = []
    looked = 0
    for path in sorted(tests.rglob("*")):
        relative = path.relative_to(root)
        if path.suffix not in (".cpp", ".h") or relative.parts[1] in ("support", "fixtures"):
            continue
        looked += 1
        for line, reason in waits(path.read_text(encoding="utf-8", errors="replace")):
            found.append(f"{relative}:{line}: {reason}; wait with runUntil or waitUntil (tests/support/)")
    return found, looked


def main(argv):
    root = Path(argv[1]) if len(argv) > 1 else ROOT
    # A look at nothing would pass for anything.
    found, looked = offences(root)
    if looked == 0:
        print(f"one_wait: no .cpp or .h file of a test below {root / 'tests'}", file=sys.stderr)
        return 2
    for offence in found:
        print(offence)
    return 1 if found else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
