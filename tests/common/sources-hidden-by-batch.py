#!/usr/bin/env python3
"""Names a source of the program that compiles only inside its unity batch.

A unity batch (cmake/README.md) compiles the files of a library one after the other in one
translation unit, so a file sees whatever the files before it included; the builds that compile
file by file (scripts/run, scripts/fuzz build) then stop at a file that forgot an include.
Compiling every file alone finds it but reads every file's headers again: far too slow for CI
(tests/common/sources-compile-alone.sh does it, by hand). This check compiles only the files a
batch may hide something from:

1. The includes of every file are followed (with the include folders of its batch's command;
   conditions are not evaluated, so a file counts as reaching every header it could).
2. The headers the files before it in its batch reach, and it does not reach itself (nor through
   the shared precompiled header), are what the batch lends a file. The names they define at file
   or namespace level (classes, structs, unions, enums, aliases, macros; functions of the
   project's headers) are looked up among the names the file uses: those the file and its own
   header write, and the classes of the pointers and references it follows (name->, name()->,
   name.) out of a function or variable that it or a project header it reaches declares; so a
   class it uses only through overview->GfoTreeView()->header() counts, GfoTreeView being declared
   QTreeWidget* GfoTreeView(). A forward declaration (class QTreeWidget;) is no definition.
3. A file that uses a lent name and reaches no definition of it itself is compiled with its batch's
   command and -fsyntax-only, in a batch of such files made so that none is lent a name it uses
   from the files before it there: it compiles there only as it compiles alone. A batch that fails
   is compiled file by file to name the file.

What it does not see: a name it takes for no definition (a member of a namespace opened by a
using-directive of a file before, a function of a Qt or system header), and a class used through a
pointer whose name it cannot tie to a declaration. The test build's batches of tests are left out
(only the unity build compiles them) unless --tests is given.

Usage: sources-hidden-by-batch.py <unity build folder> [jobs] [--tests] [--list] [--part=K/N]
(the build must be built: the batches include the moc output of their sources; --list names the
files it would compile and the names their batch lends them, and the batches, without compiling;
--part=K/N compiles only the K-th of N shares of the batches, so that N runs side by side check
them all, each within its share of the time).
"""

import concurrent.futures
import hashlib
import json
import os
import re
import shlex
import subprocess
import sys
import tempfile
import time

INCLUDE = re.compile(r'^[ \t]*#[ \t]*include[ \t]*([<"])([^>"]+)[>"]', re.M)
# Comments and literals, dropped before names are read (a name in a comment is no use).
NOISE = re.compile(r'//[^\n]*|/\*.*?\*/|"(?:\\.|[^"\\\n])*"|\'(?:\\.|[^\'\\\n])*\'', re.S)
RAW_STRING = re.compile(r'R"([^(\s]{0,16})\((.*?)\)\1"', re.S)
USE = re.compile(r'(?<![\w.>:])(?<!#include <)([A-Za-z_]\w*)')
# Definitions at file or namespace level: they start at the line's start (members are indented).
DEFINITIONS = [
    # class Q_WIDGETS_EXPORT QTreeWidget : public QTreeView {  /  struct TName final {
    re.compile(r'^(?:template\s*<[^;{]*>\s*)?(?:class|struct|union)\s+(?:(?:[A-Z][A-Z0-9_]*|alignas\([^)]*\)|\[\[[^\]]*\]\])\s+)*'
               r'(\w+)\s*(?:final\s*)?(?::[^;{]*)?\{', re.M),
    re.compile(r'^enum\s+(?:class\s+|struct\s+)?(\w+)\s*(?::\s*[\w:\s]+)?\{', re.M),
    re.compile(r'^#[ \t]*define[ \t]+(\w+)', re.M),
    re.compile(r'^(?:template\s*<[^;{]*>\s*)?using\s+(\w+)\s*=', re.M),
    re.compile(r'^typedef\b[^;{]*?(\w+)\s*;', re.M),
    # A function: a return type, its name and its parameters, at the line's start.
    re.compile(r'^(?:(?:inline|static|constexpr|extern|[A-Z][A-Z0-9_]*_EXPORT|Q_DECL_\w+|\[\[\w+\]\])[ \t]+)*'
               r'[A-Za-z_][\w:<>,\*& \t]*?[ \t\*&](\w+)[ \t]*\([^;{}]*\)[^;{}]*[;{]', re.M),
]
POINTER = re.compile(r'\b([A-Z]\w*)\s*(?:const\s*)?[*&]+\s*(?:const\s+)?(\w+)\s*[(;=,)\[{]')
FOLLOWED = re.compile(r'\b(\w+)\s*(?:\([^;{}()]*(?:\([^;{}()]*\)[^;{}()]*)*\))?\s*(?:->|\.)\s*[A-Za-z_~]')
FORWARD = re.compile(r'^[ \t]*(?:class|struct)[ \t]+(?:[A-Z][A-Z0-9_]*[ \t]+)*(\w+)[ \t]*;|'
                     r'QT_FORWARD_DECLARE_CLASS\((\w+)\)', re.M)
KEYWORDS = {'operator', 'if', 'for', 'while', 'switch', 'return', 'sizeof', 'decltype', 'static_assert',
            'defined', 'Q_OBJECT', 'Q_GADGET', 'Q_PROPERTY', 'Q_ENUM', 'Q_DECLARE_METATYPE', 'main'}


class Files:
    """What is read of each file: its includes, its definitions, the names it uses."""

    def __init__(self, system):
        # Where the headers of the system and of Qt are.
        self.system = system
        self.texts = {}
        self.includes = {}
        self.definitions = {}
        self.names = {}
        self.forward = {}
        self.declarations = {}
        self.follows = {}
        self.resolved = {}
        # The files that define each name, of the files whose definitions were read.
        self.definers = {}

    def text(self, path):
        if path not in self.texts:
            try:
                with open(path, encoding='utf-8', errors='replace') as f:
                    self.texts[path] = f.read()
            except OSError:
                self.texts[path] = ''
        return self.texts[path]

    def code(self, path):
        text = RAW_STRING.sub(' ', self.text(path))
        return NOISE.sub(lambda m: ' ' if m.group(0)[0] in '"\'' else '\n' * m.group(0).count('\n') or ' ', text)

    def direct_includes(self, path):
        if path not in self.includes:
            self.includes[path] = [(kind == '"', name) for kind, name in INCLUDE.findall(self.text(path))]
        return self.includes[path]

    def defined(self, path):
        if path not in self.definitions:
            code = self.code(path)
            found = set()
            # A function counts where a file may declare one for others: a project header. Qt's
            # free functions are its private helpers or in the precompiled header, and a source's
            # own (file-scope names are unique in a unity batch) share their names with members
            # called elsewhere without a qualifier.
            functions = path.endswith('.h') and not path.startswith(self.system)
            for pattern in DEFINITIONS if functions else DEFINITIONS[:-1]:
                found.update(pattern.findall(code))
            self.definitions[path] = frozenset(n for n in found if n not in KEYWORDS)
            for name in self.definitions[path]:
                self.definers.setdefault(name, set()).add(path)
        return self.definitions[path]

    def declared(self, path):
        """The classes the file declares without defining them."""
        if path not in self.forward:
            code = self.code(path)
            self.forward[path] = frozenset(a or b for a, b in FORWARD.findall(code))
        return self.forward[path]

    def pointers(self, path):
        """The classes of each pointer or reference the file declares, by the name of the function or
        variable."""
        if path not in self.declarations:
            found = {}
            for kind, name in POINTER.findall(self.code(path)):
                found.setdefault(name, set()).add(kind)
            self.declarations[path] = found
        return self.declarations[path]

    def followed(self, path):
        """The names the file follows to what they point at (name->, name()->, name.)."""
        if path not in self.follows:
            self.follows[path] = frozenset(FOLLOWED.findall(self.code(path)))
        return self.follows[path]

    def used(self, path):
        """The names the file uses on their own: a member (after . or ->) or a qualified name (after
        ::) is the business of what it is qualified by."""
        if path not in self.names:
            self.names[path] = frozenset(m.group(1) for m in USE.finditer(self.code(path)))
        return self.names[path]

    def resolve(self, including, quoted, name, folders):
        key = (os.path.dirname(including) if quoted else '', quoted, name, folders)
        if key not in self.resolved:
            found = None
            candidates = ([os.path.dirname(including)] if quoted else []) + list(folders)
            for folder in candidates:
                path = os.path.normpath(os.path.join(folder, name))
                if os.path.isfile(path):
                    found = path
                    break
            self.resolved[key] = found
        return self.resolved[key]

    def reached(self, source, folders):
        """Every file the source reaches through its includes, itself left out."""
        seen = set()
        stack = [source]
        while stack:
            path = stack.pop()
            for quoted, name in self.direct_includes(path):
                target = self.resolve(path, quoted, name, folders)
                if target and target not in seen and target != source:
                    seen.add(target)
                    stack.append(target)
        return seen


def batches(build):
    with open(os.path.join(build, 'compile_commands.json'), encoding='utf-8') as f:
        entries = json.load(f)
    for entry in entries:
        batch = entry['file']
        if not re.search(r'/Unity/unity_\d+_cxx\.cxx$', batch):
            continue
        words = shlex.split(entry['command'])
        command, folders, forced = [], [], []
        skip = False
        for i, word in enumerate(words):
            if skip:
                skip = False
                continue
            if word in ('-o', '-c'):
                skip = True
                continue
            command.append(word)
            if word in ('-I', '-isystem', '-include'):
                value = words[i + 1]
                (forced if word == '-include' else folders).append(value)
            elif word.startswith('-I') or word.startswith('-isystem'):
                folders.append(word[2:] if word.startswith('-I') else word[len('-isystem'):])
        # Arguments of -I, -isystem and -include are kept in the command by the loop above.
        with open(batch, encoding='utf-8') as f:
            sources = re.findall(r'^#include "(.*)"$', f.read(), re.M)
        yield entry['directory'], command, tuple(folders), forced, sources


def project_file(path, roots):
    return any(path.startswith(root) for root in roots)


def main():
    if len(sys.argv) < 2:
        print(__doc__)
        return 2
    listing = '--list' in sys.argv
    with_tests = '--tests' in sys.argv
    part, parts = 1, 1
    for a in sys.argv[1:]:
        if a.startswith('--part='):
            part, parts = (int(n) for n in a[len('--part='):].split('/'))
            if not 1 <= part <= parts:
                print(f'--part={part}/{parts}: K must lie between 1 and N')
                return 2
    arguments = [a for a in sys.argv[1:] if a not in ('--list', '--tests') and not a.startswith('--part=')]
    build = os.path.abspath(arguments[0])
    jobs = int(arguments[1]) if len(arguments) > 1 else os.cpu_count() or 2
    project = os.path.abspath(os.path.join(os.path.dirname(__file__), '..', '..'))
    roots = (os.path.join(project, 'src') + os.sep, os.path.join(project, 'tests') + os.sep,
             os.path.join(project, 'tools') + os.sep, build + os.sep)
    started = time.monotonic()
    files = Files('/usr/')
    checks = []
    sources_seen = 0
    for directory, command, folders, forced, sources in batches(build):
        # The program's libraries and tools are built file by file (scripts/run, scripts/fuzz
        # build); the tests only in batches, unless by hand.
        if not with_tests and not all(source.startswith(roots[0]) or source.startswith(roots[2]) for source in sources):
            continue
        shared = set()
        for header in forced:
            shared.add(header)
            shared |= files.reached(header, folders)
        before = set()
        # Where each name lent by the files before is defined, as the batch goes on.
        lent = {}
        for source in sources:
            sources_seen += 1
            own = files.reached(source, folders) | shared | {source}
            for path in own:
                files.defined(path)
            # The names the source and its own header use, and the classes of the pointers and
            # references it follows (-> or .) out of a function or a variable the source or a header
            # of the project it reaches declares: QTreeWidget through
            # overview->GfoTreeView()->header(), GfoTreeView declared QTreeWidget* GfoTreeView().
            used = set(files.used(source))
            stem = os.path.splitext(source)[0]
            for path in own:
                if os.path.splitext(path)[0] == stem:
                    used |= files.used(path)
            # The declarations it follows are in the headers of the classes whose members it
            # calls, which it includes itself (or its own header does).
            followed = files.followed(source)
            near = {source}
            for path in [source] + [p for p in own if os.path.splitext(p)[0] == stem]:
                near.update(files.resolve(path, quoted, name, folders) for quoted, name in files.direct_includes(path))
            for path in near:
                if path and (path == source or path.startswith(roots)):
                    for name, kinds in files.pointers(path).items():
                        if name in followed:
                            used |= kinds
            if before:
                names = [name for name in used & lent.keys() if own.isdisjoint(files.definers[name])]
                if names:
                    checks.append(Check(directory, command, source, own, used, sorted(names)))
            for path in own - before - shared:
                before.add(path)
                for name in files.defined(path):
                    lent.setdefault(name, set()).add(path)
    scanned = time.monotonic() - started
    if sources_seen == 0:
        print('no unity batches: every source is compiled on its own')
        return 0
    # The files to check are compiled in batches of their own, each of which lends none of its
    # files a name its batch of the build lent it: a file after others compiles there only as it
    # compiles alone. Files that reach fewer headers go first, and lend less.
    packed = []
    for check in sorted(checks, key=lambda c: len(c.own)):
        # A name the file's own batch did not lend it, it compiles without there: such a name
        # lent here changes nothing.
        needs = set()
        for name in check.names:
            needs |= files.definers[name]
        for batch in packed:
            if batch.command == check.command and batch.reached.isdisjoint(needs):
                batch.add(check)
                break
        else:
            packed.append(Batch(check))
    # This run's share: every N-th batch from the K-th, so each share holds small and large ones.
    packed = packed[part - 1::parts]

    if listing:
        for check in checks:
            print(check.source, ' '.join(check.names[:12]))
        for batch in packed:
            print('batch:', ' '.join(os.path.basename(c.source) for c in batch.checks))
        print(f'{sources_seen} sources read in {scanned:.1f} s; {len(checks)} to compile, in {len(packed)} batches')
        return 0

    # A batch that passed is not compiled again while its command, the compiler and every file
    # its files reach are as they were (the cache lives in the user's cache folder, so CI on the
    # same machine checks again only what changed; a new machine checks everything).
    cache = os.path.join(os.environ.get('XDG_CACHE_HOME') or os.path.expanduser('~/.cache'), 'vantrel',
                         'sources-alone')
    compiler = subprocess.run([checks[0].command[0], '--version'], stdout=subprocess.PIPE,
                              text=True).stdout if checks else ''
    digests = {}

    def digest(path):
        if path not in digests:
            digests[path] = hashlib.sha256(files.text(path).encode('utf-8', 'replace')).hexdigest()
        return digests[path]

    def batch_key(batch):
        key = hashlib.sha256(compiler.encode())
        key.update(' '.join(batch.command).replace(build, '<build>').replace(project, '<project>').encode())
        for check in batch.checks:
            key.update(os.path.relpath(check.source, project).encode())
            for path in sorted(check.own):
                shown = path.replace(build, '<build>').replace(project, '<project>')
                key.update(f'{shown} {digest(path)}'.encode())
        return key.hexdigest()

    keys = {id(batch): batch_key(batch) for batch in packed}
    to_compile = [b for b in packed if not os.path.exists(os.path.join(cache, keys[id(b)]))]

    def compile_batch(batch):
        failures = compile_fresh(batch)
        if not failures:
            os.makedirs(cache, exist_ok=True)
            open(os.path.join(cache, keys[id(batch)]), 'w').close()
        return failures

    def compile_fresh(batch):
        with tempfile.NamedTemporaryFile('w', suffix='.cxx', delete=False) as f:
            for check in batch.checks:
                f.write(f'#include "{check.source}"\n')
        try:
            result = subprocess.run(batch.command + ['-fsyntax-only', f.name], cwd=batch.directory,
                                    stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True, errors='replace')
        finally:
            os.unlink(f.name)
        if result.returncode == 0:
            return []
        # Which file: each alone.
        failures = []
        for check in batch.checks:
            alone = subprocess.run(batch.command + ['-fsyntax-only', check.source], cwd=batch.directory,
                                   stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True, errors='replace')
            if alone.returncode != 0:
                failures.append((check, alone.stdout))
        return failures or [(batch.checks[0], result.stdout)]

    failed = 0
    with concurrent.futures.ThreadPoolExecutor(max_workers=max(1, jobs)) as pool:
        for failures in pool.map(compile_batch, sorted(to_compile, key=lambda b: -len(b.checks))):
            for check, output in failures:
                failed += 1
                errors = [line for line in output.splitlines() if 'error' in line][:5]
                print(f'{check.source} does not compile on its own (its unity batch lends it: '
                      f'{", ".join(check.names[:8])}):')
                print('\n'.join(errors or output.splitlines()[:5]))
    print(f'{sources_seen} sources read in {scanned:.1f} s; {len(checks)} use a name only the files before them '
          f'in their batch define, in {len(packed)} batches lending them nothing they use; '
          f'{len(packed) - len(to_compile)} passed before as they are, {len(to_compile)} compiled in '
          f'{time.monotonic() - started - scanned:.1f} s on {jobs} jobs: {failed} failed')
    return 1 if failed else 0


class Check:
    def __init__(self, directory, command, source, own, used, names):
        self.directory, self.command, self.source = directory, command, source
        self.own, self.used, self.names = own, used, names


class Batch:
    def __init__(self, check):
        self.directory, self.command = check.directory, check.command
        self.checks = [check]
        self.reached = set(check.own)

    def add(self, check):
        self.checks.append(check)
        self.reached |= check.own


if __name__ == '__main__':
    sys.exit(main())
