/*
 * Compiles the Pascal-like event code of report templates into trees and runs them against a
 * report. CompileRapProgram passes each event through one RapCompiler, which makes tokens, parses
 * them by recursive descent and binds names to variable slots, functions, objects or pipeline
 * fields. TQorRapRun walks the trees, shares its variables among the events and notes the template
 * values it overwrites, so that Restore can bring them back. Program and run hold plain addresses
 * into the report and the function registry, so both must stay in place while they are in use.
 */
#include "QorReportLanguage.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cstring>
#include <map>
#include <mutex>

#include "MoneyChecked.h"
#include "QorConversions.h"
#include "QorReportData.h"
#include "QorReportModel.h"
#include "QorText.h"

namespace qor::reports {

// The base is initialized first, while object still holds its text; the member moves from it
// afterwards. The column goes into the message because the base is given only file and line:
// "Band1.BeforePrint" at column 7 reads "Band1.BeforePrint (column 7): ...".
ERapCompileError::ERapCompileError(const std::string& fileName, std::string object, int line, int column,
                                   std::string reason)
    : ERtmFormatError(fileName, line, object + " (column " + std::to_string(column) + "): " + reason),
      object_(std::move(object)),
      column_(column)
{
}

ERapRuntimeError::ERapRuntimeError(std::string message, int line, int column)
    : qor::Exception(std::move(message)), line_(line), column_(column)
{
}

// --- Values -----------------------------------------------------------------

std::string RapTypeName(RapType type)
{
    switch (type) {
        case RapType::Text:
            return "string";
        case RapType::Integer:
            return "integer";
        case RapType::Money:
            return "currency";
        case RapType::Boolean:
            return "boolean";
        case RapType::Date:
            return "TDateTime";
        case RapType::Object:
            return "object";
        case RapType::Any:
            break;
    }
    return "variant";
}

namespace {

// The numbers are the positions of the alternatives in the RapValue variant. Reordering the
// variant means changing them here and in the DateToStr built-in, which tests for index 5.
std::string rapKindName(const RapValue& v)
{
    switch (v.index()) {
        case 0:
            return "nothing";
        case 1:
            return "string";
        case 2:
            return "integer";
        case 3:
            return "currency";
        case 4:
            return "boolean";
        case 5:
            return "date";
        default:
            return "object";
    }
}

[[noreturn]] void rapTypeError(const RapValue& v, const char* wanted)
{
    throw ERapRuntimeError(std::string("Expected ") + wanted + " but found " + rapKindName(v));
}

}  // namespace

// Unlike the typed readers below, this raises no error for a kind it has no text for: nothing and
// objects give an empty string. GetText uses it to hand the Text variable back to the caller.
std::string RapValueText(const RapValue& value)
{
    if (const auto* s = std::get_if<std::string>(&value)) return *s;
    if (const auto* i = std::get_if<int64_t>(&value)) return std::to_string(*i);
    if (const auto* m = std::get_if<qor::Money>(&value)) return FormatValue(*m, "0.00");
    if (const auto* b = std::get_if<bool>(&value)) return *b ? "True" : "False";
    if (const auto* d = std::get_if<qor::DateTime>(&value)) return FormatValue(*d);
    return {};
}

// An integer is widened to money here, which is what lets event code mix the two in sums,
// assignments and arguments. Text is not parsed; that takes StrToCurr.
qor::Money RapMoney(const RapValue& value)
{
    if (const auto* m = std::get_if<qor::Money>(&value)) return *m;
    if (const auto* i = std::get_if<int64_t>(&value)) return qor::CheckedFromUnits(*i);
    rapTypeError(value, "currency");
}

// Money is refused even for a whole amount such as 2.00, so a currency value cannot lose its
// decimals on the way into an integer.
int64_t RapInteger(const RapValue& value)
{
    if (const auto* i = std::get_if<int64_t>(&value)) return *i;
    rapTypeError(value, "integer");
}

bool RapBoolean(const RapValue& value)
{
    if (const auto* b = std::get_if<bool>(&value)) return *b;
    rapTypeError(value, "boolean");
}

std::string RapText(const RapValue& value)
{
    if (const auto* s = std::get_if<std::string>(&value)) return *s;
    rapTypeError(value, "string");
}

// The target pointer is untyped, so the kind has to be checked before the cast. The reference
// leads to the template object itself, not to a copy.
ReportDefinition& RapReport(const RapValue& value)
{
    const auto* o = std::get_if<RapObject>(&value);
    if (!o || o->kind != RapObject::Kind::Report) rapTypeError(value, "a report");
    return *static_cast<ReportDefinition*>(o->target);
}

ReportBand& RapBand(const RapValue& value)
{
    const auto* o = std::get_if<RapObject>(&value);
    if (!o || o->kind != RapObject::Kind::Band) rapTypeError(value, "a band");
    return *static_cast<ReportBand*>(o->target);
}

// --- Signatures and the function registry ------------------------------------

namespace {

// Compares without case and outer blanks. Names that begin with TPP, such as TppReport, count as
// objects. An unknown name gives Any, which declarations() refuses for a variable.
RapType rapTypeOf(const std::string& name)
{
    const std::string u = qor::UpperAscii(qor::Trimmed(name));
    if (u == "STRING") return RapType::Text;
    if (u == "INTEGER") return RapType::Integer;
    if (u == "CURRENCY") return RapType::Money;
    if (u == "BOOLEAN") return RapType::Boolean;
    if (u == "TDATETIME" || u == "TDATE") return RapType::Date;
    if (u.rfind("TPP", 0) == 0) return RapType::Object;
    return RapType::Any;
}

struct RapRegistryEntry {
    std::string name;
    std::unique_ptr<TQorRapFunction> function;
};

// A static inside a function is built on the first call, so a registration made during the static
// initialization of another source file already finds the list.
std::vector<RapRegistryEntry>& rapRegistry()
{
    static std::vector<RapRegistryEntry> entries;
    return entries;
}

std::atomic<int> rapCompiles{0};

}  // namespace

// "function Ask(const A, B: string; var N: Integer): Boolean" gives the name Ask, the text
// parameters A and B by value, the integer N by reference, and a Boolean result. Text that breaks
// the pattern raises an exception.
RapSignature ParseRapSignature(const std::string& text)
{
    RapSignature sig;
    std::string s = qor::Trimmed(text);
    const std::string u = qor::UpperAscii(s);
    size_t pos = 0;
    if (u.rfind("FUNCTION ", 0) == 0) {
        sig.isFunction = true;
        pos = 9;
    } else if (u.rfind("PROCEDURE ", 0) == 0) {
        pos = 10;
    } else {
        throw qor::Exception("Not a signature: " + text);
    }
    size_t end = pos;
    while (end < s.size() && (std::isalnum(static_cast<unsigned char>(s[end])) || s[end] == '_')) ++end;
    sig.name = s.substr(pos, end - pos);
    if (sig.name.empty()) throw qor::Exception("Not a signature: " + text);
    size_t rest = end;
    if (rest < s.size() && s[rest] == '(') {
        const size_t close = s.find(')', rest);
        if (close == std::string::npos) throw qor::Exception("Not a signature: " + text);
        const std::string list = s.substr(rest + 1, close - rest - 1);
        size_t start = 0;
        while (start <= list.size()) {
            size_t semi = list.find(';', start);
            if (semi == std::string::npos) semi = list.size();
            std::string group = qor::Trimmed(list.substr(start, semi - start));
            start = semi + 1;
            // "()" or a semicolon at the end of the list leaves an empty group, which adds no
            // parameter.
            if (group.empty()) continue;
            bool byRef = false;
            const std::string gu = qor::UpperAscii(group);
            if (gu.rfind("VAR ", 0) == 0) {
                byRef = true;
                group = group.substr(4);
            } else if (gu.rfind("CONST ", 0) == 0) {
                group = group.substr(6);
            }
            // The type and the by-reference mark hold for every name before the colon. A group
            // without a colon is taken as names of type Any, because substr(0, npos) returns the
            // whole group.
            const size_t colon = group.find(':');
            const RapType type = colon == std::string::npos ? RapType::Any : rapTypeOf(group.substr(colon + 1));
            const std::string names = group.substr(0, colon);
            size_t ns = 0;
            while (ns <= names.size()) {
                size_t comma = names.find(',', ns);
                if (comma == std::string::npos) comma = names.size();
                const std::string n = qor::Trimmed(names.substr(ns, comma - ns));
                if (!n.empty()) sig.parameters.push_back({n, type, byRef});
                ns = comma + 1;
            }
        }
        rest = close + 1;
    }
    if (sig.isFunction) {
        // The search starts behind the closing parenthesis, so the colon of a parameter is not
        // mistaken for the one before the result type.
        const size_t colon = s.find(':', rest);
        if (colon == std::string::npos) throw qor::Exception("A function needs a result type: " + text);
        std::string type = s.substr(colon + 1);
        if (const size_t semi = type.find(';'); semi != std::string::npos) type.resize(semi);
        sig.result = rapTypeOf(type);
    }
    return sig;
}

// A function already registered under the name, without regard to case, is destroyed first.
// Compiled calls keep plain pointers to these objects, so a program compiled against the old one
// must not run after this.
void RegisterRapFunction(const std::string& name, RapFunctionFactory factory)
{
    UnregisterRapFunction(name);
    rapRegistry().push_back({name, factory()});
}

void UnregisterRapFunction(const std::string& name)
{
    auto& r = rapRegistry();
    for (auto it = r.begin(); it != r.end(); ++it)
        if (qor::UpperAscii(it->name) == qor::UpperAscii(name)) {
            r.erase(it);
            return;
        }
}

// The pointer is borrowed; the registry keeps ownership. An unknown name gives null, which lets
// the compiler go on to the built-ins and the report's objects.
TQorRapFunction* FindRapFunction(const std::string& name)
{
    for (auto& e : rapRegistry())
        if (qor::UpperAscii(e.name) == qor::UpperAscii(name)) return e.function.get();
    return nullptr;
}

std::vector<std::string> RapFunctionNames()
{
    std::vector<std::string> names;
    for (auto& e : rapRegistry()) names.push_back(e.name);
    return names;
}

const char* RapEventKey(RapEvent event)
{
    switch (event) {
        case RapEvent::StartReport:
            return "OnStartReport";
        case RapEvent::BeforePrint:
            return "BeforePrint";
        case RapEvent::GetText:
            return "OnGetText";
        case RapEvent::EndPage:
            return "OnEndPage";
    }
    return "";
}

int RapCompileCount()
{
    return rapCompiles.load();
}

// --- Syntax -----------------------------------------------------------------

// Named, not anonymous: the compiled program keeps these nodes.
namespace raplang {

enum class RapTok { End, Ident, Int, Dec, Str, Sym };

struct RapToken {
    RapTok kind = RapTok::End;
    std::string text;  // identifiers upper-cased in `upper`
    std::string upper;
    int line = 0, col = 0;  // index of the code line, column from 1
};

enum class RapBuiltin {
    None,
    IntToStr,
    CurrToStr,
    StrToInt,
    StrToCurr,
    Trim,
    UpperCase,
    LowerCase,
    Length,
    Copy,
    Pos,
    FormatFloat,
    DateToStr,
    Date
};

struct RapBuiltinInfo {
    const char* name;
    RapBuiltin id;
    int arity;
};

// The arity is exact: designator() refuses another number of arguments, and builtin() indexes its
// argument list on the strength of that. Registered functions are looked up before this table, so
// one with the same name takes the place of a built-in.
const RapBuiltinInfo rapBuiltins[] = {
    {"IntToStr", RapBuiltin::IntToStr, 1},
    {"CurrToStr", RapBuiltin::CurrToStr, 1},
    {"StrToInt", RapBuiltin::StrToInt, 1},
    {"StrToCurr", RapBuiltin::StrToCurr, 1},
    {"Trim", RapBuiltin::Trim, 1},
    {"UpperCase", RapBuiltin::UpperCase, 1},
    {"LowerCase", RapBuiltin::LowerCase, 1},
    {"Length", RapBuiltin::Length, 1},
    {"Copy", RapBuiltin::Copy, 3},
    {"Pos", RapBuiltin::Pos, 2},
    {"FormatFloat", RapBuiltin::FormatFloat, 2},
    {"DateToStr", RapBuiltin::DateToStr, 1},
    {"Date", RapBuiltin::Date, 0},
};

enum class RapProp {
    Visible,
    Caption,
    BandsPerRecord,
    Columns,
    PageNo,
    Height,
    PaperHeight,
    MarginTop,
    MarginBottom,
    UserName,
    Tag,
    BottomOffset
};

// One node type serves the whole tree, and k decides which members count. Obj and Prop keep their
// object in lit. The kids of If are condition, then-branch and an optional else-branch; those of
// Assign are target and value. The line is the index within the event's code, to which the event's
// template line is added for messages.
struct RapNode {
    enum class K { Lit, Var, Obj, Prop, Field, Call, Builtin, Neg, Not, Bin, Assign, If, Block };
    K k = K::Lit;
    int line = 0, col = 0;
    RapValue lit;
    int slot = -1;     // variable
    std::string op;    // binary operator (upper case)
    std::string a, b;  // field: pipeline and field name
    RapProp prop = RapProp::Visible;
    TQorRapFunction* fn = nullptr;
    RapSignature sig;
    RapBuiltin builtin = RapBuiltin::None;
    int height = 1;  // of the tree below: what evaluating it costs in stack
    std::vector<std::unique_ptr<RapNode>> kids;
};

}  // namespace raplang

using namespace raplang;

// The target is matched by address: the report for StartReport and EndPage, the band for
// BeforePrint and the component for GetText.
struct RapCompiledEvent {
    RapEvent event = RapEvent::StartReport;
    const void* target = nullptr;
    std::string object;
    int line = 0;  // template line of the first code line
    std::unique_ptr<RapNode> body;
};

// variableNames and variableTypes run in parallel. Their index is the slot that Var nodes carry
// and that picks the value in a run's vars. The values live in the run, so the program itself
// stays constant after compiling.
class TQorRapProgram {
public:
    std::vector<std::string> variableNames;
    std::vector<RapType> variableTypes;
    std::vector<RapCompiledEvent> events;
    int textSlot = -1;  // the Text of OnGetText
    const RapCompiledEvent* find(RapEvent e, const void* target) const
    {
        for (const auto& ev : events)
            if (ev.event == e && ev.target == target) return &ev;
        return nullptr;
    }
};

namespace {

struct RapObjectEntry {
    std::string upper;
    RapObject ref;
};

// Each level of precedence has its method: expression() for relations, simple() for sums and OR,
// term() for products and AND, factor() for operands and NOT. As in Pascal, AND binds tighter than
// "=", so "a = 1 and b = 2" reads as a = (1 and b) with a stray "=" behind it; each comparison
// needs parentheses. The declared variables go into the program, so the instance finds those of
// the events it compiled earlier.
class RapCompiler {
public:
    RapCompiler(TQorRapProgram& program, const ReportDefinition& report, std::vector<RapObjectEntry> objects)
        : prog_(program), report_(report), objects_(std::move(objects))
    {
    }

    // Reads an optional VAR part and then statements up to the end of the code; a surrounding
    // BEGIN .. END is simply one block among them. A token that no statement takes, such as an
    // extra END, is reported here.
    std::unique_ptr<RapNode> compile(const RapEventCode& code)
    {
        code_ = &code;
        lex(code.lines);
        pos_ = 0;
        if (isWord("VAR")) declarations();
        auto block = std::make_unique<RapNode>();
        block->k = RapNode::K::Block;
        statements(*block);
        if (tok().kind != RapTok::End) fail(tok(), "\";\" expected but \"" + tok().text + "\" found");
        return block;
    }

private:
    // Code is parsed and run by recursion: nesting far beyond any real
    // template's is refused here, so that neither can exhaust the stack.
    static constexpr int kMaxNesting = 256;  // open expressions and statements
    static constexpr int kMaxHeight = 1000;  // of an expression tree (a + b + ... chains too)
    // Counts the open calls of statement(), expression() and factor(). A pair of parentheses costs
    // two, one for factor() and one for expression(): in "x := ((1))" the statement, its
    // expression and its factor make 3, so 126 pairs reach 255 and one more is refused. An ELSE IF
    // chain costs one level per link.
    class Nest {
    public:
        explicit Nest(RapCompiler& compiler) : c_(compiler)
        {
            // The test comes before the count goes up: a constructor that throws gets no
            // destructor call, so depth_ would otherwise stay one too high.
            if (c_.depth_ >= kMaxNesting) c_.fail(c_.tok(), "Code is nested too deeply");
            ++c_.depth_;
        }
        ~Nest() { --c_.depth_; }
        Nest(const Nest&) = delete;
        Nest& operator=(const Nest&) = delete;

    private:
        RapCompiler& c_;
    };

    // The node's height from its children's; refused beyond the limit.
    void grown(RapNode& n, const RapToken& at) const
    {
        int h = 0;
        for (const auto& k : n.kids) h = std::max(h, k->height);
        // a + b + c is built as (a + b) + c with heights 2 and 3. The loops in simple() and term()
        // make such chains without nesting, so Nest does not see them, yet eval() recurses once
        // per level. The surrounding nodes count as well: an assignment of 999 chained operands
        // has height 1000 and passes, while the same one inside BEGIN .. END is refused.
        n.height = h + 1;
        if (n.height > kMaxHeight) fail(at, "Code is nested too deeply");
    }

    [[noreturn]] void fail(const RapToken& t, const std::string& reason) const
    {
        throw ERapCompileError(report_.fileName, code_->object + "." + RapEventKey(code_->event), code_->line + t.line,
                               t.col, reason);
    }

    // Splits the whole event into tokens before parsing begins. Identifiers keep their spelling
    // for messages and carry an upper-case copy, which the parser compares, since names and
    // keywords ignore case.
    void lex(const std::vector<std::string>& lines)
    {
        toks_.clear();
        // Both flags live outside the loop over the lines, so a comment in braces or in (* *) may
        // run over several lines. Comments do not nest: the first closing mark ends them.
        bool inBrace = false, inParen = false;
        for (int ln = 0; ln < static_cast<int>(lines.size()); ++ln) {
            const std::string& s = lines[static_cast<size_t>(ln)];
            size_t i = 0;
            while (i < s.size()) {
                if (inBrace) {
                    if (s[i] == '}') inBrace = false;
                    ++i;
                    continue;
                }
                if (inParen) {
                    if (s.compare(i, 2, "*)") == 0) {
                        inParen = false;
                        i += 2;
                    } else {
                        ++i;
                    }
                    continue;
                }
                const char c = s[i];
                RapToken t;
                t.line = ln;
                t.col = static_cast<int>(i) + 1;
                if (std::isspace(static_cast<unsigned char>(c))) {
                    ++i;
                    continue;
                }
                // Drops the rest of the line. Slashes inside quotes do not get here, because the
                // string branch takes a literal in one piece.
                if (s.compare(i, 2, "//") == 0) break;
                if (c == '{') {
                    inBrace = true;
                    ++i;
                    continue;
                }
                // Has to come before the symbols, or the opening mark would turn into a "(" and a
                // "*".
                if (s.compare(i, 2, "(*") == 0) {
                    inParen = true;
                    i += 2;
                    continue;
                }
                if (std::isalpha(static_cast<unsigned char>(c)) || c == '_') {
                    size_t j = i;
                    while (j < s.size() && (std::isalnum(static_cast<unsigned char>(s[j])) || s[j] == '_')) ++j;
                    t.kind = RapTok::Ident;
                    t.text = s.substr(i, j - i);
                    i = j;
                } else if (std::isdigit(static_cast<unsigned char>(c))) {
                    size_t j = i;
                    while (j < s.size() && std::isdigit(static_cast<unsigned char>(s[j]))) ++j;
                    t.kind = RapTok::Int;
                    // The point belongs to the number only if a digit follows: "3.50" is one
                    // decimal token, while "3." gives the integer 3 and the symbol ".".
                    if (j + 1 < s.size() && s[j] == '.' && std::isdigit(static_cast<unsigned char>(s[j + 1]))) {
                        ++j;
                        while (j < s.size() && std::isdigit(static_cast<unsigned char>(s[j]))) ++j;
                        t.kind = RapTok::Dec;
                    }
                    t.text = s.substr(i, j - i);
                    i = j;
                } else if (c == '\'') {
                    size_t j = i + 1;
                    std::string text;
                    bool closed = false;
                    while (j < s.size()) {
                        if (s[j] == '\'') {
                            // Two quotes in a row stand for one, so 'it''s' gives it's. The loop
                            // ends with the current line, so a literal must be closed on the line
                            // where it starts.
                            if (j + 1 < s.size() && s[j + 1] == '\'') {
                                text += '\'';
                                j += 2;
                                continue;
                            }
                            closed = true;
                            ++j;
                            break;
                        }
                        text += s[j++];
                    }
                    if (!closed) {
                        code_line_fail(t, "Unterminated string");
                    }
                    t.kind = RapTok::Str;
                    t.text = text;
                    i = j;
                } else {
                    static const char* two[] = {":=", "<>", "<=", ">="};
                    t.kind = RapTok::Sym;
                    t.text = std::string(1, c);
                    // The two-character operator replaces its first character, so ":=" is one
                    // token. declarations() depends on this to tell "x: Integer" from "x := 1".
                    for (const char* op : two)
                        if (s.compare(i, 2, op) == 0) t.text = op;
                    if (std::string("+-*/=<>(),;.:[]").find(c) == std::string::npos)
                        code_line_fail(t, std::string("Illegal character \"") + c + "\"");
                    i += t.text.size();
                }
                t.upper = qor::UpperAscii(t.text);
                toks_.push_back(std::move(t));
            }
        }
        // Marks the place just behind the last character for errors about missing code. It also
        // bounds the parser: pos_ moves on only past a token that has been recognized as something
        // else, so tok() stays inside the list.
        RapToken end;
        end.kind = RapTok::End;
        end.text = "end of code";
        end.line = lines.empty() ? 0 : static_cast<int>(lines.size()) - 1;
        end.col = lines.empty() ? 1 : static_cast<int>(lines.back().size()) + 1;
        toks_.push_back(end);
    }

    [[noreturn]] void code_line_fail(const RapToken& t, const std::string& reason) const { fail(t, reason); }

    const RapToken& tok() const { return toks_[pos_]; }
    bool isWord(const char* w) const { return tok().kind == RapTok::Ident && tok().upper == w; }
    bool isSym(const char* s) const { return tok().kind == RapTok::Sym && tok().text == s; }
    void expectSym(const char* s)
    {
        if (!isSym(s)) fail(tok(), std::string("\"") + s + "\" expected but \"" + tok().text + "\" found");
        ++pos_;
    }
    void expectWord(const char* w)
    {
        if (!isWord(w)) fail(tok(), std::string("\"") + w + "\" expected but \"" + tok().text + "\" found");
        ++pos_;
    }
    static bool reserved(const std::string& u)
    {
        static const char* words[] = {"BEGIN", "END", "IF",  "THEN", "ELSE", "VAR",  "AND",
                                      "OR",    "NOT", "DIV", "MOD",  "TRUE", "FALSE"};
        for (const char* w : words)
            if (u == w) return true;
        return false;
    }

    // Called with VAR as the current token. The section needs no closing word; it ends at the
    // first token that does not look like the start of a declaration, and that may be BEGIN or a
    // plain statement.
    void declarations()
    {
        ++pos_;
        // Declarations run until the first statement: a name followed by ":" or ",".
        while (tok().kind == RapTok::Ident && !reserved(tok().upper) && pos_ + 1 < toks_.size() &&
               toks_[pos_ + 1].kind == RapTok::Sym && (toks_[pos_ + 1].text == ":" || toks_[pos_ + 1].text == ",")) {
            std::vector<RapToken> names;
            names.push_back(tok());
            ++pos_;
            while (isSym(",")) {
                ++pos_;
                if (tok().kind != RapTok::Ident) fail(tok(), "Identifier expected");
                names.push_back(tok());
                ++pos_;
            }
            expectSym(":");
            if (tok().kind != RapTok::Ident) fail(tok(), "Type expected");
            const RapType type = rapTypeOf(tok().text);
            // With objects and unknown types refused, a declared variable has one of the five
            // plain types that initial() and assignVar() handle.
            if (type == RapType::Any || type == RapType::Object) fail(tok(), "Unknown type \"" + tok().text + "\"");
            ++pos_;
            expectSym(";");
            for (const RapToken& n : names) {
                // A name that is known already keeps its slot and the type it was first declared
                // with.
                if (variable(n.upper) >= 0) continue;  // events share the report's variables
                prog_.variableNames.push_back(n.upper);
                prog_.variableTypes.push_back(type);
            }
        }
    }

    int variable(const std::string& upper) const
    {
        for (size_t i = 0; i < prog_.variableNames.size(); ++i)
            if (prog_.variableNames[i] == upper) return static_cast<int>(i);
        return -1;
    }

    const RapObject* object(const std::string& upper) const
    {
        for (const auto& o : objects_)
            if (o.upper == upper) return &o.ref;
        return nullptr;
    }

    std::unique_ptr<RapNode> node(RapNode::K k, const RapToken& at)
    {
        auto n = std::make_unique<RapNode>();
        n->k = k;
        n->line = at.line;
        n->col = at.col;
        return n;
    }

    void statements(RapNode& block)
    {
        for (;;) {
            if (auto s = statement()) block.kids.push_back(std::move(s));
            if (!isSym(";")) break;
            ++pos_;
        }
    }

    // Gives null without consuming anything when no statement starts here, which permits empty
    // statements such as the one between ";" and END. A wrong token is left to the caller: for
    // "5;" compile() reports that ";" was expected but "5" found.
    std::unique_ptr<RapNode> statement()
    {
        const Nest nest(*this);
        const RapToken& t = tok();
        if (isWord("BEGIN")) {
            ++pos_;
            auto b = node(RapNode::K::Block, t);
            statements(*b);
            expectWord("END");
            grown(*b, t);
            return b;
        }
        if (isWord("IF")) {
            ++pos_;
            auto n = node(RapNode::K::If, t);
            n->kids.push_back(expression());
            expectWord("THEN");
            auto then = statement();
            // An empty branch becomes an empty block, so kids[1] exists for each IF, and a third
            // child means that there was an ELSE. exec() counts on both.
            n->kids.push_back(then ? std::move(then) : node(RapNode::K::Block, t));
            // The inner statement() has already had its chance at the ELSE, so in "if a then if b
            // then c else d" it belongs to the second IF.
            if (isWord("ELSE")) {
                ++pos_;
                auto other = statement();
                n->kids.push_back(other ? std::move(other) : node(RapNode::K::Block, t));
            }
            grown(*n, t);
            return n;
        }
        if (tok().kind != RapTok::Ident || reserved(tok().upper)) return nullptr;
        auto target = designator(true);
        if (isSym(":=")) {
            const RapToken& at = tok();
            ++pos_;
            if (target->k != RapNode::K::Var && target->k != RapNode::K::Prop)
                fail(at, "The left side cannot be assigned to");
            // Read-only properties such as PageNo are refused while compiling, so a run does not
            // have to check for them.
            if (target->k == RapNode::K::Prop && !writable(target->prop))
                fail(at, "The property cannot be assigned to");
            auto n = node(RapNode::K::Assign, at);
            n->kids.push_back(std::move(target));
            n->kids.push_back(expression());
            grown(*n, at);
            return n;
        }
        // A call can stand alone, and the result of a function is then dropped. A bare variable,
        // property or field is an error.
        if (target->k != RapNode::K::Call && target->k != RapNode::K::Builtin) fail(tok(), "Statement expected");
        return target;
    }

    // Impl::assign() relies on this list and does not check again: its report branch sets
    // bandsPerRecord and its band branch sets visible, whatever property arrives. Allowing another
    // property here means extending those branches.
    static bool writable(RapProp p)
    {
        return p == RapProp::Visible || p == RapProp::Caption || p == RapProp::BandsPerRecord;
    }

    // Takes at most one relation. In "a = b = c" the second "=" is left to the caller, which
    // reports it, whereas "(a = b) = c" is accepted.
    std::unique_ptr<RapNode> expression()
    {
        const Nest nest(*this);
        auto left = simple();
        static const char* rel[] = {"=", "<>", "<", ">", "<=", ">="};
        for (const char* r : rel)
            if (isSym(r)) {
                const RapToken at = tok();
                auto n = node(RapNode::K::Bin, at);
                n->op = r;
                ++pos_;
                n->kids.push_back(std::move(left));
                n->kids.push_back(simple());
                grown(*n, at);
                return n;
            }
        return left;
    }

    // A leading sign covers the whole first term: -a * b is -(a * b), but -a + b is (-a) + b. The
    // loop groups from the left, so 10 - 4 - 3 is (10 - 4) - 3, which gives 3.
    std::unique_ptr<RapNode> simple()
    {
        std::unique_ptr<RapNode> left;
        if (isSym("-") || isSym("+")) {
            const bool neg = isSym("-");
            const RapToken at = tok();
            auto n = node(RapNode::K::Neg, at);
            ++pos_;
            n->kids.push_back(term());
            grown(*n, at);
            // A plus sign changes nothing, so its operand is lifted out and the Neg node dropped.
            left = neg ? std::move(n) : std::move(n->kids[0]);
        } else {
            left = term();
        }
        while (isSym("+") || isSym("-") || isWord("OR")) {
            const RapToken at = tok();
            auto n = node(RapNode::K::Bin, at);
            n->op = at.upper;
            ++pos_;
            n->kids.push_back(std::move(left));
            n->kids.push_back(term());
            grown(*n, at);
            left = std::move(n);
        }
        return left;
    }

    // Groups from the left as well: 12 div 5 * 5 is (12 div 5) * 5 and gives 10.
    std::unique_ptr<RapNode> term()
    {
        auto left = factor();
        while (isSym("*") || isSym("/") || isWord("DIV") || isWord("MOD") || isWord("AND")) {
            const RapToken at = tok();
            auto n = node(RapNode::K::Bin, at);
            n->op = at.upper;
            ++pos_;
            n->kids.push_back(std::move(left));
            n->kids.push_back(factor());
            grown(*n, at);
            left = std::move(n);
        }
        return left;
    }

    // Reads a constant, a parenthesized expression, a NOT or a name. Parentheses leave no node
    // behind; they only shape the tree.
    std::unique_ptr<RapNode> factor()
    {
        const Nest nest(*this);
        const RapToken& t = tok();
        switch (t.kind) {
            case RapTok::Int: {
                auto n = node(RapNode::K::Lit, t);
                try {
                    // stoll throws above 9223372036854775807. The minus sign is not part of the
                    // constant, so the smallest 64-bit integer cannot be written directly: its
                    // digits are refused before the sign is applied.
                    n->lit = static_cast<int64_t>(std::stoll(t.text));
                } catch (...) {
                    fail(t, "Integer constant too large");
                }
                ++pos_;
                return n;
            }
            case RapTok::Dec: {
                auto n = node(RapNode::K::Lit, t);
                try {
                    // There is no floating-point type in the language; a constant with decimals is
                    // money.
                    n->lit = qor::Money::parse(t.text);
                } catch (...) {
                    fail(t, "Invalid number \"" + t.text + "\"");
                }
                ++pos_;
                return n;
            }
            case RapTok::Str: {
                auto n = node(RapNode::K::Lit, t);
                n->lit = t.text;
                ++pos_;
                return n;
            }
            case RapTok::Sym:
                if (isSym("(")) {
                    ++pos_;
                    auto e = expression();
                    expectSym(")");
                    return e;
                }
                fail(t, "Expression expected but \"" + t.text + "\" found");
            case RapTok::End:
                fail(t, "Expression expected but end of code found");
            case RapTok::Ident:
                break;
        }
        if (t.upper == "TRUE" || t.upper == "FALSE") {
            auto n = node(RapNode::K::Lit, t);
            n->lit = t.upper == "TRUE";
            ++pos_;
            return n;
        }
        if (t.upper == "NOT") {
            const RapToken at = t;
            auto n = node(RapNode::K::Not, at);
            ++pos_;
            // Takes just the next factor, so "not a and b" is (not a) and b, and "not a = b" is
            // (not a) = b. Negating a comparison needs parentheses.
            n->kids.push_back(factor());
            grown(*n, at);
            return n;
        }
        if (reserved(t.upper)) fail(t, "Expression expected but \"" + t.text + "\" found");
        auto d = designator(false);
        if (d->k == RapNode::K::Call && !d->sig.isFunction)
            fail(t, "\"" + t.text + "\" is a procedure and gives no value");
        return d;
    }

    // Gives the same empty list for no parentheses and for "()", so Date and Date() mean the same.
    // The count is checked by designator().
    std::vector<std::unique_ptr<RapNode>> arguments()
    {
        std::vector<std::unique_ptr<RapNode>> args;
        if (!isSym("(")) return args;
        ++pos_;
        if (isSym(")")) {
            ++pos_;
            return args;
        }
        for (;;) {
            args.push_back(expression());
            if (!isSym(",")) break;
            ++pos_;
        }
        expectSym(")");
        return args;
    }

    // Resolves a name by the first match in a fixed order: variables, registered functions,
    // built-ins, the report's objects, and last a pipeline with a field. A variable therefore
    // hides a function or a band of the same name. The caller has made sure that the current token
    // is an identifier.
    std::unique_ptr<RapNode> designator(bool statement)
    {
        const RapToken t = tok();
        ++pos_;
        if (const int v = variable(t.upper); v >= 0) {
            auto n = node(RapNode::K::Var, t);
            n->slot = v;
            if (isSym(".")) fail(tok(), "\"" + t.text + "\" has no fields");
            return n;
        }
        if (t.upper == "TEXT" && code_->event == RapEvent::GetText) {
            auto n = node(RapNode::K::Var, t);
            n->slot = prog_.textSlot;
            return n;
        }
        if (TQorRapFunction* fn = FindRapFunction(t.text)) {
            auto n = node(RapNode::K::Call, t);
            n->fn = fn;
            // Parsed once and kept in the node, so that a run takes parameter types and
            // by-reference marks from there.
            n->sig = ParseRapSignature(fn->Signature());
            n->kids = arguments();
            grown(*n, t);
            if (n->kids.size() != n->sig.parameters.size())
                fail(t, "\"" + t.text + "\" takes " + std::to_string(n->sig.parameters.size()) + " parameters, not " +
                            std::to_string(n->kids.size()));
            // A result can be written back only into a variable's slot. Objects are admitted too,
            // since a function reaches them through their address. Constants, properties and
            // computed values have no place to receive one.
            for (size_t i = 0; i < n->kids.size(); ++i)
                if (n->sig.parameters[i].byReference && n->kids[i]->k != RapNode::K::Var &&
                    n->kids[i]->k != RapNode::K::Obj)
                    fail(t, "Parameter " + std::to_string(i + 1) + " of \"" + t.text + "\" must be a variable");
            (void)statement;
            return n;
        }
        for (const RapBuiltinInfo& b : rapBuiltins)
            if (qor::UpperAscii(b.name) == t.upper) {
                auto n = node(RapNode::K::Builtin, t);
                n->builtin = b.id;
                n->kids = arguments();
                grown(*n, t);
                if (static_cast<int>(n->kids.size()) != b.arity)
                    fail(t, "\"" + std::string(b.name) + "\" takes " + std::to_string(b.arity) + " parameters");
                return n;
            }
        if (const RapObject* o = object(t.upper)) {
            if (!isSym(".")) {
                auto n = node(RapNode::K::Obj, t);
                n->lit = *o;
                return n;
            }
            ++pos_;
            const RapToken p = tok();
            if (p.kind != RapTok::Ident) fail(p, "Property expected");
            ++pos_;
            auto n = node(RapNode::K::Prop, p);
            n->lit = *o;
            n->prop = property(*o, p);
            return n;
        }
        // Whatever is left before a point is taken for a pipeline. Neither name is looked up here,
        // because the pipelines come from the run's host; a misspelled one shows up in
        // Impl::field() when the event runs.
        if (isSym(".")) {
            ++pos_;
            const RapToken f = tok();
            if (f.kind != RapTok::Ident) fail(f, "Field expected");
            ++pos_;
            auto n = node(RapNode::K::Field, t);
            n->a = t.text;
            n->b = f.text;
            return n;
        }
        fail(t, "Undeclared identifier: \"" + t.text + "\"");
    }

    RapProp property(const RapObject& o, const RapToken& p)
    {
        struct Entry {
            const char* name;
            RapProp prop;
            int kinds;  // 1 report, 2 band, 4 component
        };
        static const Entry props[] = {
            {"VISIBLE", RapProp::Visible, 6},
            {"CAPTION", RapProp::Caption, 4},
            {"BANDSPERRECORD", RapProp::BandsPerRecord, 1},
            {"COLUMNS", RapProp::Columns, 1},
            {"PAGENO", RapProp::PageNo, 1},
            {"HEIGHT", RapProp::Height, 6},
            {"PAPERHEIGHT", RapProp::PaperHeight, 1},
            {"MARGINTOP", RapProp::MarginTop, 1},
            {"MARGINBOTTOM", RapProp::MarginBottom, 1},
            {"USERNAME", RapProp::UserName, 4},
            {"TAG", RapProp::Tag, 4},
            {"BOTTOMOFFSET", RapProp::BottomOffset, 2},
        };
        // The kind is one bit, tested against the mask of the table. Height has 6, that is 2 + 4,
        // so bands and components have it, while Report.Height ends in the error below.
        const int kind = o.kind == RapObject::Kind::Report ? 1 : o.kind == RapObject::Kind::Band ? 2 : 4;
        for (const Entry& e : props)
            if (p.upper == e.name && (e.kinds & kind)) return e.prop;
        fail(p, "Unknown property \"" + p.text + "\"");
    }

    TQorRapProgram& prog_;
    const ReportDefinition& report_;
    std::vector<RapObjectEntry> objects_;
    const RapEventCode* code_ = nullptr;
    std::vector<RapToken> toks_;
    size_t pos_ = 0;
    int depth_ = 0;
};

// Lists a component before its children, at any depth, in one flat list. Since object() takes the
// first match, the outer or earlier one wins when names repeat. The const is cast away because a
// run writes through these addresses.
void rapCollectComponents(const std::vector<ReportComponent>& list, std::vector<RapObjectEntry>& out)
{
    for (const ReportComponent& c : list) {
        out.push_back({qor::UpperAscii(c.name), {RapObject::Kind::Component, const_cast<ReportComponent*>(&c)}});
        rapCollectComponents(c.children, out);
    }
}

}  // namespace

// The program keeps the addresses of the report, its bands and its components in its nodes, and a
// run looks events up by address. It therefore fits this very ReportDefinition, not a copy, and
// the bands and component lists must not be rebuilt or reallocated while it is in use.
std::shared_ptr<const TQorRapProgram> CompileRapProgram(const ReportDefinition& report,
                                                        const std::vector<RapEventCode>& events)
{
    // Counted before any work, so attempts that end in a compile error are included.
    ++rapCompiles;
    auto program = std::make_shared<TQorRapProgram>();
    std::vector<RapObjectEntry> objects;
    auto* self = const_cast<ReportDefinition*>(&report);
    // First in the list, so that Report means the report even when a band or component bears that
    // name.
    objects.push_back({"REPORT", {RapObject::Kind::Report, self}});
    objects.push_back({qor::UpperAscii(report.name), {RapObject::Kind::Report, self}});
    for (const ReportBand* b : report.bands()) {
        objects.push_back({qor::UpperAscii(b->name), {RapObject::Kind::Band, const_cast<ReportBand*>(b)}});
        rapCollectComponents(b->components, objects);
    }
    program->variableNames.push_back("TEXT");  // the slot of OnGetText's text
    program->variableTypes.push_back(RapType::Text);
    // Text was added before any declaration was read, which is why its slot is 0.
    program->textSlot = 0;
    // Declarations of every event first, so that events share them in any order.
    RapCompiler compiler(*program, report, objects);
    for (const RapEventCode& e : events) {
        RapCompiledEvent ev;
        ev.event = e.event;
        ev.target = e.target;
        ev.object = e.object;
        ev.line = e.line;
        ev.body = compiler.compile(e);
        program->events.push_back(std::move(ev));
    }
    return program;
}

// --- Running ------------------------------------------------------------------

struct TQorRapRun::Impl {
    std::shared_ptr<const TQorRapProgram> program;
    ReportDefinition& report;
    IQorRapHost* host;
    std::vector<RapValue> vars;
    struct Undo {
        std::function<void()> restore;                   // back to the template's value
        std::function<std::function<void()>()> capture;  // a setter back to the value now
    };
    std::map<std::pair<const void*, int>, Undo> undo;
    std::vector<RapValue> checkpointVars;
    std::vector<std::function<void()>> checkpoint;
    const RapCompiledEvent* current = nullptr;
    const RapNode* at = nullptr;  // the operation running, for the error's place

    Impl(std::shared_ptr<const TQorRapProgram> p, ReportDefinition& r, IQorRapHost& h)
        : program(std::move(p)), report(r), host(&h)
    {
    }

    // Gives a value of the declared type, so a variable read before its first assignment yields 0,
    // False or an empty string and passes the typed readers.
    static RapValue initial(RapType t)
    {
        switch (t) {
            case RapType::Integer:
                return int64_t{0};
            case RapType::Money:
                return qor::Money{};
            case RapType::Boolean:
                return false;
            case RapType::Date:
                return qor::DateTime{};
            default:
                return std::string();
        }
    }

    // The values are pushed in slot order, so that the slots fixed by the compiler can index vars.
    void reset()
    {
        vars.clear();
        for (RapType t : program->variableTypes) vars.push_back(initial(t));
    }

    // Does nothing when the template has no code for this event and target. Any failure inside
    // leaves as an ERapRuntimeError with the place added by fault(); a position carried by the
    // caught error is replaced by that of the node in at.
    void run(RapEvent e, const void* target)
    {
        const RapCompiledEvent* ev = program->find(e, target);
        if (!ev) return;
        current = ev;
        // Cleared so that a failure before the first operation is not blamed on a node of the
        // previous event.
        at = nullptr;
        try {
            exec(*ev->body);
        } catch (const ERapRuntimeError& err) {
            fault(*ev, err.message());
        } catch (const qor::Exception& err) {
            fault(*ev, err.message());
        } catch (const std::exception& err) {
            fault(*ev, err.what());
        }
    }

    // The error as the preview shows it: the template, the event and the
    // template's line and column of the operation that failed.
    [[noreturn]] void fault(const RapCompiledEvent& ev, const std::string& reason) const
    {
        const std::string file = report.fileName.empty() ? report.name : report.fileName;
        const int line = ev.line + (at ? at->line : 0);
        const int column = at ? at->col : 0;
        std::string text = "Error in " + file + ", " + ev.object + "." + RapEventKey(ev.event) + ": " + reason;
        if (ev.line > 0) {
            text += " (line " + std::to_string(line);
            if (column > 0) text += ", column " + std::to_string(column);
            text += ")";
        }
        throw ERapRuntimeError(text, ev.line > 0 ? line : 0, column);
    }

    // Handles Block, If and Assign and passes the rest to eval(), which in turn passes what it
    // does not know back here. A new node kind must get a case in one of the two, or they would
    // call each other without end.
    void exec(const RapNode& n)
    {
        switch (n.k) {
            case RapNode::K::Block:
                for (const auto& k : n.kids) exec(*k);
                return;
            case RapNode::K::If: {
                const RapValue condition = eval(*n.kids[0]);
                // Set after the condition is evaluated, because the nodes below have moved it to
                // themselves. A condition that is not boolean is thus reported at the IF. The
                // other operations set it at the same point for the same reason.
                at = &n;
                if (RapBoolean(condition))
                    exec(*n.kids[1]);
                else if (n.kids.size() > 2)
                    exec(*n.kids[2]);
                return;
            }
            case RapNode::K::Assign: {
                const RapValue value = eval(*n.kids[1]);
                at = &n;
                assign(*n.kids[0], value);
                return;
            }
            default:
                eval(n);
                return;
        }
    }

    // Both assignments and the write-back of by-reference arguments come through here, so a
    // variable keeps its declared type. An integer widens to currency; other mismatches raise an
    // error and leave the old value, because the slot is written last.
    void assignVar(int slot, RapValue v)
    {
        const RapType t = program->variableTypes[static_cast<size_t>(slot)];
        switch (t) {
            case RapType::Integer:
                v = RapInteger(v);
                break;
            case RapType::Money:
                v = RapMoney(v);
                break;
            case RapType::Boolean:
                v = RapBoolean(v);
                break;
            case RapType::Text:
                v = RapText(v);
                break;
            case RapType::Date:
                if (!std::holds_alternative<qor::DateTime>(v)) rapTypeError(v, "date");
                break;
            default:
                break;
        }
        vars[static_cast<size_t>(slot)] = std::move(v);
    }

    // The first value of a field the run changes, keyed by its address.
    template <typename T>
    void remember(void* target, RapProp p, T& field)
    {
        (void)target, (void)p;
        // The address alone identifies the field, so a field changed both here and through
        // keepBytes() has one entry, the earlier one. It must be taken before the field is
        // written, and the field must not move until it is restored.
        const auto key = std::make_pair(static_cast<const void*>(&field), 0);
        if (undo.count(key)) return;
        T original = field;
        T* where = &field;
        undo[key] = {[where, original] { *where = original; },
                     [where] {
                         T now = *where;
                         return std::function<void()>([where, now] { *where = now; });
                     }};
    }

    // The form of remember() for registered functions, which reach it through the call's keep. It
    // copies raw bytes, so it suits trivially copyable fields such as int, bool or double, but not
    // a std::string. A function has to call it before it changes the field.
    void keepBytes(void* field, size_t size)
    {
        const auto key = std::make_pair(static_cast<const void*>(field), 0);
        if (undo.count(key)) return;
        std::string original(static_cast<const char*>(field), size);
        undo[key] = {[field, original] { std::memcpy(field, original.data(), original.size()); },
                     [field, size] {
                         std::string now(static_cast<const char*>(field), size);
                         return std::function<void()>([field, now] { std::memcpy(field, now.data(), now.size()); });
                     }};
    }

    // Writes straight into the report's own objects. The old value is noted first, so that
    // Restore() can bring the template back after the run.
    void assign(const RapNode& target, const RapValue& v)
    {
        if (target.k == RapNode::K::Var) {
            assignVar(target.slot, v);
            return;
        }
        const RapObject& o = std::get<RapObject>(target.lit);
        switch (o.kind) {
            case RapObject::Kind::Report: {
                auto& r = *static_cast<ReportDefinition*>(o.target);
                const int64_t n = RapInteger(v);
                // Checked before anything is noted or changed. The upper limit protects the cast
                // to int below: 3000000000 raises an error instead of wrapping.
                if (n < 1) throw ERapRuntimeError("BandsPerRecord must be at least 1");
                if (n > INT32_MAX) throw ERapRuntimeError("BandsPerRecord out of range");
                remember(o.target, target.prop, r.bandsPerRecord);
                r.bandsPerRecord = static_cast<int>(n);
                return;
            }
            case RapObject::Kind::Band: {
                auto& b = *static_cast<ReportBand*>(o.target);
                remember(o.target, target.prop, b.visible);
                b.visible = RapBoolean(v);
                return;
            }
            case RapObject::Kind::Component: {
                auto& c = *static_cast<ReportComponent*>(o.target);
                if (target.prop == RapProp::Visible) {
                    remember(o.target, target.prop, c.visible);
                    c.visible = RapBoolean(v);
                } else {
                    remember(o.target, target.prop, c.caption);
                    c.caption = RapText(v);
                }
                return;
            }
        }
    }

    // Sizes held as double are handed out as money, the language's own decimal type. Each name and
    // kind that the compiler's table admits has a branch here; a new entry there needs one as
    // well, or the property reads as nothing.
    RapValue property(const RapObject& o, RapProp p)
    {
        switch (o.kind) {
            case RapObject::Kind::Report: {
                const auto& r = *static_cast<ReportDefinition*>(o.target);
                switch (p) {
                    case RapProp::BandsPerRecord:
                        return int64_t{r.bandsPerRecord};
                    case RapProp::Columns:
                        return int64_t{r.columns};
                    case RapProp::PageNo:
                        return int64_t{host->PageNo()};
                    case RapProp::PaperHeight:
                        return qor::Money::fromDouble(r.pageHeight());
                    case RapProp::MarginTop:
                        return qor::Money::fromDouble(r.marginTop);
                    case RapProp::MarginBottom:
                        return qor::Money::fromDouble(r.marginBottom);
                    default:
                        break;
                }
                break;
            }
            case RapObject::Kind::Band: {
                const auto& b = *static_cast<ReportBand*>(o.target);
                if (p == RapProp::Visible) return b.visible;
                if (p == RapProp::Height) return qor::Money::fromDouble(b.height);
                if (p == RapProp::BottomOffset) return qor::Money{};
                break;
            }
            case RapObject::Kind::Component: {
                const auto& c = *static_cast<ReportComponent*>(o.target);
                if (p == RapProp::Visible) return c.visible;
                if (p == RapProp::Caption) return c.caption;
                if (p == RapProp::Height) return qor::Money::fromDouble(c.height);
                if (p == RapProp::UserName) return c.userName;
                if (p == RapProp::Tag) return int64_t{c.tag};
                break;
            }
        }
        return {};
    }

    // The pipeline is sought first by its user name, without case, and the first match counts;
    // after that by pipes->find(). The value read is that of the pipeline's current row.
    RapValue field(const RapNode& n)
    {
        TQorReportPipelines* pipes = host->Pipelines();
        TQorReportPipeline* p = nullptr;
        if (pipes)
            for (int i = 0; i < pipes->count() && !p; ++i)
                if (qor::UpperAscii(pipes->at(i).userName()) == qor::UpperAscii(n.a)) p = &pipes->at(i);
        if (!p && pipes) p = pipes->find(n.a);
        if (!p) throw ERapRuntimeError("Undeclared identifier: \"" + n.a + "\"");
        if (!p->hasField(n.b)) throw ERapRuntimeError("Field " + n.b + " not found in " + n.a);
        const ReportValue v = p->fieldValue(n.b);
        if (const auto* i = std::get_if<int64_t>(&v)) return *i;
        // Floating fields become money, so from here on they take part in checked decimal
        // arithmetic.
        if (const auto* d = std::get_if<double>(&v)) return qor::Money::fromDouble(*d);
        if (const auto* m = std::get_if<qor::Money>(&v)) return *m;
        if (const auto* s = std::get_if<std::string>(&v)) return *s;
        if (const auto* t = std::get_if<qor::DateTime>(&v)) return *t;
        if (const auto* b = std::get_if<bool>(&v)) return *b;
        // A field without a value reads as the zero of its type, so event code can add or compare
        // it: an empty Integer field gives 0, an empty text field ''.
        switch (p->fieldType(n.b)) {
            case ReportFieldType::Integer:
                return int64_t{0};
            case ReportFieldType::Float:
            case ReportFieldType::Money:
                return qor::Money{};
            case ReportFieldType::Boolean:
                return false;
            case ReportFieldType::Date:
                return qor::DateTime{};
            default:
                return std::string();
        }
    }

    // Only the sign of the result counts. Text is compared byte by byte, so "Z" comes before "a".
    // False is below True. Objects know just equal and unequal, and their 1 is no order.
    static int compare(const RapValue& a, const RapValue& b)
    {
        if (a.index() == b.index()) {
            if (const auto* s = std::get_if<std::string>(&a)) return s->compare(std::get<std::string>(b));
            if (const auto* i = std::get_if<int64_t>(&a))
                return *i < std::get<int64_t>(b) ? -1 : *i > std::get<int64_t>(b);
            if (const auto* m = std::get_if<qor::Money>(&a))
                return *m < std::get<qor::Money>(b) ? -1 : *m > std::get<qor::Money>(b);
            if (const auto* d = std::get_if<qor::DateTime>(&a))
                return d->days() < std::get<qor::DateTime>(b).days() ? -1
                                                                     : d->days() > std::get<qor::DateTime>(b).days();
            if (const auto* x = std::get_if<bool>(&a))
                return static_cast<int>(*x) - static_cast<int>(std::get<bool>(b));
            if (std::holds_alternative<RapObject>(a)) return std::get<RapObject>(a) == std::get<RapObject>(b) ? 0 : 1;
            return 0;
        }
        const bool numA = std::holds_alternative<int64_t>(a) || std::holds_alternative<qor::Money>(a);
        const bool numB = std::holds_alternative<int64_t>(b) || std::holds_alternative<qor::Money>(b);
        if (numA && numB) {
            // In ten-thousandths, wide enough for any integer: exact, and no
            // overflow for an integer beyond the currency range.
            const auto raw = [](const RapValue& v) {
                if (const auto* i = std::get_if<int64_t>(&v)) return static_cast<__int128>(*i) * qor::Money::kScale;
                return static_cast<__int128>(std::get<qor::Money>(v).raw());
            };
            // The integer 2 against the amount 1.9999 compares 20000 with 19999, so the integer is
            // greater.
            const __int128 x = raw(a), y = raw(b);
            return x < y ? -1 : x > y;
        }
        throw ERapRuntimeError("Cannot compare " + rapKindName(a) + " with " + rapKindName(b));
    }

    [[noreturn]] static void integerOverflow() { throw ERapRuntimeError("Integer overflow"); }

    // Takes +, -, *, DIV and MOD; any other operator would be treated as MOD. Results outside 64
    // bits raise an error instead of wrapping.
    static int64_t integer(const std::string& op, int64_t x, int64_t y)
    {
        int64_t r = 0;
        if (op == "+") {
            if (__builtin_add_overflow(x, y, &r)) integerOverflow();
        } else if (op == "-") {
            if (__builtin_sub_overflow(x, y, &r)) integerOverflow();
        } else if (op == "*") {
            if (__builtin_mul_overflow(x, y, &r)) integerOverflow();
        } else {
            if (y == 0) throw ERapRuntimeError("Division by zero");
            // The one quotient out of range (and the processor's trap):
            // the smallest integer by -1. Its remainder is 0.
            if (y == -1) {
                if (op == "MOD") return 0;
                // 0 - x is the quotient by -1, computed with the overflow check: 7 gives -7, while
                // the smallest integer raises the error.
                if (__builtin_sub_overflow(int64_t{0}, x, &r)) integerOverflow();
                return r;
            }
            // C++ cuts towards zero, as Pascal's DIV does: -7 by 2 gives -3 with remainder -1.
            r = op == "DIV" ? x / y : x % y;
        }
        return r;
    }

    // Relations are decided by compare(). For the rest the operands choose the arithmetic: two
    // integers stay integer, and a mixture with currency goes through money.
    RapValue binary(const std::string& op, const RapValue& a, const RapValue& b)
    {
        if (op == "AND") return RapBoolean(a) && RapBoolean(b);
        if (op == "OR") return RapBoolean(a) || RapBoolean(b);
        if (op == "=" || op == "<>" || op == "<" || op == ">" || op == "<=" || op == ">=") {
            const int c = compare(a, b);
            if (op == "=") return c == 0;
            if (op == "<>") return c != 0;
            if (op == "<") return c < 0;
            if (op == ">") return c > 0;
            if (op == "<=") return c <= 0;
            return c >= 0;
        }
        // The left operand decides. 'No. ' + 5 raises an error, because numbers are not turned
        // into text here; that takes IntToStr or CurrToStr.
        if (op == "+" && std::holds_alternative<std::string>(a)) return RapText(a) + RapText(b);
        const bool ints = std::holds_alternative<int64_t>(a) && std::holds_alternative<int64_t>(b);
        if (op == "DIV" || op == "MOD") return integer(op, RapInteger(a), RapInteger(b));
        // "/" is left out because it yields money even for two integers: 7 / 2 is 3.5, while 7 div
        // 2 is 3.
        if (ints && op != "/") return integer(op, std::get<int64_t>(a), std::get<int64_t>(b));
        const qor::Money x = RapMoney(a), y = RapMoney(b);
        if (op == "+") return qor::CheckedAdd(x, y);
        if (op == "-") return qor::CheckedSubtract(x, y);
        if (op == "*") return qor::CheckedMultiply(x, y);
        if (y.isZero()) throw ERapRuntimeError("Division by zero");
        return qor::CheckedDivide(x, y);
    }

    // Evaluates the arguments from left to right and relies on the compiler for their number.
    // Their types are checked by the readers as each value is used.
    RapValue builtin(const RapNode& n)
    {
        std::vector<RapValue> a;
        for (const auto& k : n.kids) a.push_back(eval(*k));
        at = &n;
        switch (n.builtin) {
            case RapBuiltin::IntToStr:
                return std::to_string(RapInteger(a[0]));
            case RapBuiltin::CurrToStr:
                return FormatValue(RapMoney(a[0]), "0.00");
            case RapBuiltin::StrToInt: {
                const std::string s = qor::Trimmed(RapText(a[0]));
                try {
                    size_t used = 0;
                    const long long v = std::stoll(s, &used);
                    // stoll stops at the first character that does not belong to the number, so
                    // the length read is compared: "12x" uses 2 of 3 characters and ends in the
                    // error below.
                    if (used == s.size()) return static_cast<int64_t>(v);
                } catch (...) {
                }
                throw ERapRuntimeError("'" + s + "' is not a valid integer value");
            }
            case RapBuiltin::StrToCurr:
                try {
                    return qor::Money::parse(qor::Trimmed(RapText(a[0])));
                } catch (...) {
                    throw ERapRuntimeError("'" + RapText(a[0]) + "' is not a valid amount");
                }
            case RapBuiltin::Trim:
                return qor::Trimmed(RapText(a[0]));
            case RapBuiltin::UpperCase:
                return qor::UpperAscii(RapText(a[0]));
            case RapBuiltin::LowerCase: {
                std::string s = RapText(a[0]);
                for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
                return s;
            }
            case RapBuiltin::Length:
                return static_cast<int64_t>(RapText(a[0]).size());
            case RapBuiltin::Copy: {
                const std::string s = RapText(a[0]);
                int64_t from = RapInteger(a[1]), count = RapInteger(a[2]);
                // Positions count from 1, and a start below 1 is taken as 1 without shortening the
                // count. Copy('Report', 3, 2) gives 'po'. The check that follows keeps substr from
                // throwing for a start behind the end, and substr itself cuts a count that is too
                // large.
                if (from < 1) from = 1;
                if (count <= 0 || from > static_cast<int64_t>(s.size())) return std::string();
                return s.substr(static_cast<size_t>(from - 1), static_cast<size_t>(count));
            }
            case RapBuiltin::Pos: {
                // The text sought comes first, as in Pascal: Pos('b', 'abc') is 2, and 0 means not
                // found. Like Length and Copy it counts bytes, so a letter outside ASCII in UTF-8
                // takes up more than one position.
                const size_t p = RapText(a[1]).find(RapText(a[0]));
                return static_cast<int64_t>(p == std::string::npos ? 0 : p + 1);
            }
            case RapBuiltin::FormatFloat:
                return FormatValue(RapMoney(a[1]), RapText(a[0]));
            case RapBuiltin::DateToStr:
                if (!std::holds_alternative<qor::DateTime>(a[0])) rapTypeError(a[0], "date");
                return FormatValue(a[0].index() == 5 ? ReportValue(std::get<qor::DateTime>(a[0])) : ReportValue{});
            case RapBuiltin::Date:
                return qor::DateTime::today();
            case RapBuiltin::None:
                break;
        }
        return {};
    }

    // Builds the argument list in parameter order, runs the function and copies by-reference
    // results back. The keep callback lets the function report fields it is about to change, so
    // that they are restored like those changed by assignments.
    RapValue call(const RapNode& n)
    {
        TQorRapCall c;
        c.report = &report;
        c.host = host;
        c.keep = [this](void* field, size_t size) { keepBytes(field, size); };
        for (size_t i = 0; i < n.kids.size(); ++i) {
            RapValue v = eval(*n.kids[i]);
            at = &n;
            const RapType t = n.sig.parameters[i].type;
            // Integers widen to money as Pascal's do; other mismatches stop the run.
            if (t == RapType::Money)
                v = RapMoney(v);
            else if (t == RapType::Integer)
                v = RapInteger(v);
            else if (t == RapType::Text)
                v = RapText(v);
            else if (t == RapType::Boolean)
                v = RapBoolean(v);
            else if (t == RapType::Object && !std::holds_alternative<RapObject>(v))
                rapTypeError(v, "an object");
            c.values.push_back(std::move(v));
        }
        // A function's result has its own place behind the arguments: with two parameters it is
        // values[2]. It starts as nothing and is read back below with back(), so the called
        // function must not change the length of the list.
        if (n.sig.isFunction) c.values.emplace_back();
        at = &n;
        n.fn->ExecuteFunction(c);
        // Only variables are written back. The value passes through assignVar(), so a result of
        // the wrong type is refused there.
        for (size_t i = 0; i < n.kids.size(); ++i)
            if (n.sig.parameters[i].byReference && n.kids[i]->k == RapNode::K::Var)
                assignVar(n.kids[i]->slot, c.values[i]);
        return n.sig.isFunction ? c.values.back() : RapValue{};
    }

    RapValue eval(const RapNode& n)
    {
        switch (n.k) {
            case RapNode::K::Lit:
            case RapNode::K::Obj:
                return n.lit;
            case RapNode::K::Var:
                return vars[static_cast<size_t>(n.slot)];
            case RapNode::K::Prop:
                return property(std::get<RapObject>(n.lit), n.prop);
            case RapNode::K::Field:
                at = &n;
                return field(n);
            case RapNode::K::Call:
                return call(n);
            case RapNode::K::Builtin:
                return builtin(n);
            case RapNode::K::Neg: {
                const RapValue v = eval(*n.kids[0]);
                at = &n;
                // Computed as 0 - i for the sake of the overflow check: negating the smallest
                // integer raises an error.
                if (const auto* i = std::get_if<int64_t>(&v)) return integer("-", 0, *i);
                return qor::CheckedNegate(RapMoney(v));
            }
            case RapNode::K::Not: {
                const RapValue v = eval(*n.kids[0]);
                at = &n;
                return !RapBoolean(v);
            }
            case RapNode::K::Bin: {
                // Left before right: calls with questions ask in reading order.
                const RapValue left = eval(*n.kids[0]);
                const RapValue right = eval(*n.kids[1]);
                at = &n;
                // Both sides have been evaluated by now, so AND and OR do not skip the right one.
                // "(x <> 0) and (10 div x > 1)" still divides by zero when x is 0; such a guard
                // takes two nested IFs.
                return binary(n.op, left, right);
            }
            default:
                exec(n);
                return {};
        }
    }
};

TQorRapRun::TQorRapRun(std::shared_ptr<const TQorRapProgram> program, ReportDefinition& report, IQorRapHost& host)
    : d_(std::make_unique<Impl>(std::move(program), report, host))
{
    d_->reset();
}

// Writes the old values back into the report, so the report must outlive the run.
TQorRapRun::~TQorRapRun()
{
    Restore();
}

// Puts each changed field back to the template's value. Clearing the entries makes a second call
// do nothing and lets the next change note its field anew.
void TQorRapRun::Restore()
{
    for (auto& [key, undo] : d_->undo) undo.restore();
    d_->undo.clear();
}

// Begins a pass. Fields and variables are reset before the event runs, so a second pass starts
// from the same state as the first and not from what the first one left behind.
void TQorRapRun::StartReport()
{
    Restore();
    d_->reset();
    d_->run(RapEvent::StartReport, &d_->report);
}

// Later reads of PageNo and of pipeline fields go to this host. Just its address is kept, so it
// must live as long as it is set.
void TQorRapRun::SetHost(IQorRapHost& host)
{
    d_->host = &host;
}

// Saves the variables and the present values of the fields changed so far; a further call replaces
// the earlier state. Fields still untouched need no entry, since Rewind() brings them back to the
// template's value.
void TQorRapRun::Checkpoint()
{
    d_->checkpointVars = d_->vars;
    d_->checkpoint.clear();
    for (auto& [key, undo] : d_->undo) d_->checkpoint.push_back(undo.capture());
}

// Goes back to the last Checkpoint(), which must have been called, since the variables are
// replaced by the saved list. Fields return to the template's value first and then to the saved
// one. A band hidden only after the checkpoint has no saved setter and so is visible again. The
// undo entries stay, so a later Restore() still reaches the template's values.
void TQorRapRun::Rewind()
{
    for (auto& [key, undo] : d_->undo) undo.restore();
    for (auto& set : d_->checkpoint) set();
    d_->vars = d_->checkpointVars;
}

// Call this before the band is measured or printed, because its code may change the visibility or
// captions that decide the output.
void TQorRapRun::BeforePrint(const ReportBand& band)
{
    d_->run(RapEvent::BeforePrint, &band);
}

void TQorRapRun::GetText(const ReportComponent& component, std::string& text)
{
    // Leaves the text as it is when the component has no such event.
    if (!d_->program->find(RapEvent::GetText, &component)) return;
    // The text travels through the shared Text variable: it is put in before the event and read
    // back afterwards, so an event that does not assign Text returns it unchanged.
    d_->vars[static_cast<size_t>(d_->program->textSlot)] = text;
    d_->run(RapEvent::GetText, &component);
    text = RapValueText(d_->vars[static_cast<size_t>(d_->program->textSlot)]);
}

// Looked up under the report's address, as StartReport is, because both events belong to the
// report and not to a band.
void TQorRapRun::EndPage()
{
    d_->run(RapEvent::EndPage, &d_->report);
}

}  // namespace qor::reports
