#!/usr/bin/env python3
"""Checks our Windows API declarations (platform/include) against the real SDK
headers of mingw-w64, through the compilers only: every name we declare must exist
there, every integer or float constant must have the same value, every structure the
same size and alignment, and every function and interface method the same signature.
A wrong value or signature in our layer builds fine on both sides and misbehaves only
on one of them; this finds it before a player does.

    tools/check-platform-headers.py [--cxx g++] [--cross x86_64-w64-mingw32-g++] [--verbose]
"""
import argparse
import glob
import os
import re
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
OURS = os.path.join(ROOT, "platform", "include")
HEADERS = ["windows.h", "mmsystem.h", "d3d9.h", "d3dx9.h", "dinput.h", "dsound.h"]
CROSS_DEFINES = ["-DNOMINMAX", "-DDIRECTINPUT_VERSION=0x0800"]  # as the WIN32 build

# Differences we know and accept, each with its reason.
ACCEPTED = {
    "DIK_PREVTRACK": "documented key code (0x90) that the mingw-w64 headers lack",
    "PDIRECT3DDEVICE9": "documented pointer typedef that the mingw-w64 headers lack",
    "DIPROP_BUFFERSIZE_ID": "our storage behind DIPROP_BUFFERSIZE, not an SDK name",
    "DIPROP_RANGE_ID": "our storage behind DIPROP_RANGE, not an SDK name",
    "DIPROP_DEADZONE_ID": "our storage behind DIPROP_DEADZONE, not an SDK name",
}
ACCEPTED_SUFFIX = "_FORCE_DWORD"  # only forces an enum to 32 bits; never passed


def read_declarations():
    """Names, function declarations and interface methods of our headers."""
    names = {"macro": set(), "type": set(), "value": set()}
    functions, methods, fields = [], [], []
    for path in sorted(glob.glob(os.path.join(OURS, "*.h"))):
        text = re.sub(r"//[^\n]*", "", open(path, encoding="utf-8").read())
        for m in re.finditer(r"^#define\s+([A-Za-z_]\w*)(\()?", text, re.M):
            if not m.group(2):
                names["macro"].add(m.group(1))
        for m in re.finditer(r"typedef\s+[^;{]*?\b([A-Z_]\w*)\s*;", text):
            names["type"].add(m.group(1))
        for m in re.finditer(r"\}\s*([A-Z_]\w*)\s*(?:,\s*\*?\s*([A-Z_]\w*))?\s*;", text):
            names["type"].update(n for n in m.groups() if n)
        for m in re.finditer(r"^struct\s+([A-Za-z_]\w*)\s*[:{]", text, re.M):
            names["type"].add(m.group(1))
        for m in re.finditer(r"^\s+([A-Z][A-Z0-9_]+)\s*=\s*[^,\n]+,?\s*$", text, re.M):
            names["value"].add(m.group(1))
        for m in re.finditer(r"^extern const \w+ ([A-Za-z_]\w*);", text, re.M):
            names["value"].add(m.group(1))
        for m in re.finditer(r"^([A-Za-z_][\w\s*]*?)\s+WINAPI\s+(\w+)\s*\(([^)]*)\)\s*;", text, re.M):
            functions.append((m.group(2), m.group(1).strip(), param_types(m.group(3))))
        for m in re.finditer(r"^struct\s+(\w+)\s*:\s*public\s+\w+\s*\{(.*?)^\};", text, re.M | re.S):
            for v in re.finditer(r"virtual\s+([\w\s*]+?)\s+(\w+)\s*\(([^)]*)\)\s*=\s*0\s*;", m.group(2)):
                methods.append((m.group(1), v.group(2), v.group(1).strip(), param_types(v.group(3))))
        fields.extend(struct_fields(text))
    return names, functions, methods, fields


def struct_fields(text):
    """(structure, field) pairs of the plain data structures, nested unions included."""
    pairs = []
    for m in re.finditer(r"\b(?:struct|union)\s+(\w+)?\s*(?::[^{;]*)?\{", text):
        depth, i = 1, m.end()
        while depth and i < len(text):
            depth += {"{": 1, "}": -1}.get(text[i], 0)
            i += 1
        body = text[m.end():i - 1]
        if "virtual" in body or text[:m.start()].rstrip().endswith(("{", ";", "union")) and not m.group(1):
            continue
        after = re.match(r"\s*(\w+)", text[i:])
        name = after.group(1) if after and text[:m.start()].rstrip().split()[-1:] == ["typedef"] else m.group(1)
        if not name:
            continue
        for f in re.finditer(r"^\s*(?:const\s+)?\w+[\s*]+([\w\s,*]+?)(?:\[[^\]]*\])?\s*;", body, re.M):
            if "(" not in f.group(0) and "typedef" not in f.group(0):
                pairs += [(name, v.strip(" *")) for v in f.group(1).split(",")]
    return pairs


def param_types(params):
    """The parameter list without the parameter names."""
    params = " ".join(params.split())
    if params in ("", "void"):
        return ""
    return ", ".join(re.sub(r"(?<=[\w*&])\s*\b[A-Za-z_]\w*$", "", p.strip())
                     if re.search(r"[\w*&]\s*\*?\s*\w+$", p.strip()) and len(p.split()) > 1
                     else p.strip() for p in params.split(","))


def prologue(extra=""):
    return "".join(f"#include <{h}>\n" for h in HEADERS) + extra


def compile_errors(cmd, source, tmp, name):
    """Line numbers the compiler reports errors on, and its output."""
    path = os.path.join(tmp, name)
    with open(path, "w") as f:
        f.write(source)
    r = subprocess.run(cmd + [path], capture_output=True, text=True, cwd=tmp)
    lines = {int(n) for n in re.findall(re.escape(name) + r":(\d+):\d+: error", r.stderr)}
    return lines, r


def host_facts(cxx, names, fields, tmp):
    """Values of our constants and sizes of our types, from a program built on our headers."""
    pre = prologue("#include <cstddef>\n#include <cstdio>\n#include <type_traits>\n"
                   "template <class T, class F> void Show(const char* n, F get) {\n"
                   "  if constexpr (std::is_integral_v<T> || std::is_enum_v<T>)\n"
                   "    std::printf(\"i %s %llu\\n\", n, (unsigned long long)get() & 0xFFFFFFFFull);\n"
                   "  else if constexpr (std::is_floating_point_v<T>)\n"
                   "    std::printf(\"f %s %a\\n\", n, (double)get());\n"
                   "}\nint main() {\n")
    items = [f'Show<std::decay_t<decltype({n})>>("{n}", [] {{ return {n}; }});' for n in sorted(names["macro"] | names["value"])
             if not n.endswith("_ID")]
    items += [f'std::printf("s {n} %zu %zu\\n", sizeof({n}), alignof({n}));' for n in sorted(names["type"])]
    items += [f'std::printf("o {t} {f} %zu\\n", offsetof({t}, {f}));' for t, f in fields]
    first = pre.count("\n") + 1
    exe = os.path.join(tmp, "facts")
    while True:  # drop what is not an expression or a complete type (WINAPI, handles, ...)
        bad, r = compile_errors([cxx, "-std=c++17", "-w", "-fmax-errors=0", "-I", OURS, "-o", exe],
                                pre + "\n".join(items) + "\n}\n", tmp, "facts.cpp")
        if not bad:
            break
        kept = [it for i, it in enumerate(items) if first + i not in bad]
        if len(kept) == len(items):
            sys.exit("check-platform-headers: host build failed:\n" + r.stderr[-3000:])
        items = kept
    if r.returncode != 0:
        sys.exit("check-platform-headers: host build failed:\n" + r.stderr[-3000:])
    return subprocess.run([exe], capture_output=True, text=True, check=True).stdout.splitlines()


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("--cxx", default="g++")
    ap.add_argument("--cross", default="x86_64-w64-mingw32-g++")
    ap.add_argument("--verbose", action="store_true", help="list the accepted differences too")
    args = ap.parse_args()
    names, functions, methods, fields = read_declarations()

    with tempfile.TemporaryDirectory() as tmp:
        checks = []  # (name, code for the Windows side)
        for n in sorted(names["macro"]):
            checks.append((n, f"#ifndef {n}\nstatic void Exists_{n}() {{ (void)({n}); }}\n#endif"))
        for n in sorted(names["type"]):
            checks.append((n, f"typedef {n} Exists_{n};"))
        for n in sorted(names["value"]):
            checks.append((n, f"static const auto* Exists_{n} = &{n};" if n.endswith(("_ID", "_SysKeyboard",
                           "_SysMouse", "IID_IDirectInput8A", "c_dfDIKeyboard", "c_dfDIMouse", "c_dfDIJoystick2"))
                           else f"static const auto Exists_{n} = {n};"))
        for line in host_facts(args.cxx, names, fields, tmp):
            kind, n, *v = line.split()
            if kind == "i":
                checks.append((n, f"static_assert(((unsigned long long)({n}) & 0xFFFFFFFFull) == {v[0]}ull);"))
            elif kind == "f":
                checks.append((n, f"static_assert((double)({n}) == {v[0]});"))
            elif kind == "o":
                checks.append((f"{n}::{v[0]}", f"static_assert(offsetof({n}, {v[0]}) == {v[1]});"))
            else:
                checks.append((n, f"static_assert(sizeof({n}) == {v[0]} && alignof({n}) == {v[1]});"))
        for n, ret, params in functions:
            checks.append((n, f"static_assert(std::is_same_v<decltype(&{n}), {ret}(WINAPI*)({params})>);"))
        for iface, n, ret, params in methods:
            checks.append((f"{iface}::{n}", "static_assert(std::is_same_v<decltype(&"
                           f"{iface}::{n}), {ret}(STDMETHODCALLTYPE {iface}::*)({params})>);"))

        pre = prologue("#include <cstddef>\n#include <type_traits>\n")
        source, owner, line = pre, {}, pre.count("\n") + 1
        for n, code in checks:
            for k in range(code.count("\n") + 1):
                owner[line + k] = n
            source += code + "\n"
            line += code.count("\n") + 1
        bad, r = compile_errors([args.cross, "-std=c++17", "-fsyntax-only", "-fmax-errors=0"] + CROSS_DEFINES,
                                source, tmp, "sdk.cpp")
        if r.returncode != 0 and not bad:
            sys.exit("check-platform-headers: cross compile failed:\n" + r.stderr[-3000:])
        differ = sorted({owner.get(b, "?") for b in bad})
        failures = [n for n in differ if n not in ACCEPTED and not n.endswith(ACCEPTED_SUFFIX)]
        for n in differ:
            if n in failures or args.verbose:
                why = "differs from the SDK" if n in failures else ACCEPTED.get(n, "accepted")
                print(f"  {n}: {why}")
        print(f"check-platform-headers: {len(checks)} checks, {len(failures)} differences from the SDK"
              f" ({len(differ) - len(failures)} known and accepted)")
        return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
