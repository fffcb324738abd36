/*
 * Reads and writes report templates as text: nested objects with "Key = value" lines, closed by
 * "end". ParseRtm splits the text into lines and descends through them, building a tree of
 * RtmObject; the first error ends the parse with an ERtmFormatError that carries the line. Callers
 * query and change the tree through find, text, number, flag, lines and set, whose keys ignore
 * case. WriteRtm turns the tree back into the layout the parser expects, with two blanks per level
 * and CR LF line ends.
 */
#include "QorRtmText.h"

#include <charconv>
#include <fstream>
#include <sstream>

#include "QorText.h"

namespace qor::reports {

// The base class is built before the members, so the message is composed while fileName and reason
// still hold their text. Without a file name it reads like "Report template(1): The template is
// empty".
ERtmFormatError::ERtmFormatError(std::string fileName, int line, std::string reason)
    : qor::Exception((fileName.empty() ? std::string("Report template") : fileName) + "(" + std::to_string(line) +
                     "): " + reason),
      fileName_(std::move(fileName)),
      line_(line),
      reason_(std::move(reason))
{
}

// The value is held as text with at most four decimals, so 0.00004 is stored as "0".
RtmValue RtmValue::Number(double value)
{
    return RtmValue{Kind::Number, RtmNumberText(value), {}};
}
RtmValue RtmValue::Bool(bool value)
{
    return RtmValue{Kind::Boolean, value ? "True" : "False", {}};
}
RtmValue RtmValue::Text(std::string text)
{
    return RtmValue{Kind::Text, std::move(text), {}};
}
RtmValue RtmValue::Ident(std::string name)
{
    return RtmValue{Kind::Identifier, std::move(name), {}};
}
RtmValue RtmValue::List(std::vector<std::string> lines)
{
    return RtmValue{Kind::Lines, {}, std::move(lines)};
}

namespace {

bool rtmTextSameKey(std::string_view a, std::string_view b)
{
    return qor::UpperAscii(std::string(a)) == qor::UpperAscii(std::string(b));
}

bool rtmTextIsIdentStart(char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
}

bool rtmTextIsIdentChar(char c)
{
    return rtmTextIsIdentStart(c) || (c >= '0' && c <= '9') || c == '.';
}

// Accepts an optional minus, digits, and a point only with digits on both sides: "-12.50" is a
// number, while "5.", ".5", "+5" and "1e3" are not.
bool rtmTextIsNumber(std::string_view s)
{
    size_t i = 0;
    if (i < s.size() && s[i] == '-') ++i;
    size_t digits = 0;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i, ++digits;
    if (digits == 0) return false;
    if (i < s.size() && s[i] == '.') {
        ++i;
        size_t fraction = 0;
        while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i, ++fraction;
        if (fraction == 0) return false;
    }
    return i == s.size();
}

// Reads 'text' at the start of s; returns the characters after the closing
// apostrophe, or false when the quote is not closed.
bool rtmTextReadQuoted(std::string_view s, std::string& out, std::string_view& rest)
{
    out.clear();
    // Starts behind the opening apostrophe, which the callers have checked. For 'it''s') the
    // result is it's and the rest is the closing parenthesis.
    size_t i = 1;
    while (i < s.size()) {
        if (s[i] == '\'') {
            if (i + 1 < s.size() && s[i + 1] == '\'') {
                out += '\'';
                i += 2;
                continue;
            }
            rest = s.substr(i + 1);
            return true;
        }
        out += s[i++];
    }
    return false;
}

// Recursive descent over the lines of one template. pos_ is the next unread line; the parse
// methods leave it behind what they consumed, so lineNo() names the line at hand only until pos_
// moves. The lines are views into the caller's text, which must outlive the parser; the tree it
// returns holds copies.
class RtmTextParser {
public:
    RtmTextParser(std::string_view text, const std::string& fileName) : fileName_(fileName)
    {
        size_t start = 0;
        // The limit includes text.size(), so a text ending in a line feed yields one last empty
        // line, which skipBlank passes over. Lines may end in LF or CR LF, since one trailing CR
        // is cut off.
        while (start <= text.size()) {
            size_t end = text.find('\n', start);
            if (end == std::string_view::npos) end = text.size();
            std::string_view line = text.substr(start, end - start);
            if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
            lines_.push_back(line);
            if (end == text.size()) break;
            start = end + 1;
        }
    }

    RtmObject parse()
    {
        skipBlank();
        if (pos_ >= lines_.size()) fail(1, "The template is empty");
        RtmObject root = parseObject(0);
        skipBlank();
        if (pos_ < lines_.size()) fail(lineNo(), "Text after the end of the report");
        return root;
    }

private:
    [[noreturn]] void fail(int line, const std::string& reason) const
    {
        throw ERtmFormatError(fileName_, line, reason);
    }
    int lineNo() const { return static_cast<int>(pos_) + 1; }

    void skipBlank()
    {
        while (pos_ < lines_.size() && qor::TrimmedView(lines_[pos_]).empty()) ++pos_;
    }

    size_t indentOf(std::string_view line) const
    {
        size_t n = 0;
        while (n < line.size() && line[n] == ' ') ++n;
        // A tab has no fixed width in blanks, so it cannot be measured against the expected depth.
        if (n < line.size() && line[n] == '\t') fail(lineNo(), "Tabs are not allowed for indentation");
        return n;
    }

    // Expects pos_ on a line that is not blank. An object at depth 1 must be indented by 2 blanks,
    // its properties and children by 4, and its "end" by 2 again. Properties and children may be
    // mixed; each goes to its own list in order of appearance.
    RtmObject parseObject(size_t depth)
    {
        std::string_view line = lines_[pos_];
        if (indentOf(line) != depth * 2)
            fail(lineNo(), "Expected indentation of " + std::to_string(depth * 2) + " blanks");
        std::string_view body = qor::TrimmedView(line);
        if (body.substr(0, 7) != "object ") fail(lineNo(), "Expected \"object <Name>: <Kind>\"");
        body.remove_prefix(7);
        const size_t colon = body.find(':');
        if (colon == std::string_view::npos) fail(lineNo(), "Expected \"object <Name>: <Kind>\"");
        RtmObject object;
        object.line = lineNo();
        object.name = qor::Trimmed(body.substr(0, colon));
        object.kind = qor::Trimmed(body.substr(colon + 1));
        auto isIdent = [](const std::string& s) {
            if (s.empty() || !rtmTextIsIdentStart(s[0])) return false;
            // Names and kinds take no dots, although rtmTextIsIdentChar allows them for property
            // keys and identifier values.
            for (char c : s)
                if (!rtmTextIsIdentChar(c) || c == '.') return false;
            return true;
        };
        if (!isIdent(object.name)) fail(lineNo(), "Invalid object name \"" + object.name + "\"");
        if (!isIdent(object.kind)) fail(lineNo(), "Invalid object kind \"" + object.kind + "\"");
        ++pos_;
        for (;;) {
            skipBlank();
            // Reported at the line that opened the object, because the end of the text would not
            // tell which one is open.
            if (pos_ >= lines_.size()) fail(object.line, "Missing \"end\" of object " + object.name);
            std::string_view next = lines_[pos_];
            const size_t indent = indentOf(next);
            std::string_view trimmed = qor::TrimmedView(next);
            // Tested before the indentation of the contents, as "end" sits one level further out
            // than they do.
            if (trimmed == "end") {
                if (indent != depth * 2) fail(lineNo(), "\"end\" is not aligned with its object");
                ++pos_;
                return object;
            }
            if (indent != (depth + 1) * 2)
                fail(lineNo(), "Expected indentation of " + std::to_string((depth + 1) * 2) + " blanks");
            if (trimmed.substr(0, 7) == "object ")
                object.children.push_back(parseObject(depth + 1));
            else
                object.properties.push_back(parseProperty(trimmed));
        }
    }

    RtmProperty parseProperty(std::string_view body)
    {
        RtmProperty property;
        property.line = lineNo();
        // A valid key holds no blanks, so the first " = " separates it and later ones belong to
        // the value: Caption = 'a = b' gives the key Caption and the text a = b.
        const size_t eq = body.find(" = ");
        if (eq == std::string_view::npos) fail(lineNo(), "Expected \"Key = value\"");
        property.key = std::string(body.substr(0, eq));
        if (property.key.empty() || !rtmTextIsIdentStart(property.key[0]))
            fail(lineNo(), "Invalid key \"" + property.key + "\"");
        for (char c : property.key)
            if (!rtmTextIsIdentChar(c)) fail(lineNo(), "Invalid key \"" + property.key + "\"");
        std::string_view value = body.substr(eq + 3);
        // Moves on before the value is read, because parseList goes on from the following line.
        // Errors from here on use property.line for that reason.
        ++pos_;
        if (value.empty()) fail(property.line, "Missing value of " + property.key);
        if (value[0] == '\'') {
            std::string text;
            std::string_view rest;
            if (!rtmTextReadQuoted(value, text, rest)) fail(property.line, "Text without its closing apostrophe");
            if (!rest.empty()) fail(property.line, "Text after the closing apostrophe");
            property.value = RtmValue::Text(std::move(text));
        } else if (value[0] == '(') {
            property.value = parseList(value.substr(1), property.line);
        } else if (value == "True" || value == "False") {
            // Tested before identifiers, since both words would pass as one. The match is exact:
            // "true" becomes an identifier, for which flag returns its fallback.
            property.value = RtmValue::Bool(value == "True");
        } else if (rtmTextIsNumber(value)) {
            // Keeps the digits as written, so 1.50 is saved again as 1.50 and not reduced to 1.5.
            property.value = RtmValue{RtmValue::Kind::Number, std::string(value), {}};
        } else {
            bool ident = rtmTextIsIdentStart(value[0]);
            for (char c : value) ident = ident && rtmTextIsIdentChar(c);
            if (!ident) fail(property.line, "Invalid value \"" + std::string(value) + "\"");
            property.value = RtmValue::Ident(std::string(value));
        }
        return property;
    }

    // After "(": either ")" at once, or quoted lines one a line, the last
    // followed by ")".
    RtmValue parseList(std::string_view afterParen, int startLine)
    {
        RtmValue value = RtmValue::List({});
        if (afterParen == ")") return value;
        if (!afterParen.empty()) fail(startLine, "Expected the list's lines on the following lines");
        // Each round takes one quoted line; a parenthesis right behind its closing apostrophe ends
        // the list. The indentation of these lines is not checked, but a blank line among them is
        // an error.
        for (;;) {
            if (pos_ >= lines_.size()) fail(startLine, "List without its closing \")\"");
            std::string_view item = qor::TrimmedView(lines_[pos_]);
            if (item.empty() || item[0] != '\'') fail(lineNo(), "Expected a quoted line of the list");
            std::string text;
            std::string_view rest;
            if (!rtmTextReadQuoted(item, text, rest)) fail(lineNo(), "Text without its closing apostrophe");
            value.lines.push_back(std::move(text));
            ++pos_;
            if (rest == ")") return value;
            // pos_ has already moved past the faulty line, hence the - 1.
            if (!rest.empty()) fail(lineNo() - 1, "Text after the closing apostrophe");
        }
    }

    std::string fileName_;
    std::vector<std::string_view> lines_;
    size_t pos_ = 0;
};

// Writes the properties first and then the children, so a template that mixed them comes back in
// that order, without its blank lines. The closing parenthesis of a list follows its last line
// directly, because parseList accepts it only there. Numbers, booleans and identifiers are written
// as their stored text.
void rtmTextWriteObject(const RtmObject& object, int depth, std::string& out)
{
    const std::string indent(static_cast<size_t>(depth) * 2, ' ');
    const std::string inner(static_cast<size_t>(depth + 1) * 2, ' ');
    out += indent + "object " + object.name + ": " + object.kind + "\r\n";
    for (const RtmProperty& p : object.properties) {
        out += inner + p.key + " = ";
        switch (p.value.kind) {
            case RtmValue::Kind::Text:
                out += QuoteRtmText(p.value.text);
                break;
            case RtmValue::Kind::Lines:
                if (p.value.lines.empty()) {
                    out += "()";
                    break;
                }
                out += "(";
                for (const std::string& line : p.value.lines) out += "\r\n" + inner + "  " + QuoteRtmText(line);
                out += ")";
                break;
            default:
                out += p.value.text;
        }
        out += "\r\n";
    }
    for (const RtmObject& child : object.children) rtmTextWriteObject(child, depth + 1, out);
    out += indent + "end\r\n";
}

}  // namespace

// The parser does not reject repeated keys; the first one wins here and in set. The pointer is
// valid only until properties changes.
const RtmProperty* RtmObject::find(std::string_view key) const
{
    for (const RtmProperty& p : properties)
        if (rtmTextSameKey(p.key, key)) return &p;
    return nullptr;
}

// Works for each kind of value: a list is joined with CR LF and without a trailing break, the
// others give their stored text, such as "True" or "12.5".
std::string RtmObject::text(std::string_view key, std::string_view fallback) const
{
    const RtmProperty* p = find(key);
    if (!p) return std::string(fallback);
    if (p->value.kind == RtmValue::Kind::Lines) {
        std::string joined;
        for (size_t i = 0; i < p->value.lines.size(); ++i) joined += (i ? "\r\n" : "") + p->value.lines[i];
        return joined;
    }
    return p->value.text;
}

double RtmObject::number(std::string_view key, double fallback) const
{
    const RtmProperty* p = find(key);
    if (!p || p->value.kind != RtmValue::Kind::Number) return fallback;
    // std::from_chars leaves value untouched when it fails, so a number out of range also yields
    // the fallback.
    double value = fallback;
    std::from_chars(p->value.text.data(), p->value.text.data() + p->value.text.size(), value);
    return value;
}

bool RtmObject::flag(std::string_view key, bool fallback) const
{
    const RtmProperty* p = find(key);
    if (!p || p->value.kind != RtmValue::Kind::Boolean) return fallback;
    return p->value.text == "True";
}

std::vector<std::string> RtmObject::lines(std::string_view key) const
{
    const RtmProperty* p = find(key);
    if (!p) return {};
    if (p->value.kind == RtmValue::Kind::Lines) return p->value.lines;
    // A value that is no list counts as a single line, while a missing key gives no lines at all.
    return {p->value.text};
}

void RtmObject::set(std::string key, RtmValue value)
{
    for (RtmProperty& p : properties)
        if (rtmTextSameKey(p.key, key)) {
            p.value = std::move(value);
            return;
        }
    properties.push_back(RtmProperty{std::move(key), std::move(value), 0});
}

const RtmObject* RtmObject::child(std::string_view name) const
{
    for (const RtmObject& c : children)
        if (rtmTextSameKey(c.name, name)) return &c;
    return nullptr;
}

RtmObject ParseRtm(std::string_view text, const std::string& fileName)
{
    return RtmTextParser(text, fileName).parse();
}

RtmObject LoadRtmFile(const std::string& fileName)
{
    std::ifstream in(fileName, std::ios::binary);
    if (!in) throw qor::EInOutError("Cannot open file \"" + fileName + "\"");
    // The whole file is read before parsing, and the temporary string lives until ParseRtm
    // returns, which the parser's line views need.
    std::ostringstream buffer;
    buffer << in.rdbuf();
    return ParseRtm(buffer.str(), fileName);
}

std::string WriteRtm(const RtmObject& root)
{
    std::string out;
    rtmTextWriteObject(root, 0, out);
    return out;
}

void SaveRtmFile(const RtmObject& root, const std::string& fileName)
{
    // Binary mode keeps the CR LF pairs as WriteRtm made them; text mode on Windows would turn
    // each LF into another CR LF.
    std::ofstream out(fileName, std::ios::binary | std::ios::trunc);
    if (!out) throw qor::EInOutError("Cannot create file \"" + fileName + "\"");
    out << WriteRtm(root);
    // The text may still sit in the stream's buffer; flushing here makes a full disk show up as an
    // exception, whereas the destructor would drop the error.
    if (!out.flush()) throw qor::EInOutError("Cannot write file \"" + fileName + "\"");
}

// The counterpart of rtmTextReadQuoted: it's becomes 'it''s', and an empty text becomes two
// apostrophes.
std::string QuoteRtmText(std::string_view text)
{
    std::string out = "'";
    for (char c : text) {
        out += c;
        if (c == '\'') out += '\'';
    }
    out += '\'';
    return out;
}

// Rounds to four decimals and then drops trailing zeros and a bare point: 2.5 goes from "2.5000"
// to "2.5", and 100 from "100.0000" to "100", where the point protects the zeros before it. A tiny
// negative such as -0.00001 ends as "-0" and is turned into "0".
std::string RtmNumberText(double value)
{
    // to_chars ignores the process locale, which may use a decimal comma.
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 4);
    std::string s(buffer, result.ptr);
    while (!s.empty() && s.back() == '0') s.pop_back();
    if (!s.empty() && s.back() == '.') s.pop_back();
    if (s == "-0") s = "0";
    return s;
}

}  // namespace qor::reports
