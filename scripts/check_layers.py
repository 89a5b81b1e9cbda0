#!/usr/bin/env python3
"""Checks that no unit of a program's core includes a unit of a higher layer.

Each core (a folder named core/ with a CMakeLists.txt, one level below the source root) lists
its role folders, lowest layer first, in the opening comment of its CMakeLists.txt, one role a
line as "#   role/   what it holds". Every #include of a unit directly in a role folder is
resolved as the compiler does: "..." beside the unit first, then from the core folder, which is
on the include path; <...> from the core folder only. One that lands in a role folder of the
same core must name a role at or below the unit's own. A core whose opening comment lists no
roles is reported and passed over.

Usage: check_layers.py SOURCE_ROOT      exit 1 on an upward include or a role list that
                                        disagrees with the core's core_roles
       check_layers.py --self-test      checks the checker on a small tree of its own
"""

import os
import re
import sys
import tempfile

ROLE_LINE = re.compile(r"#\s+([A-Za-z_]\w*)/\s")
ROLES_SET = re.compile(r"set\(\s*core_roles\s+([^)]*)\)")
INCLUDE = re.compile(r'^\s*#\s*include\s*(?:"([^"]+)"|<([^>]+)>)')
UNIT_SUFFIXES = (".h", ".hpp", ".cpp", ".inc")


def declared_roles(cmake_text):
    """The roles of the opening comment in order, and those of set(core_roles ...) or None."""
    roles = []
    for line in cmake_text.splitlines():
        if not line.startswith("#"):
            break
        match = ROLE_LINE.match(line)
        if match:
            roles.append(match.group(1))
    listed = ROLES_SET.search(cmake_text)
    return roles, listed.group(1).split() if listed else None


def check_core(core_dir, root):
    """Problems of one core as text lines, and the number of units checked."""
    with open(os.path.join(core_dir, "CMakeLists.txt"), encoding="utf-8") as f:
        roles, built = declared_roles(f.read())
    name = os.path.relpath(core_dir, root)
    if not roles:
        print(f"{name}: no roles in the opening comment, not checked")
        return [], 0
    problems = []
    if built is not None and built != roles:
        problems.append(f"{name}/CMakeLists.txt: the opening comment lists {' '.join(roles)} "
                        f"but core_roles is {' '.join(built)}")
    rank = {role: i for i, role in enumerate(roles)}
    units = 0
    for role in roles:
        role_dir = os.path.join(core_dir, role)
        if not os.path.isdir(role_dir):
            problems.append(f"{name}: role folder {role}/ does not exist")
            continue
        for entry in sorted(os.listdir(role_dir)):
            unit = os.path.join(role_dir, entry)
            if not entry.endswith(UNIT_SUFFIXES) or not os.path.isfile(unit):
                continue
            units += 1
            with open(unit, encoding="utf-8", errors="replace") as f:
                lines = f.readlines()
            for number, line in enumerate(lines, 1):
                match = INCLUDE.match(line)
                if not match:
                    continue
                quoted, angled = match.groups()
                included = quoted or angled
                bases = (role_dir, core_dir) if quoted else (core_dir,)
                target = next((os.path.normpath(os.path.join(base, included))
                               for base in bases
                               if os.path.isfile(os.path.join(base, included))), None)
                if target is None:
                    continue  # a unit outside the core (shared, Qt, the standard library)
                where = os.path.relpath(target, core_dir).split(os.sep)
                if len(where) < 2 or where[0] not in rank:
                    continue
                if rank[where[0]] > rank[role]:
                    spelled = f'"{included}"' if quoted else f"<{included}>"
                    problems.append(f"{os.path.relpath(unit, root)}:{number}: includes "
                                    f"{spelled} of role {where[0]}/, above {role}/")
    return problems, units


def check_tree(root):
    """Problems of every core under root, and the number of units checked."""
    problems, units = [], 0
    for program in sorted(os.listdir(root)):
        core_dir = os.path.join(root, program, "core")
        if os.path.isfile(os.path.join(core_dir, "CMakeLists.txt")):
            found, checked = check_core(core_dir, root)
            problems += found
            units += checked
    return problems, units


def self_test():
    """A core of two roles: the lower including the higher must fail, the reverse pass."""
    def write(root, path, text):
        path = os.path.join(root, path)
        os.makedirs(os.path.dirname(path), exist_ok=True)
        with open(path, "w", encoding="utf-8") as f:
            f.write(text)

    cmake = "# A core.\n#   low/    first\n#           more of it\n#   high/   then\nset(core_roles low high)\n"
    cases = [
        ("an upward include with its folder", {"low/a.cpp": '#include "high/b.h"\n'}, 1),
        ("an upward include beside the core", {"low/a.h": '  #  include "../high/b.h"\n'}, 1),
        ("an upward include in angle brackets", {"low/a.cpp": '#include <high/b.h>\n'}, 1),
        ("a downward include in angle brackets", {"high/c.cpp": '#include <low/a.h>\n'}, 0),
        ("a downward include", {"high/c.cpp": '#include "low/a.h"\n#include "b.h"\n'}, 0),
        ("an include outside the core", {"low/a.cpp": '#include "Shared.h"\n#include <x.h>\n'}, 0),
        ("roles that disagree with the build",
         {"CMakeLists.txt": cmake.replace("set(core_roles low high)", "set(core_roles high low)")}, 1),
    ]
    failed = False
    for what, files, expected in cases:
        with tempfile.TemporaryDirectory() as root:
            write(root, "prog/core/CMakeLists.txt", cmake)
            write(root, "prog/core/low/a.h", "#pragma once\n")
            write(root, "prog/core/high/b.h", '#pragma once\n#include "low/a.h"\n')
            for path, text in files.items():
                write(root, os.path.join("prog/core", path), text)
            problems, units = check_tree(root)
        if len(problems) != expected or units < 2:
            print(f"self-test: {what}: {len(problems)} problems, {expected} expected: {problems}")
            failed = True
    print("self-test failed" if failed else f"self-test: {len(cases)} cases passed")
    return 1 if failed else 0


def main(argv):
    if argv[1:] == ["--self-test"]:
        return self_test()
    if len(argv) != 2:
        print(__doc__)
        return 2
    problems, units = check_tree(argv[1])
    for problem in problems:
        print(problem)
    print(f"{units} units checked, {len(problems)} problems")
    return 1 if problems or units == 0 else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
