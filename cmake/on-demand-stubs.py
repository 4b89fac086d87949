#!/usr/bin/python3
"""Makes the stubs through which a shared library of ours calls a system library that it
opens only when it first needs it (see OnDemandLinking.cmake).

    on-demand-stubs.py --out STUBS.o --assembler CC --objects OBJ... --libraries LIB.so...

Of the functions the objects call and do not define, those a listed library exports get a stub
each: a hidden function of the same name that jumps through a slot. The slot is empty until the
first call, which goes to the window system's core (KtnOnDemandResolve in libPlatformCore.so):
it opens the library by its SONAME, looks the function up, fills the slot and the call goes on
with its arguments untouched. The stubs are x86-64 code (System V calls).

A called function that is in none of the listed libraries is left to the linker, as before.
A listed library's data (rather than functions) cannot be reached through a stub: a call site
that reads one stops the build with its name.
"""
import argparse
import os
import subprocess
import sys


def run(args):
    return subprocess.run(args, check=True, capture_output=True, text=True).stdout


def undefined_symbols(objects):
    names = set()
    defined = set()
    out = run(["nm", "--format=posix", "--no-sort"] + objects)
    for line in out.splitlines():
        parts = line.split()
        if len(parts) < 2 or parts[0].endswith(":") or parts[0].endswith("]:"):
            continue
        name, kind = parts[0], parts[1]
        if kind == "U":
            names.add(name)
        elif kind not in ("w", "v"):
            defined.add(name)
    return names - defined


def soname(path):
    for line in run(["readelf", "-d", path]).splitlines():
        if "(SONAME)" in line:
            return line.split("[", 1)[1].rstrip("]").strip()
    return os.path.basename(path)


def exported(path):
    """The functions and the data a library exports, without their versions."""
    functions, data = set(), set()
    for line in run(["nm", "-D", "--defined-only", "--format=posix", path]).splitlines():
        parts = line.split()
        if len(parts) < 2:
            continue
        name = parts[0].split("@", 1)[0]
        kind = parts[1]
        if kind in ("T", "W", "i"):
            functions.add(name)
        elif kind in ("D", "B", "R", "V", "G", "S"):
            data.add(name)
    return functions, data


def assembly(stubs, libraries):
    """stubs: [(name, library index)] in a fixed order; libraries: [soname]."""
    out = []
    w = out.append
    w("# Made by on-demand-stubs.py; do not edit.")
    w('\t.section .text.ktn_on_demand,"ax",@progbits')
    for i, (name, _) in enumerate(stubs):
        w("\t.p2align 4")
        w(f"\t.globl {name}")
        w(f"\t.hidden {name}")
        w(f"\t.type {name},@function")
        w(f"{name}:")
        w(f"\tmovq .Lslots+{8 * i}(%rip), %r11")
        w("\ttestq %r11, %r11")
        w("\tjz 1f")
        w("\tjmpq *%r11")
        w(f"1:\tmovl ${i}, %r11d")
        w("\tjmp .Lfirst_call")
        w(f"\t.size {name}, .-{name}")
    # The first call of any stub: the arguments (integer registers, %rax for the vector count of
    # a variadic call, the vector registers) are kept while the slot is filled, then the call
    # goes on to the function found.
    w("\t.p2align 4")
    w(".Lfirst_call:")
    w("\t.cfi_startproc")
    w("\tpushq %rbp")
    w("\t.cfi_def_cfa_offset 16")
    w("\t.cfi_offset %rbp, -16")
    w("\tmovq %rsp, %rbp")
    w("\t.cfi_def_cfa_register %rbp")
    w("\tsubq $192, %rsp")
    # each argument register and its place on the stack
    places = [(r, f"{8 * k}(%rsp)", "movq") for k, r in enumerate(["%rdi", "%rsi", "%rdx", "%rcx", "%r8", "%r9", "%rax"])]
    places += [(f"%xmm{k}", f"{64 + 16 * k}(%rsp)", "movdqu") for k in range(8)]
    for register, place, move in places:
        w(f"\t{move} {register}, {place}")
    w("\tleaq .Ltable(%rip), %rdi")
    w("\tmovl %r11d, %esi")
    w("\tcall KtnOnDemandResolve@PLT")
    w("\tmovq %rax, %r11")
    for register, place, move in places:
        w(f"\t{move} {place}, {register}")
    w("\tleave")
    w("\t.cfi_def_cfa %rsp, 8")
    w("\tjmpq *%r11")
    w("\t.cfi_endproc")
    # What the resolver reads (KtnOnDemandTable in win/OnDemandLibraries.h).
    w('\t.section .data.rel.ro.ktn_on_demand,"aw",@progbits')
    w("\t.p2align 3")
    w(".Ltable:")
    w("\t.quad .Lslots")
    w("\t.quad .Lhandles")
    w("\t.quad .Lstrings")
    w("\t.quad .Lsymbol_names")
    w("\t.quad .Lsymbol_libraries")
    w("\t.quad .Llibrary_names")
    w(f"\t.long {len(stubs)}")
    w(f"\t.long {len(libraries)}")
    w('\t.section .rodata.ktn_on_demand,"a",@progbits')
    w("\t.p2align 2")
    w(".Lsymbol_names:")
    for i in range(len(stubs)):
        w(f"\t.long .Lname{i}-.Lstrings")
    w(".Llibrary_names:")
    for i in range(len(libraries)):
        w(f"\t.long .Llibrary{i}-.Lstrings")
    w(".Lsymbol_libraries:")
    for _, lib in stubs:
        w(f"\t.byte {lib}")
    w(".Lstrings:")
    for i, (name, _) in enumerate(stubs):
        w(f'.Lname{i}:\t.asciz "{name}"')
    for i, lib in enumerate(libraries):
        w(f'.Llibrary{i}:\t.asciz "{lib}"')
    w("\t.bss")
    w("\t.p2align 3")
    w(".Lslots:")
    w(f"\t.zero {8 * max(len(stubs), 1)}")
    w(".Lhandles:")
    w(f"\t.zero {8 * max(len(libraries), 1)}")
    w('\t.section .note.GNU-stack,"",@progbits')
    return "\n".join(out) + "\n"


def main():
    p = argparse.ArgumentParser()
    p.add_argument("--out", required=True)
    p.add_argument("--assembler", required=True)
    p.add_argument("--objects", nargs="+", required=True)
    p.add_argument("--libraries", nargs="+", required=True)
    a = p.parse_args()

    wanted = undefined_symbols([o for o in a.objects if o.endswith(".o")])
    libraries, owner, data_of = [], {}, {}
    for path in a.libraries:
        name = soname(path)
        if name in libraries:
            continue
        functions, data = exported(path)
        index = len(libraries)
        libraries.append(name)
        for f in functions:
            owner.setdefault(f, index)
        for d in data:
            data_of.setdefault(d, name)
    if len(libraries) > 255:
        sys.exit("on-demand-stubs: too many libraries")
    reads = sorted(n for n in wanted if n in data_of and n not in owner)
    if reads:
        sys.exit("on-demand-stubs: these are data of a library opened on demand, not functions; "
                 "reach them through a function of the library: " + ", ".join(reads))
    stubs = sorted((n, owner[n]) for n in wanted if n in owner)

    source = os.path.splitext(a.out)[0] + ".s"
    with open(source, "w") as f:
        f.write(assembly(stubs, libraries))
    subprocess.run([a.assembler, "-c", "-x", "assembler", source, "-o", a.out], check=True)


if __name__ == "__main__":
    main()
