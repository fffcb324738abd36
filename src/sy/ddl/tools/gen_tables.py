#!/usr/bin/env python3
"""Generator of the suite database's table layer.

Reads src/sy/ddl/tables/*.tables (format: src/sy/ddl/tables/README.md) and writes
  --schema FILE   the schema script (committed source),
  --keys FILE     the script of the key constraints (committed source),
  --cpp DIR       the generated C++ of the table families and of the storage glue (build output).
"""

import argparse
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import tables_model  # noqa: E402
import gen_schema    # noqa: E402


def write_if_changed(path, text):
    try:
        with open(path, encoding="latin-1", newline="") as f:
            if f.read() == text:
                return
    except OSError:
        pass
    tmp = path + ".tmp"
    with open(tmp, "w", encoding="latin-1", newline="") as f:
        f.write(text)
    os.replace(tmp, path)


def main(argv):
    ap = argparse.ArgumentParser()
    ap.add_argument("--schema")
    ap.add_argument("--keys", help="the script of the key constraints (committed source)")
    ap.add_argument("--cpp")
    ap.add_argument("--domains", help="the domain catalogue, to check the domain names and kinds")
    ap.add_argument("--stamp", help="touched after a successful run")
    ap.add_argument("--lookups", help="the storage's lookups and list-view readers (with --cpp)")
    ap.add_argument("inputs", nargs="+")
    args = ap.parse_args(argv)
    try:
        tables = tables_model.load(sorted(args.inputs))
        gen_schema.key_constraints(tables)  # two constraints of one name stop the build
    except tables_model.DescriptionError as e:
        print("error: %s" % e, file=sys.stderr)
        return 1
    if args.schema:
        write_if_changed(args.schema, gen_schema.schema_text(tables))
    if args.keys:
        write_if_changed(args.keys, gen_schema.keys_text(tables))
    if args.cpp:
        import gen_cpp
        os.makedirs(args.cpp, exist_ok=True)
        try:
            files = gen_cpp.generate(tables, args.domains)
        except SystemExit as e:
            print(e, file=sys.stderr)
            return 1
        if args.lookups:
            import gen_lookups
            try:
                members, fwd, more, notes = gen_lookups.generate(tables, args.lookups)
            except gen_lookups.LookupError_ as e:
                print("error: %s" % e, file=sys.stderr)
                return 1
            files["KYDao_StorageMembers.inc"] += members
            files["KYDao_Families.h"] += fwd
            files.update(more)
            for n in notes:
                print(n, file=sys.stderr)
        for name, text in files.items():
            write_if_changed(os.path.join(args.cpp, name), text)
    if args.stamp:
        with open(args.stamp, "w") as f:
            f.write("ok\n")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
