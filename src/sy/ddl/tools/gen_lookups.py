"""Emits the table lookups and list-view readers of the suite storage from
src/sy/ddl/lookups/storage.lookups and the table descriptions: the storage's
member declarations (appended to KYDao_StorageMembers.inc), forward
declarations of the reader classes (appended to KYDao_Families.h), and
KYDao_StorageLookups.h/.cpp. The work itself is done by the shared code of
KYDao_Lookups.h; the generated members are one-line typed faces over it."""

import re
import shlex

from gen_cpp import PARAM_TYPE

TABLE_KINDS = {
    "Find": "OpenByKey", "FetchByKey": "OpenByKey", "LoadAll": "OpenAll", "FetchByFilter": "OpenByFilter",
    "FetchBySql": "OpenBySql", "FetchFirstPage": "OpenFirstPage", "FetchFirstPageBySql": "OpenFirstPageBySql",
}
TWIN = {"OpenByKey": "ByKey", "OpenAll": "All", "OpenByFilter": "ByFilter", "OpenBySql": "BySql",
        "OpenFirstPage": "FirstPage", "OpenFirstPageBySql": "FirstPageBySql"}
VIEW_KINDS = {"pages", "first", "all", "bysql"}


class LookupError_(Exception):
    pass


def load(path):
    """-> ({table: [kind, ...]}, [(view, key or None, kind)])"""
    tables, views = {}, []
    with open(path, encoding="latin-1") as f:
        for n, line in enumerate(f, 1):
            words = shlex.split(line, comments=True)
            if not words:
                continue
            where = "%s:%d" % (path, n)
            if words[0] == "listview":
                if len(words) != 4 or words[3] not in VIEW_KINDS:
                    raise LookupError_("%s: listview VIEW KEY pages|first|all|bysql" % where)
                views.append((words[1], None if words[2] == "none" else words[2], words[3], where))
                continue
            kind = words[0]
            if kind not in TABLE_KINDS and not re.fullmatch(r"FetchBy[A-Z]\w*", kind):
                raise LookupError_("%s: unknown lookup kind %s" % (where, kind))
            for t in words[1:]:
                tables.setdefault(t, []).append((kind, where))
    return tables, views


def lower_first(s):
    return s[0].lower() + s[1:]


def key_params(t):
    params, vals = [], []
    for c in t.key_columns:
        p = lower_first(c.prop)
        params.append("%s %s" % (PARAM_TYPE[c.kind], p))
        vals.append(p)
    return ", ".join(params), ", ".join(vals)


def col_param(c):
    p = lower_first(c.prop)
    return "%s %s" % (PARAM_TYPE[c.kind], p), p


class Lookups:
    def __init__(self, all_tables, path):
        self.tables = {t.name: t for t in all_tables if not t.is_view}
        self.views = {t.name: t for t in all_tables if t.is_view}
        kinds, views = load(path)
        self.decls, self.defs, self.fwd = [], [], []
        self.view_classes = []
        self.notes = []
        for name in sorted(kinds, key=lambda n: n.encode("latin-1")):
            t = self.tables.get(name)
            if t is None:
                self.notes.append("note: lookups of %s skipped until %s is described" % (name, name))
                continue
            self.table(t, kinds[name])
        for view, key, kind, where in views:
            v = self.views.get(view)
            if v is None:
                self.notes.append("note: list-view reader of %s skipped until %s is described" % (view, view))
                continue
            if not v.has_list:
                raise LookupError_("%s: %s has no typed list (list none) to read into" % (where, view))
            self.view(v, key, kind, where)

    # --- tables ----------------------------------------------------------------
    def path_of(self, t, kind, where):
        if kind in TABLE_KINDS:
            path, col = TABLE_KINDS[kind], None
        else:
            path = "Open" + kind[len("Fetch"):]
            col = None
        for name, c in t.readers:
            if name == path:
                col = c
                break
        else:
            raise LookupError_("%s: %s of %s needs the reader path %s (readers line of the table)"
                               % (where, kind, t.name, path))
        return path, col

    def reader_args(self, t, path, col):
        """(parameter list, argument list) after the storage."""
        if path == "OpenByKey":
            return key_params(t)
        if col:
            return col_param(t.column(col))
        return {
            "OpenAll": ("", ""),
            "OpenByFilter": ("std::string_view where", "where"),
            "OpenBySql": ("std::string_view sqlTail", "sqlTail"),
            "OpenFirstPage": ("int32_t count, std::string_view where, std::string_view orderBy",
                              "count, where, orderBy"),
            "OpenFirstPageBySql": ("std::string_view sqlTail, int32_t count, std::string_view orderBy",
                                   "sqlTail, count, orderBy"),
        }[path]

    def table(self, t, kinds):
        E = t.enumerator
        Xs = t.typed_list[1:]
        X = t.custom[len("TCustom"):]
        tid = "kydao::tid::%s" % t.name
        self.fwd.append("class %s;" % E)
        twins = []
        for kind, where in kinds:
            path, col = self.path_of(t, kind, where)
            twin = "Enumerate%s%s" % (Xs, TWIN.get(path, path[len("Open"):]))
            params, args = self.reader_args(t, path, col)
            if (path, twin) not in twins:
                twins.append((path, twin))
                self.decls.append("std::unique_ptr<%s> %s(%s);" % (E, twin, params))
                self.defs += ["std::unique_ptr<%s> KYDao::TStorage::%s(%s)" % (E, twin, params), "{",
                              "    return %s::%s(%s);" % (E, path, ", ".join(["*this"] + ([args] if args else []))),
                              "}", ""]
            open_ = "[&]() -> std::unique_ptr<kydao::TTableEnumerator> { return %s(%s); }" % (twin, args)
            if kind == "Find":
                self.decls.append("%s* Find%s(%s);" % (t.custom, X, params))
                self.defs += ["%s* KYDao::TStorage::Find%s(%s)" % (t.custom, X, params), "{",
                              "    return static_cast<%s*>(kydao::FindRow(%s(%s)));" % (t.custom, twin, args),
                              "}", ""]
            elif kind == "LoadAll":
                self.decls.append("%s& LoadAll%s();" % (t.typed_list, Xs))
                self.defs += ["%s& KYDao::TStorage::LoadAll%s()" % (t.typed_list, Xs), "{",
                              "    kydao::ReadAll(%s());" % twin,
                              "    return %sWorking();" % Xs, "}", ""]
            else:
                mode = {"OpenByKey": "kydao::FetchMode::OneRow",
                        "OpenFirstPageBySql": "kydao::FetchMode::Unpaired"}.get(path, "kydao::FetchMode::Paired")
                name = "Fetch" + Xs + kind[len("Fetch"):]
                self.decls.append("%s* %s(%s);" % (t.typed_list, name, params))
                self.defs += ["%s* KYDao::TStorage::%s(%s)" % (t.typed_list, name, params), "{",
                              "    return static_cast<%s*>(kydao::FetchRows(*this, %s, %s, %s));"
                              % (t.typed_list, tid, mode, open_), "}", ""]

    # --- list views ----------------------------------------------------------------
    def view(self, v, key, kind, where):
        E = v.enumerator
        Xs = v.typed_list[1:]
        lid = "kydao::lid::%s" % v.name
        info = "kydao::info::view_%s" % v.name
        self.fwd.append("class %s;" % E)
        keycol = v.column(key) if key else None
        if key and keycol is None:
            raise LookupError_("%s: %s has no column %s" % (where, v.name, key))
        keytype = PARAM_TYPE[keycol.kind] if keycol else "int32_t"
        cls = ["class %s : public kydao::TListViewEnumerator {" % E, "public:",
               "    %s(KYDao::TStorage& storage, std::vector<std::string> lines)" % E,
               "        : kydao::TListViewEnumerator(storage, %s, std::move(lines)) {}" % info]
        if kind == "pages":
            cls += ["    %s(KYDao::TStorage& storage, std::vector<std::vector<std::string>> statements, int32_t rowLimit)" % E,
                    "        : kydao::TListViewEnumerator(storage, %s, std::move(statements), rowLimit) {}" % info]
        page_kinds = {"pages": ["First", "Last", "Next", "Prior"], "first": ["First"]}.get(kind, [])
        for p in page_kinds:
            if p in ("First", "Last"):
                params = "int32_t count, std::string_view where, std::string_view orderBy"
                args = "count, where, orderBy"
                lines = "kydao::TListViewEnumerator::PageLines(%s, %s, kydao::PageKind::%s, 0, count, where, orderBy)" % (
                    info, '"%s"' % key, p)
            else:
                params = "%s key, int32_t count, std::string_view pattern, std::string_view orderBy" % keytype
                args = "key, count, pattern, orderBy"
                lines = ("kydao::TListViewEnumerator::PageStatements(%s, %s, kydao::PageKind::%s, key, count, pattern, "
                         "orderBy), count" % (info, '"%s"' % key, p))
            cls.append("    static std::unique_ptr<%s> Open%sPage(KYDao::TStorage& storage, %s)" % (E, p, params))
            cls += ["    {", "        return std::make_unique<%s>(storage, %s);" % (E, lines), "    }"]
            name = "Fetch%s%sPage" % (Xs, p)
            self.decls.append("%s* %s(%s);" % (v.typed_list, name, params))
            front = "true" if p in ("Last", "Prior") else "false"
            self.defs += ["%s* KYDao::TStorage::%s(%s)" % (v.typed_list, name, params), "{",
                          "    return static_cast<%s*>(kydao::FetchPage(*this, %s, %s, [&] { return %s::Open%sPage(*this, %s); }));"
                          % (v.typed_list, lid, front, E, p, args), "}", ""]
        if kind == "all":
            cls.append("    static std::unique_ptr<%s> OpenAll(KYDao::TStorage& storage)" % E)
            cls += ["    {", "        return std::make_unique<%s>(storage, kydao::TListViewEnumerator::AllLines(%s));" % (E, info),
                    "    }"]
            name = "FetchAll%s" % Xs
            self.decls.append("%s* %s();" % (v.typed_list, name))
            self.defs += ["%s* KYDao::TStorage::%s()" % (v.typed_list, name), "{",
                          "    return static_cast<%s*>(kydao::FetchPage(*this, %s, false, [&] { return %s::OpenAll(*this); }));"
                          % (v.typed_list, lid, E), "}", ""]
        if kind == "bysql":
            cls.append("    static std::unique_ptr<%s> OpenBySql(KYDao::TStorage& storage, std::string_view sqlTail)" % E)
            cls += ["    {", "        return std::make_unique<%s>(storage, kydao::TListViewEnumerator::BySqlLines(%s, sqlTail));" % (E, info),
                    "    }"]
            name = "Fetch%sBySql" % Xs
            self.decls.append("%s* %s(std::string_view sqlTail);" % (v.typed_list, name))
            self.defs += ["%s* KYDao::TStorage::%s(std::string_view sqlTail)" % (v.typed_list, name), "{",
                          "    return static_cast<%s*>(kydao::FetchPage(*this, %s, false, [&] { return %s::OpenBySql(*this, sqlTail); }));"
                          % (v.typed_list, lid, E), "}", ""]
        cls += ["};", ""]
        self.view_classes += cls


def generate(all_tables, path):
    """-> (members text, forward declarations text, {file: text}, notes)"""
    lk = Lookups(all_tables, path)
    members = "// Lookups and list-view readers (src/sy/ddl/lookups/storage.lookups).\n" + "\n".join(lk.decls) + "\n"
    fwd = "\n// Readers handed out by the storage's lookups.\n" + "\n".join(lk.fwd) + "\n"
    header = ["#pragma once", "// Generated from src/sy/ddl/lookups/storage.lookups; do not edit.",
              "// The list-view readers, and every table family with the storage's lookups.",
              '#include "KYDao_Lookups.h"', '#include "KYDao_Models.h"', ""] + lk.view_classes
    source = ["// Generated from src/sy/ddl/lookups/storage.lookups; do not edit.",
              '#include "KYDao_StorageLookups.h"', ""] + lk.defs
    files = {"KYDao_StorageLookups.h": "\n".join(header) + "\n", "KYDao_StorageLookups.cpp": "\n".join(source) + "\n"}
    return members, fwd, files, lk.notes
