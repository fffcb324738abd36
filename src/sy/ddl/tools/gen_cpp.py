"""Emits the C++ of the table families: thin typed classes over the generic
table machinery (KYDao_TableBase.h, KYDao_Mutators.h, KYDao.h), one header and
source per description file, and the storage glue."""

import os
import re
import sys

from tables_model import MODULES, table_sort_key

RESERVED = {
    "Info", "Index", "Collection", "ItemID", "Assign", "CopyValues", "IsSameAs",
    "CheckFields", "Class", "DataLoaded", "NotifyChanged", "SyncKeyID", "SetSyncKeyID", "TwinItemID",
    "SetTwinItemID", "KeyInt", "SetKeyInt", "SetDefaults", "MarkReadOnly", "AskQuestion", "OnAskQuestion",
    "LockedProperties", "IsModelReadOnly", "OwnReadOnly", "KeyEquals", "SameKeyAs", "SameValue",
    "GetModelState", "SetModelState",
}

CPP_KIND = {"int": "Int32", "int64": "Int64", "int16": "Int16", "money": "Money", "date": "Date",
            "float": "Float", "text": "Text", "memo": "Memo"}
VALUE_TYPE = {"int": "int32_t", "int64": "int64_t", "int16": "int16_t", "money": "qor::Money", "date": "double",
              "float": "double", "text": "std::string", "memo": "std::string"}
PARAM_TYPE = {"int": "int32_t", "int64": "int64_t", "int16": "int16_t", "money": "qor::Money",
              "date": "double", "float": "double", "text": "std::string_view", "memo": "std::string_view"}
GETTER = {"int": "static_cast<int32_t>(ColInt64(%d))", "int64": "ColInt64(%d)",
          "int16": "static_cast<int16_t>(ColInt64(%d))", "money": "ColMoney(%d)", "date": "ColDate(%d)",
          "float": "ColFloat(%d)", "text": "ColText(%d)", "memo": "ColText(%d)"}
SETTER = {"int": "SetColInt", "int64": "SetColInt", "int16": "SetColInt", "money": "SetColMoney",
          "date": "SetColNumber", "float": "SetColNumber", "text": "SetColText", "memo": "SetColText"}
# Which catalogue kinds a column kind may use for its check and writer.
DOMAIN_KINDS = {
    "int": {"Int32", "Int16", "Int64"}, "int64": {"Int64", "Int32"}, "int16": {"Int16", "Int32"},
    "money": {"Money"}, "date": {"Date", "DateTime"}, "float": {"Float"},
    "text": {"ShortText", "LongText"}, "memo": {"LongText", "ShortText"},
}


def cstr(text):
    out = ['"']
    for ch in text.encode("latin-1"):
        c = chr(ch)
        if c == '"' or c == "\\":
            out.append("\\" + c)
        elif 32 <= ch < 127 and c != "?":
            out.append(c)
        else:
            out.append("\\%03o" % ch)
    out.append('"')
    return "".join(out)


def ident(name):
    return re.sub(r"[^A-Za-z0-9_]", "_", name)


def domain_name(name):
    # The declared text types are known by their type name too (TSyAllYnDomain).
    if re.fullmatch(r"T[A-Z][A-Za-z0-9]*Domain", name):
        return name[1:]
    return name


def load_catalogue(path):
    """name -> kind from KYDao_DomainCatalogue.inc (aliases included)."""
    kinds = {}
    if not path or not os.path.exists(path):
        return None
    with open(path, encoding="latin-1") as f:
        for line in f:
            m = re.match(r"\s*QOR_DOMAIN\((\w+),\s*(\w+)", line)
            if m:
                kinds[m.group(1)] = m.group(2)
                continue
            m = re.match(r"\s*QOR_DOMAIN_ALIAS\((\w+),\s*(\w+),\s*(\w+)", line)
            if m:
                kinds[m.group(1)] = m.group(3)
    return kinds


class Gen:
    def __init__(self, tables, catalogue):
        self.tables = [t for t in tables if not t.is_view]
        # List slots stand in the storage's register order: module, then the view name's bytes.
        self.views = sorted([t for t in tables if t.is_view], key=table_sort_key)
        self.by_name = {t.name: t for t in self.tables}
        self.catalogue = catalogue
        self.notes = []
        for i, t in enumerate(self.tables):
            t.tid = i
        for i, v in enumerate(self.views):
            v.tid = i
        self.check()

    def check(self):
        for t in self.tables + self.views:
            for c in t.columns:
                if c.prop in RESERVED:
                    raise SystemExit("error: %s: property name %s is reserved" % (c.where, c.prop))
                for d in (c.domain, c.writer):
                    if not d or self.catalogue is None:
                        continue
                    kind = self.catalogue.get(domain_name(d))
                    if kind is None:
                        raise SystemExit("error: %s: unknown domain %s" % (c.where, d))
                    if kind not in DOMAIN_KINDS[c.kind]:
                        raise SystemExit("error: %s: domain %s holds %s, not a %s column" % (c.where, d, kind, c.kind))

    # --- pieces -------------------------------------------------------------
    def slots(self, t):
        num = txt = 0
        out = []
        for c in t.columns:
            if c.kind in ("text", "memo"):
                out.append(txt)
                txt += 1
            else:
                out.append(num)
                num += 1
        return out, num, txt

    def children(self, t):
        out = []
        for ct, cc in t.children:
            child = self.by_name.get(ct)
            if child is None:
                self.notes.append("note: %s: child %s.%s skipped until %s is described" % (t.name, ct, cc, ct))
                continue
            out.append((child.tid, child.column(cc).index))
        return out

    def key_list(self, t):
        if not t.key:
            return ""
        return " , ".join("%s.%s" % (t.name, c.sql_name) for c in t.key_columns) + "  "

    def info_name(self, t):
        return ("view_" if t.is_view else "table_") + t.name

    def column_array(self, t):
        slots, num, txt = self.slots(t)
        rows = []
        for c, slot in zip(t.columns, slots):
            flags = []
            if c.null_write:
                flags.append("NullWrite")
            if c.null_read:
                flags.append("NullRead")
            if c.stamp_insert:
                flags.append("StampInsert")
            if c.stamp_update:
                flags.append("StampUpdate")
            if c.stamp_before:
                flags.append("StampBefore")
            if c.quoted:
                flags.append("Quoted")
            dk, dv = c.default or ("None", None)
            dkind = {"None": "None", "day0": "Day0", "today": "Today", "now": "Now", "user": "User",
                     "null": "Null", "empty": "Empty", "int": "Int", "number": "Number", "text": "Text"}[dk]
            dint = dv if dk == "int" else 0
            dnum = dv if dk == "number" else "0"
            dtext = cstr(dv) if dk in ("text", "number") else "nullptr"
            dom = "Domain::%s" % domain_name(c.domain) if c.domain else "Domain{}"
            wr = "Domain::%s" % domain_name(c.writer_domain) if c.writer_domain else "Domain{}"
            rows.append("    {%s, %s, ColKind::%s, %d, %s, DefaultKind::%s, %d, %s, %s, %s, %s, %s, %d}," % (
                cstr(c.name), cstr(c.prop), CPP_KIND[c.kind], c.width,
                " | ".join(flags) if flags else "0", dkind, dint, dnum, dtext, dom, wr,
                "true" if c.domain else "false", slot))
        return rows, num, txt

    # --- header -------------------------------------------------------------
    def header(self, group, tables):
        out = ["#pragma once",
               "// Generated from src/sy/ddl/tables/%s.tables; do not edit." % group,
               "#include <cstdint>", "#include <memory>", "#include <string>", "#include <string_view>",
               "", '#include "KYDao.h"', '#include "KYDao_Mutators.h"', '#include "KYDao_TableBase.h"', ""]
        out.append("namespace kydao::info {")
        for t in tables:
            out.append("extern const TableInfo %s;" % self.info_name(t))
        out.append("}  // namespace kydao::info")
        out.append("")
        for t in tables:
            out.extend(self.family_header(t))
        return "\n".join(out) + "\n"

    def family_header(self, t):
        o = []
        info = "kydao::info::%s" % self.info_name(t)
        o.append("// %s" % t.name)
        o.append("using %s = kydao::TTableState;" % t.state)
        o.append("using %s = kydao::TTableState;" % t.istate)
        o.append("")
        o.append("class %s : public kydao::TTableModel {" % t.custom)
        o.append("public:")
        o.append("    %s() : kydao::TTableModel(%s) {}" % (t.custom, info))
        for c in t.columns:
            vt = VALUE_TYPE[c.kind]
            ret = "const std::string&" if c.kind in ("text", "memo") else vt
            o.append("    %s %s() const { return %s; }" % (ret, c.prop, GETTER[c.kind] % c.index))
            arg = PARAM_TYPE[c.kind]
            o.append("    void Set%s(%s value) { %s(%d, value); }" % (c.prop, arg, SETTER[c.kind], c.index))
        o.append("};")
        o.append("")
        o.append("class %s : public %s {" % (t.default_class, t.custom))
        o.append("public:")
        o.append("    static const ModelClass Class;")
        o.append("};")
        o.append("")
        if t.has_list:
            L = t.typed_list
            o.append("class %s : public kydao::TTableModels {" % L)
            o.append("public:")
            o.append("    explicit %s(const ModelClass& itemClass = %s::Class, void* owner = nullptr)" % (L, t.default_class))
            o.append("        : kydao::TTableModels(%s, itemClass, owner) {}" % info)
            o.append("    static std::unique_ptr<%s> CreateOwned(void* owner, const ModelClass& itemClass)" % L)
            o.append("    {")
            o.append("        return std::make_unique<%s>(itemClass, owner);" % L)
            o.append("    }")
            o.append("    %s* AddModel() override { return static_cast<%s*>(kydao::TTableModels::AddModel()); }" % (t.custom, t.custom))
            o.append("    %s* InsertModel(int index) override" % t.custom)
            o.append("    {")
            o.append("        return static_cast<%s*>(kydao::TTableModels::InsertModel(index));" % t.custom)
            o.append("    }")
            o.append("    %s* ModelAt(int index) const { return static_cast<%s*>(kydao::TTableModels::ModelAt(index)); }" % (t.custom, t.custom))
            o.append("    %s* ModelByItemID(int itemID) const" % t.custom)
            o.append("    {")
            o.append("        return static_cast<%s*>(kydao::TTableModels::ModelByItemID(itemID));" % t.custom)
            o.append("    }")
            params, keys = self.key_params(t) if not t.is_view else (None, None)
            if not t.is_view and t.find_by_key:
                o.append("    %s* FindByKey(%s) const" % (t.custom, params))
                o.append("    {")
                o.append("        %s" % keys)
                o.append("        return static_cast<%s*>(FindByKeyValues(keys));" % t.custom)
                o.append("    }")
            if not t.is_view and t.find_by_key and t.find_by_model_key:
                o.append("    %s* FindByModelKey(const %s& model) const" % (t.custom, t.custom))
                o.append("    {")
                o.append("        return static_cast<%s*>(kydao::TTableModels::FindByModelKey(model));" % t.custom)
                o.append("    }")
            if not t.is_view and t.delete_by_key and t.delete_takes_model:
                o.append("    void DeleteByKey(const %s& model) { DeleteByModelKey(model); }" % t.custom)
            elif not t.is_view and t.delete_by_key:
                o.append("    void DeleteByKey(%s)" % params)
                o.append("    {")
                o.append("        %s" % keys)
                o.append("        DeleteByKeyValues(keys);")
                o.append("    }")
            o.append("};")
            o.append("")
        if not t.is_view:
            o.append("class %s : public kydao::TTableMutator {" % t.mutator)
            o.append("public:")
            o.append("    using kydao::TTableMutator::TTableMutator;")
            o.append("};")
            o.append("")
        if t.readers:
            E = t.enumerator
            o.append("class %s : public kydao::TTableEnumerator {" % E)
            o.append("public:")
            o.append("    %s(KYDao::TStorage& storage, std::vector<std::string> lines)" % E)
            o.append("        : kydao::TTableEnumerator(storage, %s, std::move(lines)) {}" % info)
            o.append("    %s* Current() const { return static_cast<%s*>(CurrentModel()); }" % (t.custom, t.custom))
            for name, col in t.readers:
                o.append("    static std::unique_ptr<%s> %s(%s);" % (E, name, self.reader_params(t, name, col)))
            o.append("};")
            o.append("")
        return o

    def key_params(self, t):
        if not t.key:
            return "", "const std::span<const kydao::KeyValue> keys;"
        params = []
        vals = []
        for c in t.key_columns:
            pname = c.prop[0].lower() + c.prop[1:]
            params.append("%s %s" % (PARAM_TYPE[c.kind], pname))
            vals.append(self.key_value(c, pname))
        return ", ".join(params), "const kydao::KeyValue keys[] = {%s};" % ", ".join(vals)

    def key_value(self, c, expr):
        if c.kind in ("text", "memo"):
            return "kydao::KeyValue::ofText(%s)" % expr
        if c.kind in ("date", "float"):
            return "kydao::KeyValue::ofDate(%s)" % expr
        if c.kind == "money":
            return "kydao::KeyValue::ofInt(%s.raw())" % expr
        return "kydao::KeyValue::ofInt(%s)" % expr

    def reader_params(self, t, name, col):
        p = ["KYDao::TStorage& storage"]
        if name == "OpenByKey":
            kp, _ = self.key_params(t)
            if kp:
                p.append(kp)
        elif col:
            c = t.column(col)
            p.append("%s %s" % (PARAM_TYPE[c.kind], c.prop[0].lower() + c.prop[1:]))
        elif name == "OpenByFilter":
            p.append("std::string_view where")
        elif name == "OpenBySql":
            p.append("std::string_view sqlTail")
        elif name == "OpenFirstPage":
            p += ["int32_t count", "std::string_view where", "std::string_view orderBy"]
        elif name == "OpenFirstPageBySql":
            p += ["std::string_view sqlTail", "int32_t count", "std::string_view orderBy"]
        return ", ".join(p)

    def reader_body(self, t, name, col):
        info = "kydao::info::%s" % self.info_name(t)
        E = "kydao::TTableEnumerator"
        if name == "OpenByKey":
            _, keys = self.key_params(t)
            body = [keys, "auto lines = %s::ByKeyLines(%s, keys);" % (E, info)]
        elif col:
            c = t.column(col)
            pname = c.prop[0].lower() + c.prop[1:]
            body = ["auto lines = %s::ByColumnLines(%s, %d, %s);" % (E, info, c.index, self.key_value(c, pname))]
        elif name == "OpenAll":
            body = ["auto lines = %s::AllLines(%s);" % (E, info)]
        elif name == "OpenByFilter":
            body = ["auto lines = %s::ByFilterLines(%s, where);" % (E, info)]
        elif name == "OpenBySql":
            body = ["auto lines = %s::BySqlLines(%s, sqlTail);" % (E, info)]
        elif name == "OpenFirstPage":
            body = ["auto lines = %s::FirstPageLines(%s, count, where, orderBy);" % (E, info)]
        else:
            body = ["auto lines = %s::FirstPageBySqlLines(%s, sqlTail, count, orderBy);" % (E, info)]
        body.append("return std::make_unique<%s>(storage, std::move(lines));" % t.enumerator)
        return body

    # --- source -------------------------------------------------------------
    def source(self, group, tables):
        out = ["// Generated from src/sy/ddl/tables/%s.tables; do not edit." % group,
               '#include "KYDao_%s.h"' % group, "", "using namespace kydao;", ""]
        for t in tables:
            out.extend(self.family_source(t))
        return "\n".join(out) + "\n"

    def family_source(self, t):
        o = []
        n = ident(t.name)
        rows, num, txt = self.column_array(t)
        o.append("namespace {")
        o.append("const ColumnInfo columns_%s[] = {" % n)
        o.extend(rows)
        o.append("};")
        if t.key:
            o.append("const int keys_%s[] = {%s};" % (n, ", ".join(str(c.index) for c in t.key_columns)))
        kids = [] if t.is_view else self.children(t)
        if kids:
            o.append("const ChildColumn children_%s[] = {%s};" % (n, ", ".join("{%d, %d}" % k for k in kids)))
        o.append("std::unique_ptr<TTableModels> makeList_%s(const ModelClass& itemClass, void* owner)" % n)
        o.append("{")
        if t.has_list:
            o.append("    return std::make_unique<%s>(itemClass, owner);" % t.typed_list)
        else:  # row models only: the plain collection holds them where one is needed
            o.append("    return std::make_unique<TTableModels>(kydao::info::%s, itemClass, owner);" % self.info_name(t))
        o.append("}")
        if not t.is_view:
            o.append("std::unique_ptr<TTableMutator> makeMutator_%s(KYDao::TStorage& storage, TTableModels& working," % n)
            o.append("                                              TTableModels& original)")
            o.append("{")
            o.append("    return std::make_unique<%s>(storage, working, original);" % t.mutator)
            o.append("}")
        o.append("}  // namespace")
        o.append("")
        o.append("const ModelClass %s::Class{%s, &MakeModel<%s>};" % (t.default_class, cstr(t.default_class),
                                                                   t.default_class))
        o.append("")
        keysrc = {"generator": "Generator", "cascade": "Cascade", "caller": "Caller", "none": "None"}[t.keysource or "none"]
        o.append("const TableInfo kydao::info::%s{" % self.info_name(t))
        o.append("    %s," % cstr(t.name))
        o.append("    %d," % t.tid)
        o.append("    %s," % ("true" if t.is_view else "false"))
        o.append("    columns_%s," % n)
        o.append("    %d," % num)
        o.append("    %d," % txt)
        o.append("    %s," % ("keys_%s" % n if t.key else "std::span<const int>()"))
        o.append("    KeySource::%s," % keysrc)
        o.append("    %s," % (cstr(t.generator) if t.generator else "nullptr"))
        o.append("    %s," % ("true" if (not t.is_view and t.draws_provisional) else "false"))
        o.append("    %s," % ("children_%s" % n if kids else "std::span<const ChildColumn>()"))
        o.append("    %d," % (t.apply or 0))
        o.append("    TextCut::%s," % t.rule("text_cut").capitalize())
        o.append("    %s," % ("true" if t.rule("dates") == "keep" else "false"))
        o.append("    %s," % ("true" if t.rule("mirror") == "yes" else "false"))
        o.append("    %s," % cstr(self.key_list(t)))
        o.append("    &%s::Class," % t.default_class)
        o.append("    &makeList_%s," % n)
        o.append("    %s," % ("nullptr" if t.is_view else "&makeMutator_%s" % n))
        o.append("};")
        o.append("")
        # Storage members.
        S = "KYDao::TStorage"
        ns = "kydao::lid" if t.is_view else "kydao::tid"
        if not t.is_view:
            o.append("%s& %s::%sWorking() { return static_cast<%s&>(Working(%s::%s)); }" % (
                t.typed_list, S, t.stems, t.typed_list, ns, t.name))
            o.append("%s& %s::%sOriginal() { return static_cast<%s&>(Original(%s::%s)); }" % (
                t.typed_list, S, t.stems, t.typed_list, ns, t.name))
            o.append("const ModelClass& %s::%sClass() const { return TableClass(%s::%s); }" % (S, t.stems, ns, t.name))
            o.append("void %s::Set%sClass(const ModelClass& cls) { SetTableClass(%s::%s, cls); }" % (S, t.stems, ns, t.name))
            if t.draws_provisional:
                o.append("int32_t %s::NextProvisional%sKey() { return NextProvisionalKey(%s::%s); }" % (
                    S, t.stems, ns, t.name))
            if t.keysource == "cascade":
                o.append("void %s::Cascade%sKey(%s* twin, %s* row) { Cascade(%s::%s, twin, row); }" % (
                    S, t.stems, t.custom, t.custom, ns, t.name))
        else:
            o.append("const ModelClass& %s::%sClass() const { return ListClass(%s::%s); }" % (S, t.stems, ns, t.name))
            o.append("void %s::Set%sClass(const ModelClass& cls) { SetListClass(%s::%s, cls); }" % (S, t.stems, ns, t.name))
        o.append("")
        for name, col in t.readers:
            o.append("std::unique_ptr<%s> %s::%s(%s)" % (t.enumerator, t.enumerator, name,
                                                         self.reader_params(t, name, col)))
            o.append("{")
            for line in self.reader_body(t, name, col):
                o.append("    " + line)
            o.append("}")
            o.append("")
        return o

    # --- shared files -----------------------------------------------------------
    def families(self):
        o = ["#pragma once", "// Generated from src/sy/ddl/tables/*.tables; do not edit.",
             "// Table ids (the storage's table order) and list slots, and the family names.", "",
             "namespace kydao::tid {"]
        for t in self.tables:
            o.append("inline constexpr int %s = %d;" % (t.name, t.tid))
        o.append("inline constexpr int Count = %d;" % len(self.tables))
        o.append("}  // namespace kydao::tid")
        o.append("")
        o.append("namespace kydao::lid {")
        for v in self.views:
            o.append("inline constexpr int %s = %d;" % (v.name, v.tid))
        o.append("inline constexpr int Count = %d;" % len(self.views))
        o.append("}  // namespace kydao::lid")
        o.append("")
        for t in self.tables + self.views:
            o.append("class %s;" % t.custom)
            if t.has_list:
                o.append("class %s;" % t.typed_list)
        return "\n".join(o) + "\n"

    def members(self):
        o = ["// Generated from src/sy/ddl/tables/*.tables; do not edit.",
             "// Included inside class KYDao::TStorage."]
        for t in self.tables:
            o.append("%s& %sWorking();" % (t.typed_list, t.stems))
            o.append("%s& %sOriginal();" % (t.typed_list, t.stems))
            o.append("const ModelClass& %sClass() const;" % t.stems)
            o.append("void Set%sClass(const ModelClass& cls);" % t.stems)
            if t.draws_provisional:
                o.append("int32_t NextProvisional%sKey();" % t.stems)
            if t.keysource == "cascade":
                o.append("void Cascade%sKey(%s* twin, %s* row);" % (t.stems, t.custom, t.custom))
        for v in self.views:
            o.append("const ModelClass& %sClass() const;" % v.stems)
            o.append("void Set%sClass(const ModelClass& cls);" % v.stems)
        return "\n".join(o) + "\n"

    def registry(self, groups):
        o = ["// Generated from src/sy/ddl/tables/*.tables; do not edit.", '#include "KYDao_Models.h"', "",
             "namespace {", "const kydao::TableInfo* const tables[] = {"]
        for t in self.tables:
            o.append("    &kydao::info::%s," % self.info_name(t))
        if not self.tables:
            o.append("    nullptr,")
        o.append("};")
        o.append("const kydao::TableInfo* const lists[] = {")
        for v in self.views:
            o.append("    &kydao::info::%s," % self.info_name(v))
        if not self.views:
            o.append("    nullptr,")
        o.append("};")
        order = sorted([t for t in self.tables if t.apply],
                       key=lambda t: (t.apply, MODULES.index(t.module), t.name.encode("latin-1")))
        o.append("const int applyOrder[] = {")
        for t in order:
            o.append("    kydao::tid::%s," % t.name)
        if not order:
            o.append("    -1,")
        o.append("};")
        o.append("}  // namespace")
        o.append("")
        o.append("std::span<const kydao::TableInfo* const> KYDao::TStorage::Tables()")
        o.append("{")
        o.append("    return std::span<const kydao::TableInfo* const>(tables, %d);" % len(self.tables))
        o.append("}")
        o.append("std::span<const kydao::TableInfo* const> KYDao::TStorage::ListFamilies()")
        o.append("{")
        o.append("    return std::span<const kydao::TableInfo* const>(lists, %d);" % len(self.views))
        o.append("}")
        o.append("std::span<const int> KYDao::TStorage::ApplyOrder()")
        o.append("{")
        o.append("    return std::span<const int>(applyOrder, %d);" % len(order))
        o.append("}")
        return "\n".join(o) + "\n"

    def models_header(self, groups):
        o = ["#pragma once", "// Generated: every table family of the suite database."]
        for g in groups:
            o.append('#include "KYDao_%s.h"' % g)
        return "\n".join(o) + "\n"


def generate(tables, catalogue_path=None):
    gen = Gen(tables, load_catalogue(catalogue_path))
    groups = {}
    for t in tables:
        g = os.path.splitext(os.path.basename(t.source_file))[0]
        groups.setdefault(g, []).append(t)
    files = {}
    for g, ts in sorted(groups.items()):
        files["KYDao_%s.h" % g] = gen.header(g, ts)
        files["KYDao_%s.cpp" % g] = gen.source(g, ts)
    files["KYDao_Families.h"] = gen.families()
    files["KYDao_StorageMembers.inc"] = gen.members()
    files["KYDao_Models.h"] = gen.models_header(sorted(groups))
    files["KYDao_Tables.cpp"] = gen.registry(sorted(groups))
    for n in gen.notes:
        print(n, file=sys.stderr)
    return files
