"""Reads the table descriptions (*.tables) into plain objects and checks them.

The format is documented in src/sy/ddl/tables/README.md.
"""

import re
import shlex

MODULES = ["AP", "BB", "CR", "KY", "GL", "PO", "PR", "SY"]
READER_PATHS = {"OpenByKey", "OpenAll", "OpenByFilter", "OpenBySql", "OpenFirstPage",
                "OpenFirstPageBySql"}
KINDS = {"int", "int64", "int16", "money", "date", "float", "memo"}
INT_MIN32 = -2147483648
QUOTED = "\x01"


class DescriptionError(Exception):
    pass


class Column:
    def __init__(self, where, name, prop, kind, width):
        self.where = where
        self.name = name
        self.prop = prop
        self.kind = kind          # int int64 int16 money date float text memo
        self.width = width        # text(N) only
        self.domain = None
        self.writer = None
        self.default = None       # (kind, value) or None
        self.null_write = False
        self.null_read = False
        self.stamp_insert = False
        self.stamp_update = False
        self.stamp_before = False   # UPDATE refresh counts only the columns before it
        self.sqltype = None
        self.notnull = False
        self.quoted = False       # the name is a reserved word: statements and schema quote it
        self.ref = None           # the table whose key the column holds (schema only)
        self.keycheck = False     # a key where 0 means none: a CHECK refusing negatives, no foreign key
        self.keyname = None       # the name of that constraint, where the shortened one is taken
        self.script = None        # the later schema script that adds the column (schema only)
        self.index = 0

    @property
    def sql_name(self):
        return '"%s"' % self.name if self.quoted else self.name

    @property
    def writer_domain(self):
        return self.writer or self.domain


class Table:
    def __init__(self, where, name, is_view):
        self.where = where
        self.name = name
        self.is_view = is_view
        self.stem = None
        self.stems = None
        self.holder = None
        self.iholder = None
        self.list_name = None
        self.find_by_key = True     # `find none`: the typed list has no FindByKey / FindByModelKey
        self.find_by_model_key = True  # `find keyonly`: FindByKey without FindByModelKey
        self.delete_by_key = True   # `delete none`: the typed list has no DeleteByKey
        self.delete_takes_model = False  # `delete model`: DeleteByKey takes a model, not key values
        self.mutator_name = None
        self.enumerator_name = None
        self.key = None            # list of column names, [] for keyless; None = not given
        self.keysource = None      # generator cascade caller none
        self.generator = None
        self.children = []         # [(table, column)]
        self.apply = None          # int 1..10, or 0 for never
        self.rules = {}
        self.readers = []          # [(ctor name, column or None)]
        self.fks = []              # [(name, cols, reftable, refcols, action)]
        self.uniques = []          # [(name, cols)]
        self.indexes = []          # [(name, kind, cols)], kind "", "desc" or "unique"
        self.columns = []
        self.source_file = None

    # Names -----------------------------------------------------------------
    @property
    def module(self):
        return self.name.split("_", 1)[0]

    @property
    def custom(self):
        return "TCustom" + self.stem

    @property
    def default_class(self):
        return "TDefault" + self.stem

    @property
    def has_list(self):
        """False for the row models of `list none`: no typed list class."""
        return self.list_name != "none"

    @property
    def typed_list(self):
        return self.list_name or ("T" + self.stems)

    @property
    def mutator(self):
        return self.mutator_name or ("T" + self.stems + "Mutator")

    @property
    def enumerator(self):
        return self.enumerator_name or ("T" + self.stems + "Enumerator")

    @property
    def state(self):
        return self.holder or ("T" + self.stem + "State")

    @property
    def istate(self):
        return self.iholder or ("I" + self.stem + "State")

    @property
    def key_columns(self):
        by_name = {c.name: c for c in self.columns}
        return [by_name[k] for k in (self.key or [])]

    @property
    def draws_provisional(self):
        rule = self.rules.get("provisional", "auto")
        if rule == "yes":
            return True
        if rule == "no":
            return False
        return self.keysource in ("generator", "cascade")

    def rule(self, name):
        defaults = {
            "text_cut": "before",
            "dates": "keep" if self.is_view else "day",
            "provisional": "auto",
            "mirror": "no" if self.is_view else "yes",
        }
        return self.rules.get(name, defaults[name])

    def column(self, name):
        for c in self.columns:
            if c.name == name:
                return c
        return None


RULE_VALUES = {
    "text_cut": {"before", "narrow", "after"},
    "dates": {"day", "keep"},
    "provisional": {"auto", "yes", "no"},
    "mirror": {"yes", "no"},
}


def _check_constraint_name(where, name, suffixes):
    """The exception handler finds a constraint's user text by the suffix of
    its name; a name without one would never be found."""
    if len(name) > 31:
        _err(where, "constraint name %s is longer than 31 characters" % name)
    if not name.endswith(suffixes):
        _err(where, "constraint name %s must end in %s" % (name, " or ".join(suffixes)))


def _err(where, msg):
    raise DescriptionError("%s: %s" % (where, msg))


def _parse_default(where, text):
    if text.startswith(QUOTED):
        return ("text", text[1:])
    if text in ("day0", "today", "now", "user", "null", "empty"):
        return (text, None)
    if re.fullmatch(r"-?\d+", text):
        return ("int", int(text))
    if re.fullmatch(r"-?\d+\.\d+", text):
        return ("number", text)
    # shlex has already removed the quotes of a quoted text; anything else is a literal text
    return ("text", text)


def parse_file(path):
    tables = []
    current = None
    with open(path, encoding="latin-1") as f:
        lines = f.readlines()
    for no, raw in enumerate(lines, 1):
        where = "%s:%d" % (path, no)
        try:
            # A quoted value keeps a marker so that default="000" stays a text, not a number.
            lexer = shlex.shlex(raw.replace('="', '="' + QUOTED), posix=True)
            lexer.whitespace_split = True
            lexer.commenters = "#"
            words = list(lexer)
        except ValueError as e:
            _err(where, str(e))
        if not words:
            continue
        head, args = words[0], words[1:]
        if head in ("table", "view"):
            if len(args) != 1:
                _err(where, "expected: %s NAME" % head)
            current = Table(where, args[0], head == "view")
            current.source_file = path
            tables.append(current)
            continue
        if current is None:
            _err(where, "'%s' outside a table" % head)
        t = current
        if head == "family":
            if len(args) != 2:
                _err(where, "expected: family Stem Stems")
            t.stem, t.stems = args
        elif head == "holder":
            if len(args) != 2:
                _err(where, "expected: holder TState IState")
            t.holder, t.iholder = args
        elif head == "list":
            t.list_name = args[0]
        elif head == "mutator":
            t.mutator_name = args[0]
        elif head == "enumerator":
            t.enumerator_name = args[0]
        elif head == "find":
            if args not in (["key"], ["keyonly"], ["none"]):
                _err(where, "expected: find key|keyonly|none")
            t.find_by_key = args != ["none"]
            t.find_by_model_key = args == ["key"]
        elif head == "delete":
            if args not in (["key"], ["model"], ["none"]):
                _err(where, "expected: delete key|model|none")
            t.delete_by_key = args != ["none"]
            t.delete_takes_model = args == ["model"]
        elif head == "key":
            t.key = [] if args == ["none"] else list(args)
        elif head == "keysource":
            if not args or args[0] not in ("generator", "cascade", "caller", "none"):
                _err(where, "expected: keysource generator|cascade GEN, caller or none")
            t.keysource = args[0]
            if args[0] in ("generator", "cascade"):
                if len(args) != 2:
                    _err(where, "keysource %s needs the generator name" % args[0])
                t.generator = args[1]
            elif len(args) != 1:
                _err(where, "keysource %s takes no generator" % args[0])
        elif head == "children":
            for a in args:
                m = re.fullmatch(r"([A-Z0-9_]+)\.([A-Z0-9_]+)", a)
                if not m:
                    _err(where, "child column must be TABLE.COLUMN: %s" % a)
                t.children.append((m.group(1), m.group(2)))
        elif head == "apply":
            if args == ["never"]:
                t.apply = 0
            elif len(args) == 1 and args[0].isdigit() and 1 <= int(args[0]) <= 10:
                t.apply = int(args[0])
            else:
                _err(where, "expected: apply 1..10 or apply never")
        elif head == "rules":
            for a in args:
                k, _, v = a.partition("=")
                if k not in RULE_VALUES or v not in RULE_VALUES[k]:
                    _err(where, "unknown rule %s" % a)
                t.rules[k] = v
        elif head == "readers":
            for a in args:
                name, _, col = a.partition("=")
                if col:
                    if not name.startswith("OpenBy"):
                        _err(where, "foreign-key reader must be named OpenBy...: %s" % a)
                    t.readers.append((name, col))
                elif name in READER_PATHS:
                    t.readers.append((name, None))
                else:
                    _err(where, "unknown reader %s" % a)
        elif head == "fk":
            text = " ".join(args)
            m = re.fullmatch(r"(\S+)\s+(.+?)\s*->\s*([A-Z0-9_]+)\s*\(([^)]*)\)\s*(cascade|restrict)?", text)
            if not m:
                _err(where, "expected: fk NAME COLS -> TABLE(COLS) [cascade|restrict]")
            cols = m.group(2).split()
            refcols = m.group(4).replace(",", " ").split()
            if len(cols) != len(refcols):
                _err(where, "fk column counts differ")
            t.fks.append((m.group(1), cols, m.group(3), refcols, m.group(5) or "restrict"))
        elif head == "unique":
            if len(args) < 2:
                _err(where, "expected: unique NAME COL...")
            t.uniques.append((args[0], args[1:]))
        elif head == "index":
            if len(args) < 2:
                _err(where, "expected: index NAME [desc|unique] COL...")
            kind = args[1] if args[1] in ("desc", "unique") else ""
            cols = args[2:] if kind else args[1:]
            t.indexes.append((args[0], kind, cols))
        elif head == "col":
            t.columns.append(_parse_column(where, args))
        else:
            _err(where, "unknown line '%s'" % head)
    return tables


def _parse_column(where, args):
    if len(args) < 3:
        _err(where, "expected: col NAME Property kind [attributes]")
    name, prop, kind = args[:3]
    width = 0
    m = re.fullmatch(r"text\((\d+)\)", kind)
    if m:
        kind, width = "text", int(m.group(1))
        if width < 1:
            _err(where, "text width must be at least 1")
    elif kind not in KINDS:
        _err(where, "unknown kind %s" % kind)
    c = Column(where, name, prop, kind, width)
    for a in args[3:]:
        k, eq, v = a.partition("=")
        v = v.replace(QUOTED, "") if k != "default" else v
        if k == "domain" and eq:
            c.domain = v
        elif k == "writer" and eq:
            c.writer = v
        elif k == "default" and eq:
            c.default = _parse_default(where, v)
        elif k == "sqltype" and eq:
            c.sqltype = v
        elif k == "ref" and eq:
            c.ref = v
        elif a == "keycheck":
            c.keycheck = True
        elif k == "keyname" and eq:
            c.keyname = v
        elif k == "script" and eq:
            c.script = v
        elif a == "null":
            c.null_write = c.null_read = True
        elif a == "nullwrite":
            c.null_write = True
        elif a == "nullread":
            c.null_read = True
        elif a == "stamp":
            c.stamp_insert = c.stamp_update = True
        elif a == "stampupdate":
            c.stamp_update = True
        elif a == "stampbefore":
            c.stamp_update = c.stamp_before = True
        elif a == "notnull":
            c.notnull = True
        elif a == "quoted":
            c.quoted = True
        else:
            _err(where, "unknown column attribute %s" % a)
    if not re.fullmatch(r"[A-Za-z_][A-Za-z0-9_]*", prop):
        _err(where, "property must be an identifier: %s" % prop)
    if c.script and (c.ref or c.keycheck or c.keyname):
        _err(where, "a column of a later script carries its key constraint in that script, not ref or keycheck")
    if (c.ref or c.keycheck) and kind not in ("int", "int64", "int16"):
        _err(where, "ref and keycheck are for integer key columns")
    if c.keyname:
        suffix = "_CHK" if c.keycheck else "_FK"
        if not (c.ref or c.keycheck) or not c.keyname.endswith(suffix) or len(c.keyname) > 31:
            _err(where, "keyname: at most 31 characters ending in %s, with ref or keycheck" % suffix)
    if c.default:
        dk = c.default[0]
        ok = {
            "day0": ("date",), "today": ("date",), "now": ("date",),
            "user": ("text", "memo"), "empty": ("text", "memo"),
            "text": ("text", "memo"),
            "null": ("int", "int64", "date", "text", "memo"),
            "int": ("int", "int64", "int16", "money", "float", "date"),
            "number": ("money", "float", "date"),
        }[dk]
        if c.kind not in ok:
            _err(where, "default %s does not fit kind %s" % (dk, c.kind))
    return c


def table_sort_key(t):
    return (MODULES.index(t.module), t.name.encode("latin-1"))


def load(paths):
    tables = []
    for p in paths:
        tables.extend(parse_file(p))
    check(tables)
    tables.sort(key=table_sort_key)
    return tables


def check(tables):
    names = {}
    for t in tables:
        w = t.where
        if t.name in names:
            _err(w, "table %s described twice (also %s)" % (t.name, names[t.name].where))
        names[t.name] = t
        if t.module not in MODULES:
            _err(w, "unknown module prefix of %s" % t.name)
        if not t.stem:
            _err(w, "missing family line")
        if not t.columns:
            _err(w, "table without columns")
        seen = set()
        props = set()
        for i, c in enumerate(t.columns):
            c.index = i
            if c.name in seen:
                _err(c.where, "column %s twice" % c.name)
            seen.add(c.name)
            if c.prop.lower() in props:
                _err(c.where, "property %s twice" % c.prop)
            props.add(c.prop.lower())
            if not t.is_view and not c.domain:
                _err(c.where, "table column without domain")
            if (c.null_write or c.null_read) and c.kind not in ("int", "int64", "date", "text", "memo"):
                _err(c.where, "kind %s has no null sentinel" % c.kind)
            if c.script and t.is_view:
                _err(c.where, "script= is for table columns")
            # ALTER TABLE ADD puts a column last: the columns of later
            # scripts follow those the table was made with.
            if not c.script and i > 0 and t.columns[i - 1].script:
                _err(c.where, "a column of the table's own script after one added by %s" % t.columns[i - 1].script)
            if c.script and c.name in t.key:
                _err(c.where, "a key column comes with the table")
        if not t.has_list and (not t.is_view or t.readers):
            _err(w, "list none: only for a view family without readers")
        if t.is_view:
            if t.key or t.keysource or t.children or t.apply is not None:
                _err(w, "a view has no key, key source, children or apply run")
            continue
        if t.key is None:
            _err(w, "missing key line (key none for a keyless table)")
        for k in t.key:
            if k not in seen:
                _err(w, "key column %s is not a column" % k)
        if t.keysource is None:
            _err(w, "missing keysource line")
        if t.keysource == "none" and t.key:
            _err(w, "keysource none is for keyless tables")
        if t.keysource in ("generator", "cascade"):
            if len(t.key) != 1 or t.key_columns[0].kind not in ("int", "int64"):
                _err(w, "a generator key is one integer column")
        if t.children and t.keysource != "cascade":
            _err(w, "children need keysource cascade")
        if t.apply is None:
            _err(w, "missing apply line")
        for name, col in t.readers:
            if col and col not in seen:
                _err(w, "reader column %s is not a column" % col)
    for t in tables:
        for ct, cc in t.children:
            child = names.get(ct)
            if child is not None and child.column(cc) is None:
                _err(t.where, "child column %s.%s does not exist" % (ct, cc))
        later = {c.name for c in t.columns if c.script}
        for name, cols, rt, rcols, _ in t.fks:
            _check_constraint_name(t.where, name, ("_FK",))
            for c in cols:
                if t.column(c) is None:
                    _err(t.where, "fk %s: no column %s" % (name, c))
                if c in later:
                    _err(t.where, "fk %s: column %s comes with a later script, and so does its key" % (name, c))
        for name, cols in t.uniques:
            _check_constraint_name(t.where, name, ("_UK", "_U"))
            for c in cols:
                if t.column(c) is None:
                    _err(t.where, "unique %s: no column %s" % (name, c))
                if c in later:
                    _err(t.where, "unique %s: column %s comes with a later script, and so does the key" % (name, c))
        for c in t.columns:
            if c.ref is None:
                continue
            rt = names.get(c.ref)
            if rt is None or rt.is_view:
                _err(c.where, "ref %s: no such table" % c.ref)
            if len(rt.key or []) != 1 or rt.key_columns[0].kind not in ("int", "int64", "int16"):
                _err(c.where, "ref %s: the table's key is not one integer column" % c.ref)
        for name, _, cols in t.indexes:
            for c in cols:
                if t.column(c) is None:
                    _err(t.where, "index %s: no column %s" % (name, c))
                if c in later:
                    _err(t.where, "index %s: column %s comes with a later script, and so does the index" % (name, c))
