"""Writes the schema script of the described tables in the script interpreter's syntax:
statements end with a line whose last character is '#'."""

HEADER = [
    "/* Tables, keys and generators of the suite database.",
    "   Generated from src/sy/ddl/tables/*.tables by src/sy/ddl/tools/gen_tables.py. */",
]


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


def constraint_name(prefix, table):
    name = prefix + table
    if len(name) <= 31:
        return name
    return name[:31]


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
        for c in t.columns:
            nn = " NOT NULL" if (c.name in t.key or c.notnull) else ""
            cols.append("  %s %s%s" % (c.sql_name, sql_type(c), nn))
        if t.key:
            cols.append("  constraint %s primary key (%s)" % (constraint_name("PK_", t.name), column_names(t, t.key)))
        lines.append(",\n".join(cols))
        lines.append(")")
        statements.append("\n".join(lines))
        if t.generator:
            statements.append("create generator %s" % t.generator)
    for t in written:
        for name, cols in t.uniques:
            statements.append("alter table %s add constraint %s unique (%s)" % (t.name, name, column_names(t, cols)))
        for name, desc, cols in t.indexes:
            statements.append("create %sindex %s on %s (%s)" % ("descending " if desc else "", name, t.name,
                                                               column_names(t, cols)))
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
