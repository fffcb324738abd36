"""Writes the schema scripts of the described tables in the script interpreter's syntax:
statements end with a line whose last character is '#'."""

import tables_model

HEADER = [
    "/* Tables, keys and generators of the suite database.",
    "   Generated from src/sy/ddl/tables/*.tables by src/sy/ddl/tools/gen_tables.py. */",
]


KEYS_HEADER = [
    "/* The columns that hold keys of other tables (or of their own): a named foreign",
    "   key, or, where 0 means none, a named CHECK refusing negative values, so that",
    "   no provisional key is ever stored. Generated from src/sy/ddl/tables/*.tables",
    "   (ref=, keycheck) by src/sy/ddl/tools/gen_tables.py. */",
]

# A column without a null rule writes the null-integer sentinel as a number;
# the CHECK of a key column lets it pass beside the real keys.
NULL_INTEGER = -2147483647


def key_check(column):
    """The condition of the CHECK of a key column where 0 means none."""
    return "%s >= 0 or %s = %d" % (column, column, NULL_INTEGER)


def sql_type(c):
    if c.sqltype:
        return c.sqltype
    if c.kind == "int":
        return "INTEGER"
    if c.kind == "int64":
        return "BIGINT"
    if c.kind == "int16":
        return "SMALLINT"
    if c.kind == "money":
        return "NUMERIC(18,4)"
    if c.kind == "date":
        return "TIMESTAMP" if (c.stamp_insert or c.stamp_update) else "DATE"
    if c.kind == "float":
        return "DOUBLE PRECISION"
    if c.kind == "text":
        return "VARCHAR(%d)" % c.width
    return "BLOB SUB_TYPE TEXT"


# The exception handler finds a constraint by the suffix of its name, so a
# name too long for the server loses letters from its middle, never its end.
NAME_LIMIT = 31
KEY_SUFFIXES = ("_PK", "_FK", "_CHK", "_UK", "_U")


def primary_key_name(table):
    return shortened(table + "_PK")


def shortened(name):
    if len(name) <= NAME_LIMIT:
        return name
    suffix = next((x for x in KEY_SUFFIXES if name.endswith(x)), "")
    body = name[:len(name) - len(suffix)]
    room = NAME_LIMIT - len(suffix)
    head = room // 3  # the end names the column: keep more of it
    return body[:head] + body[len(body) - (room - head):] + suffix


def key_constraints(tables):
    """The named foreign keys and CHECKs of the columns that hold keys (`ref`,
    `keycheck`): [(table, name, statement)], in table and column order."""
    by_name = {t.name: t for t in tables if not t.is_view}
    applied = sorted([t for t in by_name.values() if t.apply],
                     key=lambda t: (t.apply, tables_model.MODULES.index(t.module), t.name.encode("latin-1")))
    position = {t.name: i for i, t in enumerate(applied)}
    out = []
    for t in tables:
        if t.is_view:
            continue
        for c in t.columns:
            if not (c.ref or c.keycheck):
                continue
            stem = c.name[:-3] if c.name.endswith("_ID") and len(c.name) > 3 else c.name
            if c.keycheck:
                name = c.keyname or shortened("%s_%s_CHK" % (t.name, stem))
                sql = "alter table %s add constraint %s\n  check (%s)" % (t.name, name, key_check(c.sql_name))
            else:
                rt = by_name[c.ref]
                # Foreign keys are checked at once: a new row of a table written
                # later would refuse every insert naming it.
                if rt is not t and position.get(rt.name, -1) > position.get(t.name, -1):
                    raise tables_model.DescriptionError(
                        "%s: ref %s is written after %s in the apply order; declare the column keycheck"
                        % (c.where, rt.name, t.name))
                name = c.keyname or shortened("%s_%s_FK" % (t.name, stem))
                sql = "alter table %s add constraint %s\n  foreign key (%s) references %s (%s)" % (
                    t.name, name, c.sql_name, rt.name, column_names(rt, rt.key))
            out.append((t, c, name, sql))
    check_names(tables, out)
    return out


def check_names(tables, made):
    """Constraints and indexes share one name space on the server: refuse two
    that end up with one name."""
    seen = {}

    def note(name, where):
        if name in seen:
            raise tables_model.DescriptionError("%s: constraint name %s also used at %s" % (where, name, seen[name]))
        seen[name] = where

    for t in tables:
        if t.is_view:
            continue
        if t.key:
            note(primary_key_name(t.name), t.where)
        for name, _ in t.uniques:
            note(name, t.where)
        for name, _, _ in t.indexes:
            note(name, t.where)
        for name, *_ in t.fks:
            note(name, t.where)
    for t, c, name, _ in made:
        note(name, c.where)


def keys_text(tables):
    out = list(KEYS_HEADER)
    for _, _, _, sql in key_constraints(tables):
        out.append("")
        out.append(sql + "#")
    return "\n".join(out) + "\n"


def column_names(table, names):
    """The column names as SQL writes them: reserved words quoted."""
    quoted = {c.name for c in table.columns if c.quoted}
    return ", ".join('"%s"' % n if n in quoted else n for n in names)


def schema_text(tables):
    out = []
    written = [t for t in tables if not t.is_view]
    by_name = {t.name: t for t in written}
    statements = []
    for t in written:
        lines = ["create table %s (" % t.name]
        cols = []
        # A column of a later script: that script adds it to databases
        # of every revision, this one's included.
        for c in t.columns:
            if c.script:
                continue
            nn = " NOT NULL" if (c.name in t.key or c.notnull) else ""
            cols.append("  %s %s%s" % (c.sql_name, sql_type(c), nn))
        if t.key:
            cols.append("  constraint %s primary key (%s)" % (primary_key_name(t.name), column_names(t, t.key)))
        lines.append(",\n".join(cols))
        lines.append(")")
        statements.append("\n".join(lines))
        if t.generator:
            statements.append("create generator %s" % t.generator)
    for t in written:
        for name, cols in t.uniques:
            statements.append("alter table %s add constraint %s unique (%s)" % (t.name, name, column_names(t, cols)))
        for name, kind, cols in t.indexes:
            how = {"desc": "descending ", "unique": "unique "}.get(kind, "")
            statements.append("create %sindex %s on %s (%s)" % (how, name, t.name, column_names(t, cols)))
    for t in written:
        for name, cols, rt, rcols, action in t.fks:
            if rt not in by_name:
                continue  # the referenced table is not described yet
            s = "alter table %s add constraint %s\n  foreign key (%s) references %s (%s)" % (
                t.name, name, column_names(t, cols), rt, column_names(by_name[rt], rcols))
            if action == "cascade":
                s += " on delete cascade"
            statements.append(s)
    out.extend(HEADER)
    for s in statements:
        out.append("")
        out.append(s + "#")
    return "\n".join(out) + "\n"
