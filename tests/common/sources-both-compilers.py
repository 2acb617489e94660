#!/usr/bin/env python3
"""Names a source that g++ compiles and clang does not.

The program and its tests are built with g++; the fuzz lane (scripts/fuzz) builds the program with
clang, which refuses some code g++ takes (a structured binding named in a lambda's capture list,
say) and takes some g++ refuses. The test build compiles everything with g++, so this check reads
its compile_commands.json and compiles every translation unit in it again with clang and
-fsyntax-only (no code is made): the unity batches and the moc files, of the program, its tools and
its tests alike, nothing left out. Only errors count: each compiler warns of its own things, and
the fuzz lane does not build with warnings as errors.

The command of each unit is g++'s own with the compiler replaced, its -o and -c dropped, the flags
only g++ knows dropped, and the shared precompiled header (made by g++, which clang cannot read)
replaced by the header it is made of.

A unit that passed is not compiled again while its command, the compiler and every file it reached
(clang's dependency list) are as they were; the record lives in the user's cache folder, so a run
on the same machine compiles again only what changed and a new machine compiles everything.

Usage: sources-both-compilers.py <unity build folder> <clang++> [jobs] [--part=K/N]
(the build must be built: the batches include the moc output of their sources; --part=K/N compiles
only the K-th of N shares of the units, so that N runs side by side check them all).
"""

import concurrent.futures
import hashlib
import json
import os
import re
import shlex
import shutil
import subprocess
import sys
import tempfile
import time

# Flags of the project's g++ commands that clang does not take or that only add warnings.
DROPPED = ('-Werror', '-Winvalid-pch', '-Wno-subobject-linkage')


def clang_command(command, compiler):
    """The unit's g++ command made clang's: a list of arguments without the source."""
    words = shlex.split(command)
    out = [compiler]
    i = 1
    while i < len(words):
        word = words[i]
        if word in ('-o', '-c'):
            i += 2
            continue
        if word == '-include' and i + 1 < len(words) and words[i + 1].endswith('cmake_pch.hxx'):
            # CMake's header of the shared precompiled header names the header it is made of.
            with open(words[i + 1], encoding='utf-8') as f:
                for header in re.findall(r'^#include "([^"]+)"', f.read(), re.M):
                    out += ['-include', header]
            i += 2
            continue
        if word not in DROPPED:
            out.append(word)
        i += 1
    return out + ['-w', '-fsyntax-only']


def digest_file(path):
    h = hashlib.sha256()
    try:
        with open(path, 'rb') as f:
            h.update(f.read())
    except OSError:
        return 'missing'
    return h.hexdigest()


def read_dependencies(path):
    """The files of a make rule as clang writes it with -MD -MF."""
    with open(path, encoding='utf-8', errors='replace') as f:
        text = f.read().replace('\\\n', ' ')
    _, _, files = text.partition(': ')
    # A space within a name is written "\ ".
    return [name.replace('\\ ', ' ') for name in re.split(r'(?<!\\)\s+', files.strip()) if name]


def main():
    arguments = [a for a in sys.argv[1:] if not a.startswith('--part=')]
    if len(arguments) < 2:
        print(__doc__)
        return 2
    part, parts = 1, 1
    for a in sys.argv[1:]:
        if a.startswith('--part='):
            part, parts = (int(n) for n in a[len('--part='):].split('/'))
            if not 1 <= part <= parts:
                print(f'--part={part}/{parts}: K must lie between 1 and N')
                return 2
    build = os.path.abspath(arguments[0])
    compiler = arguments[1]
    jobs = int(arguments[2]) if len(arguments) > 2 else os.cpu_count() or 2
    if not shutil.which(compiler):
        print(f'{compiler} is not installed (scripts/setup installs it): the sources are not checked with clang')
        return 1
    commands = os.path.join(build, 'compile_commands.json')
    if not os.path.exists(commands):
        print(f'no {commands}: configure the test build first')
        return 2
    with open(commands, encoding='utf-8') as f:
        entries = json.load(f)
    units = sorted((e for e in entries if e['file'].endswith(('.cxx', '.cpp', '.cc'))), key=lambda e: e['file'])
    if not units:
        print(f'no units in {commands}')
        return 2
    units = units[part - 1::parts]
    version = subprocess.run([compiler, '--version'], stdout=subprocess.PIPE, text=True).stdout
    cache = os.path.join(os.environ.get('XDG_CACHE_HOME') or os.path.expanduser('~/.cache'), 'vantrel',
                         'sources-clang')
    started = time.monotonic()

    def unit_key(command, unit):
        key = hashlib.sha256(version.encode())
        key.update('\0'.join(command).encode())
        key.update(unit['file'].encode())
        return key.hexdigest()

    def passed_before(record):
        # The record lists every file the unit reached with its digest when it passed.
        try:
            with open(record, encoding='utf-8') as f:
                lines = f.read().splitlines()
        except OSError:
            return False
        for line in lines:
            digest, _, path = line.partition(' ')
            if digest_file(path) != digest:
                return False
        return bool(lines)

    skipped = []

    def check(unit):
        if not os.path.exists(unit['file']):
            # The moc output of a target the build leaves out unless asked (EXCLUDE_FROM_ALL) is
            # made only when that target is built; it holds moc's code only, and the target's own
            # sources are in its batches, which exist from the configure and are checked.
            if unit['file'].endswith('_autogen/mocs_compilation.cpp'):
                skipped.append(unit['file'])
                return unit, None, False
            return unit, 'error: the unit is not made yet: build the test build first', True
        command = clang_command(unit['command'], compiler)
        record = os.path.join(cache, unit_key(command, unit))
        if passed_before(record):
            return unit, None, False
        with tempfile.TemporaryDirectory() as work:
            depfile = os.path.join(work, 'unit.d')
            result = subprocess.run(command + ['-MD', '-MF', depfile, unit['file']], cwd=unit['directory'],
                                    stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True, errors='replace')
            if result.returncode != 0:
                return unit, result.stdout, True
            files = read_dependencies(depfile)
        lines = [f'{digest_file(os.path.join(unit["directory"], p))} {os.path.join(unit["directory"], p)}'
                 for p in files]
        os.makedirs(cache, exist_ok=True)
        with open(record + '.tmp', 'w', encoding='utf-8') as f:
            f.write('\n'.join(lines) + '\n')
        os.replace(record + '.tmp', record)
        return unit, None, True

    failed = compiled = 0
    with concurrent.futures.ThreadPoolExecutor(max_workers=max(1, jobs)) as pool:
        for unit, output, fresh in pool.map(check, units):
            compiled += fresh
            if output is None:
                continue
            failed += 1
            errors = [line for line in output.splitlines() if 'error' in line][:8]
            print(f'{unit["file"]} does not compile with {compiler}:')
            print('\n'.join(errors or output.splitlines()[:8]))
    for name in skipped:
        print(f'{name} is not made by this build (its target is built only when asked for): not checked')
    print(f'{len(units)} units checked with {compiler}: {len(units) - compiled - len(skipped)} passed before as they '
          f'are, {compiled} compiled in {time.monotonic() - started:.1f} s on {jobs} jobs: {failed} failed')
    return 1 if failed else 0


if __name__ == '__main__':
    sys.exit(main())
