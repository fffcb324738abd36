/*
 * Cuts, joins, replaces and encodes byte strings, and builds codes and SQL literals from them.
 * Small ASCII-only character tests at the top serve the rest, so accented letters never change
 * case. Larger functions are built from smaller ones: URL queries go through the list splitting
 * and joining, zero padding through Dup and RightChars, ampersand doubling through ReplaceEvery.
 * Nothing is kept between calls; functions that take a non-const text or list change the caller's
 * object in place. Input that does not fit gives either a plain fallback result or an exception,
 * depending on the function.
 */
#include "QorStrUtils.h"

#include <algorithm>
#include <cstring>
#include <limits>

#include "QorExceptions.h"
#include "QorText.h"

namespace {

const char* const kCrLf = "\r\n";

// NUL is left out, so SplitList treats a zero byte as part of an item, although trimming would
// remove it.
bool isBlankOrControl(char c)
{
    const auto u = static_cast<unsigned char>(c);
    return u >= 1 && u <= 32;
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}
bool isLower(char c)
{
    return c >= 'a' && c <= 'z';
}
bool isUpper(char c)
{
    return c >= 'A' && c <= 'Z';
}
char upperAscii(char c)
{
    return isLower(c) ? static_cast<char>(c - 32) : c;
}

int hexValue(char c)
{
    if (isDigit(c)) return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Characters a URL query keeps as they are.
bool isUrlSafe(char c)
{
    if (isUpper(c) || isLower(c) || isDigit(c)) return true;
    return std::string_view("!$'()*-.@_").find(c) != std::string_view::npos;
}

// Only the first argument is folded to capitals; the second must already be in capitals or nothing
// matches.
bool sameUpper(std::string_view text, std::string_view upper)
{
    if (text.size() != upper.size()) return false;
    for (size_t i = 0; i < text.size(); ++i)
        if (upperAscii(text[i]) != upper[i]) return false;
    return true;
}

// The platform's trim: characters up to the blank (codes 0 to 32) go at both ends.
bool isBlank(std::string_view s)
{
    return qor::TrimmedView(s).empty();
}

std::string str(std::string_view s)
{
    return std::string(s);
}

// Decimal text of an integer.
template <typename T>
std::string intText(T value)
{
    return std::to_string(value);
}

// The platform's 32-bit integer reading: blanks before, an optional sign,
// then decimal digits, or hexadecimal after "$", "x", "X" or "0x"; nothing
// after the number.
bool readInt32(std::string_view s, int32_t& result)
{
    // On failure the result is left untouched, so a caller must look at the return value first.
    size_t i = 0;
    while (i < s.size() && s[i] == ' ') ++i;
    bool negative = false;
    if (i < s.size() && (s[i] == '-' || s[i] == '+')) {
        negative = s[i] == '-';
        ++i;
    }
    bool hex = false;
    if (i < s.size() && (s[i] == '$' || s[i] == 'x' || s[i] == 'X')) {
        hex = true;
        ++i;
    } else if (i + 1 < s.size() && s[i] == '0' && (s[i + 1] == 'x' || s[i + 1] == 'X')) {
        hex = true;
        i += 2;
    }
    // A sign or a prefix with no digit after it, such as "-" or "0x", is not a number.
    if (i >= s.size()) return false;
    uint64_t value = 0;
    for (; i < s.size(); ++i) {
        const int d = hex ? hexValue(s[i]) : (isDigit(s[i]) ? s[i] - '0' : -1);
        if (d < 0) return false;
        value = value * (hex ? 16 : 10) + static_cast<uint64_t>(d);
        // Testing after each digit keeps the value below 2^32, so the next multiplication cannot
        // overflow 64 bits however long the text is.
        if (value > 0xFFFFFFFFull) return false;
    }
    if (hex) {
        // Eight hexadecimal digits are the whole 32-bit pattern ($FFFFFFFF is -1).
        auto bits = static_cast<uint32_t>(value);
        // Unsigned negation wraps as intended: "-$1" becomes the pattern FFFFFFFF, which reads as
        // -1.
        if (negative) bits = 0u - bits;
        result = static_cast<int32_t>(bits);
        return true;
    }
    if (negative) {
        // The negative side reaches one further than the positive one. The negation is done in 64
        // bits because 2147483648 has no positive 32-bit form.
        if (value > 2147483648ull) return false;
        result = static_cast<int32_t>(-static_cast<int64_t>(value));
    } else {
        if (value > 2147483647ull) return false;
        result = static_cast<int32_t>(value);
    }
    return true;
}

[[noreturn]] void failDup(char ch, int count, const std::string& result)
{
    throw qor::EAssertionFailed("Assertion error in function Dup(). Output was not the length expected.  Input: ch:" +
                                std::string(1, ch) + ", Count: " + intText(count) + ", result: " + result +
                                ", length(result): " + intText(result.size()) + ", expected length:" + intText(count));
}

// The program's own scrambler values. Changing them makes every stored
// scrambled password unreadable.
constexpr uint64_t kScrambleStartKey = 0x3C6EF372FE94F82Bull;
constexpr uint64_t kScrambleMultiplier = 0x5851F42D4C957F2Dull;
constexpr uint64_t kScrambleAddend = 0x14057B7EF767814Full;

}  // namespace

// --- Flag texts ---------------------------------------------------------

std::string BoolToYN(bool value)
{
    return value ? "Y" : "N";
}

std::string BoolToTrueFalse(bool value)
{
    return value ? "TRUE" : "FALSE";
}

bool YNToBool(std::string_view text)
{
    if (text.size() == 1) return upperAscii(text[0]) == 'Y';
    // An empty text also comes here and gives false, since its length differs.
    return sameUpper(text, "YES");
}

bool TrueFalseToBool(std::string_view text)
{
    if (text.size() == 1) return upperAscii(text[0]) == 'T';
    return sameUpper(text, "TRUE");
}

// --- Cutting, filling and searching -------------------------------------

std::string LeftChars(std::string_view text, int n)
{
    const auto len = static_cast<int64_t>(text.size());
    // The sum is 64-bit, so no n can overflow it. For "abcde", -2 takes 3 characters; -9 gives -4,
    // which the clamp turns into 0.
    int64_t take = n >= 0 ? n : len + n;
    take = std::clamp<int64_t>(take, 0, len);
    return str(text.substr(0, static_cast<size_t>(take)));
}

std::string RightChars(std::string_view text, int n)
{
    const auto len = static_cast<int64_t>(text.size());
    int64_t take = n >= 0 ? n : len + n;  // a negative n drops the first -n
    take = std::clamp<int64_t>(take, 0, len);
    // For "abcde" and n = 2 the cut starts at 5 - 2 = 3 and gives "de"; for n = -2 three
    // characters stay, "cde".
    return str(text.substr(static_cast<size_t>(len - take)));
}

std::string BeforeFirstChar(std::string_view text, char ch)
{
    const auto p = text.find(ch);
    return str(p == std::string_view::npos ? text : text.substr(0, p));
}

std::string AfterLastChar(std::string_view text, char ch)
{
    const auto p = text.rfind(ch);
    // "a.b.c" cut at "." gives "c"; a text that ends with the character gives an empty result.
    return str(p == std::string_view::npos ? text : text.substr(p + 1));
}

std::string UpToLastChar(std::string_view text, char ch)
{
    const auto p = text.rfind(ch);
    // The character itself stays, so "a/b/c" gives "a/b/" and a file name can be appended
    // directly.
    return p == std::string_view::npos ? std::string() : str(text.substr(0, p + 1));
}

std::string BeforeFirst(std::string_view text, std::string_view separator)
{
    // An empty separator would be found at position 0 and give an empty result; it counts as
    // absent instead.
    const auto p = separator.empty() ? std::string_view::npos : text.find(separator);
    return str(p == std::string_view::npos ? text : text.substr(0, p));
}

std::string AfterFirst(std::string_view text, std::string_view separator)
{
    const auto p = separator.empty() ? std::string_view::npos : text.find(separator);
    return p == std::string_view::npos ? std::string() : str(text.substr(p + 1));
}

std::string CutToChar(std::string& text, char ch)
{
    const auto p = text.find(ch);
    if (p == std::string::npos) {
        std::string whole = std::move(text);
        // A moved-from string has unspecified content, so it is emptied explicitly. Callers that
        // loop until the text is empty depend on this.
        text.clear();
        return whole;
    }
    std::string head = text.substr(0, p);
    text.erase(0, p + 1);
    return head;
}

int LastPos(std::string_view search, std::string_view text)
{
    if (text.empty()) return 0;
    // rfind would report the position after the last character here, and adding 1 would go past
    // the length.
    if (search.empty()) return static_cast<int>(text.size());
    const auto p = text.rfind(search);
    return p == std::string_view::npos ? 0 : static_cast<int>(p) + 1;
}

std::string Dup(char ch, int count)
{
    // The test must come before the cast, which would turn a negative count into an enormous size.
    if (count < 0) failDup(ch, count, std::string());
    return std::string(static_cast<size_t>(count), ch);
}

std::string PadRightTo(std::string_view text, int width, char fill, bool truncate)
{
    std::string result(text);
    // A negative width counts as 0: with truncate the result is empty, without it the text comes
    // back whole. "abc" with width 5 and "." gives "abc..".
    const int64_t w = std::max(width, 0);
    if (truncate && static_cast<int64_t>(result.size()) > w) result.resize(static_cast<size_t>(w));
    if (static_cast<int64_t>(result.size()) < w) result.append(static_cast<size_t>(w) - result.size(), fill);
    return result;
}

void CutAtNul(std::string& text)
{
    const auto p = text.find('\0');
    if (p != std::string::npos) text.resize(p);
}

std::string LowerText(std::string_view text)
{
    std::string result(text);
    for (char& c : result)
        if (isUpper(c)) c = static_cast<char>(c + 32);
    return result;
}

// --- Replacing ----------------------------------------------------------

std::string ReplaceEvery(std::string_view text, std::string_view search, std::string_view replacement)
{
    // An empty search matches at every position, so the loops below would have no meaningful end.
    if (search.empty()) return str(text);

    if (replacement.find(search) != std::string_view::npos) {
        // Searching again from the start would find the inserted text forever:
        // one pass from left to right instead.
        std::string out;
        size_t from = 0;
        // The search resumes behind the original occurrence, never inside the inserted text:
        // "a&b&" with "&&" for "&" gives "a&&b&&".
        for (auto p = text.find(search); p != std::string_view::npos; p = text.find(search, from)) {
            out.append(text.substr(from, p - from));
            out.append(replacement);
            from = p + search.size();
        }
        out.append(text.substr(from));
        return out;
    }

    // Replacing the first occurrence and searching again from the start is
    // the same as this: characters move one by one from the pending input to
    // the result; the result never holds the search text, so an occurrence can
    // only end at the character just moved, and it is then the first one of
    // the whole text. Its replacement goes back in front of the pending input,
    // to be scanned again together with what precedes it.
    std::string result;
    // With "aa" replaced by "a" in "aaaa", two characters move over, match and are dropped, and
    // one "a" goes back, leaving "aaa" pending. This repeats until a single "a" remains in the
    // result.
    std::string pending(text.rbegin(), text.rend());  // a stack: next character at the back
    const std::string reversedReplacement(replacement.rbegin(), replacement.rend());
    const char last = search.back();
    const size_t m = search.size();

    // Inputs that finish stay far below these limits; inputs whose
    // replacements keep forming the search text with their neighbours can
    // grow the text exponentially or shuffle it for a very long time.
    const uint64_t n = text.size();
    const uint64_t maxLength = 2 * (n + 1) * (replacement.size() / m + 1) + (1u << 20);
    const uint64_t maxMoves = 16 * (n + 1) * (replacement.size() + 1) + 10'000'000;
    uint64_t moves = 0;

    while (!pending.empty()) {
        result.push_back(pending.back());
        pending.pop_back();
        // The comparison of the last character spares most calls of memcmp, and the length test
        // keeps the subtraction below from wrapping under zero.
        if (result.back() != last || result.size() < m) continue;
        if (std::memcmp(result.data() + result.size() - m, search.data(), m) != 0) continue;
        result.resize(result.size() - m);
        // Reversed, because the pending text is read from its back: the first character of the
        // replacement must end up last.
        pending.append(reversedReplacement);
        moves += replacement.size() + 1;
        // Both limits are needed: one replacement may make the text grow, another may keep it
        // short while the loop goes on.
        if (moves > maxMoves || result.size() + pending.size() > maxLength)
            throw qor::Exception("The replacement of \"" + str(search.substr(0, 40)) +
                                 "\" does not come to an end: every replacement forms the text again.");
    }
    return result;
}

void ReplaceInAllStrings(qor::StringList* list, std::string_view search, std::string_view replacement)
{
    if (!list) return;
    // If ReplaceEvery throws on one item, the items before it have already been replaced.
    for (int i = 0; i < list->count(); ++i) list->set(i, ReplaceEvery((*list)[i], search, replacement));
}

std::string DoubleAmpersands(std::string_view text)
{
    // The replacement contains the search text, so the single-pass branch runs; an existing "&&"
    // becomes "&&&&". Apply it once to a label, not repeatedly.
    return ReplaceEvery(text, "&", "&&");
}

// --- Lists --------------------------------------------------------------

void SplitList(std::string_view text, std::string_view separators, qor::StringList& list)
{
    // The list is emptied before the text is read, so the text must not be a view of one of its
    // items.
    list.clear();
    const size_t n = text.size();
    auto isSeparator = [&](char c) { return separators.find(c) != std::string_view::npos; };
    size_t i = 0;
    while (i < n && isBlankOrControl(text[i])) ++i;
    while (i < n) {
        std::string item;
        if (text[i] == '"') {
            ++i;
            while (i < n) {
                if (text[i] == '"') {
                    // A doubled quote must be tested before the closing one. The input "x ""y""",z
                    // with a comma as separator gives the items x "y" and z.
                    if (i + 1 < n && text[i + 1] == '"') {
                        item.push_back('"');
                        i += 2;
                        continue;
                    }
                    ++i;  // closing quote
                    break;
                }
                item.push_back(text[i++]);
            }
        } else {
            // Blanks before the separator stay in an unquoted item: "a ,b" gives "a " and "b".
            // Standing on a separator gives an empty item, which is how "a,,b" gets its middle
            // one.
            const size_t start = i;
            while (i < n && !isSeparator(text[i])) ++i;
            item.assign(text.substr(start, i - start));
        }
        list.add(std::move(item));
        while (i < n && isBlankOrControl(text[i])) ++i;
        // Only one separator is taken per item. When it was the last character, the outer loop
        // ends and no empty item is added. Without a separator after a closing quote, the next
        // item starts at once.
        if (i < n && isSeparator(text[i])) {
            ++i;
            while (i < n && isBlankOrControl(text[i])) ++i;
        }
    }
}

void SplitTabbed(std::string_view line, qor::StringList& list)
{
    list.clear();
    size_t i = 0;
    while (i < line.size()) {
        const auto tab = line.find('\t', i);
        const size_t end = tab == std::string_view::npos ? line.size() : tab;
        list.add(str(line.substr(i, end - i)));
        // Stepping over a final tab puts i at the end of the line, so the loop stops without an
        // empty field. Two tabs in a row do give an empty field between them.
        i = tab == std::string_view::npos ? end : end + 1;
    }
}

std::string JoinStrings(const qor::StringList& list, std::string_view separator)
{
    std::string result;
    for (const auto& item : list) {
        // The test looks at the text built so far, not at the item's index. The items empty, "a",
        // empty, "b" joined by "," give "a,,b".
        if (!result.empty()) result.append(separator);
        result.append(item.line);
    }
    return result;
}

std::string JoinNonBlank(const std::vector<std::string>& items, std::string_view separator)
{
    std::string result;
    for (const auto& item : items) {
        const auto t = qor::TrimmedView(item);
        if (t.empty()) continue;
        if (!result.empty()) result.append(separator);
        result.append(t);
    }
    return result;
}

std::string JoinedValues(const qor::StringList& list)
{
    std::string result;
    for (int i = 0; i < list.count(); ++i) {
        // The trimmed text is a view, so the value is held in a named local that lives as long as
        // the view is used.
        const std::string value = list.valueFromIndex(i);
        const auto t = qor::TrimmedView(value);
        if (t.empty()) continue;
        if (!result.empty()) result.append(kCrLf);
        result.append(t);
    }
    return result;
}

std::string JoinedValuesOfText(std::string_view text)
{
    qor::StringList lines;
    lines.setText(text);
    return JoinedValues(lines);
}

void TrimAllStrings(qor::StringList& list)
{
    for (int i = 0; i < list.count(); ++i) list.set(i, str(qor::TrimmedView(list[i])));
}

void LowerAllStrings(qor::StringList& list)
{
    for (int i = 0; i < list.count(); ++i) list.set(i, LowerText(list[i]));
}

void DropRepeatedLines(qor::StringList& list)
{
    // Going backwards keeps the indexes still to be visited valid after a removal. The list a, a,
    // b, empty loses the empty last line, then the first a, and ends as a, b; several empty lines
    // at the end all go.
    for (int i = list.count() - 1; i >= 0; --i) {
        const std::string next = i + 1 < list.count() ? list[i + 1] : std::string();
        if (list[i] == next) list.remove(i);
    }
}

// --- Building texts -----------------------------------------------------

std::string AppendMessageLine(std::string_view message, std::string_view line, int n)
{
    std::string result(message);
    // Each round leaves a line holding a single blank between message and line. With n zero or
    // negative only the plain line break below separates them.
    for (int i = 0; i < n; ++i) result.append("\r\n ");
    result.append(kCrLf);
    result.append(line);
    return result;
}

void AppendCommaItem(std::string& text, std::string_view item)
{
    // The comma depends on the text, not on a count: an empty first item leaves no trace, while a
    // later empty one adds a bare comma.
    if (!text.empty()) text.push_back(',');
    text.append(item);
}

void AppendSeparated(std::string& text, std::string_view item, std::string_view separator, std::string_view prefix,
                     std::string_view suffix)
{
    if (text.empty()) {
        text.assign(item);
        return;
    }
    // Prefix and suffix wrap the whole text again on each call, and a first item gets neither.
    // With "(", ")" and " or ", adding a, b and c gives "((a or b) or c)".
    text = str(prefix) + text + str(separator) + str(item) + str(suffix);
}

void AppendAndCondition(std::string& text, std::string_view condition)
{
    // A blank condition is skipped, so optional filters can be passed unchecked. No parentheses
    // are added: a condition that contains "or" must bring its own, because "and" binds tighter in
    // SQL.
    if (!isBlank(condition)) AppendSeparated(text, condition, " and ");
}

std::string FormatWinMessage(std::string_view message, const std::vector<std::string>& args)
{
    std::string out;
    const size_t n = message.size();
    size_t i = 0;
    while (i < n) {
        const char c = message[i];
        if (c != '%') {
            out.push_back(c);
            ++i;
            continue;
        }
        if (i + 1 >= n) {  // a lone "%" at the very end stays
            out.push_back('%');
            break;
        }
        const char e = message[i + 1];
        // This test must stand before the digit branch, where 0 would count as a bad placeholder
        // number. Whatever follows in the message is dropped.
        if (e == '0') return out;  // ends the message, without a line break
        if (!isDigit(e)) {
            switch (e) {
                case 'n':
                    out.append(kCrLf);
                    break;
                case 'r':
                    out.push_back('\r');
                    break;
                case 't':
                    out.push_back('\t');
                    break;
                default:
                    out.push_back(e);
                    break;  // %% %. %! "% " and the like
            }
            i += 2;
            continue;
        }
        // Insert %1 .. %99, optionally followed by !format!.
        size_t j = i + 1;
        // At most two digits are read, so "%123" is placeholder 12 followed by the character 3.
        int number = 0;
        while (j < n && isDigit(message[j]) && j < i + 3) number = number * 10 + (message[j++] - '0');
        // A missing argument voids the whole message, and the output collected so far is
        // discarded. Callers can recognise the failure by the empty result.
        if (number < 1 || static_cast<size_t>(number) > args.size()) return std::string();
        const std::string& arg = args[static_cast<size_t>(number) - 1];
        if (j < n && message[j] == '!') {
            // Only text conversions make sense for text arguments: flags "-",
            // a width and a precision, then "s".
            const auto close = message.find('!', j + 1);
            if (close == std::string_view::npos) return std::string();
            const std::string_view fmtSpec = message.substr(j + 1, close - j - 1);
            size_t k = 0;
            bool left = false;
            while (k < fmtSpec.size() && fmtSpec[k] == '-') {
                left = true;
                ++k;
            }
            size_t width = 0, precision = std::string::npos;
            // The bound keeps the number from growing without limit; digits left unread then fail
            // the check of the conversion letter. The precision below works the same way.
            while (k < fmtSpec.size() && isDigit(fmtSpec[k]) && width < 100000)
                width = width * 10 + size_t(fmtSpec[k++] - '0');
            if (k < fmtSpec.size() && fmtSpec[k] == '.') {
                precision = 0;
                ++k;
                while (k < fmtSpec.size() && isDigit(fmtSpec[k]) && precision < 100000)
                    precision = precision * 10 + size_t(fmtSpec[k++] - '0');
            }
            // Exactly one character must remain. The length is compared first, so fmtSpec[k] is
            // read only when it exists; an empty format as in "%1!!" fails here.
            if (k + 1 != fmtSpec.size() || (fmtSpec[k] != 's' && fmtSpec[k] != 'S')) return std::string();
            // Precision cuts before width pads: "abc" under "5.2s" becomes "ab" with three blanks
            // in front, under "-5.2s" with three behind. Without a precision the whole argument is
            // taken.
            std::string value = arg.substr(0, precision);
            if (value.size() < width) {
                const std::string pad(width - value.size(), ' ');
                value = left ? value + pad : pad + value;
            }
            out.append(value);
            i = close + 1;
        } else {
            // The argument goes straight to the output and is not scanned again, so a "%" inside
            // it stays as it is.
            out.append(arg);
            i = j;
        }
    }
    return out;
}

// --- Numeric codes and display values ----------------------------------

bool IsAllDigits(std::string_view text)
{
    return !text.empty() && std::all_of(text.begin(), text.end(), isDigit);
}

bool IsIntegerText(std::string_view text)
{
    int32_t value = 0;
    return readInt32(text, value);
}

std::string ZeroPadCode(std::string_view code, int width)
{
    // Building the zeros first makes a negative width raise even for a code that is not all
    // digits.
    const std::string zeros = Dup('0', width);
    if (!IsAllDigits(code)) return str(code);
    // "42" at width 5 becomes "0000042" and is cut to "00042"; "123456" at width 4 loses its front
    // and gives "3456".
    return RightChars(zeros + str(code), width);
}

std::string StripLeadingZeros(std::string_view code)
{
    if (!IsAllDigits(code)) return str(code);
    const auto p = code.find_first_not_of('0');
    // A code of zeros only becomes empty, not "0"; "007" gives "7".
    return p == std::string_view::npos ? std::string() : str(code.substr(p));
}

std::string EmptyToNA(std::string_view text)
{
    return text.empty() ? std::string("n/a") : str(text);
}

std::string NAToEmpty(std::string_view text)
{
    return text == "n/a" ? std::string() : str(text);
}

// --- SQL literals -------------------------------------------------------

std::string QuotedSql(std::string_view text)
{
    std::string result = "'";
    for (char c : text) {
        // A quote inside the text would otherwise end the literal early.
        if (c == '\'') result.push_back('\'');
        result.push_back(c);
    }
    result.push_back('\'');
    return result;
}

std::string IntToSql(int32_t value)
{
    return intText(value);
}

std::string Int64ToSql(int64_t value)
{
    return intText(value);
}

std::string CurrToSql(qor::Money amount)
{
    const int64_t raw = amount.raw();
    // Magnitude without overflow for the most negative value.
    const uint64_t mag = raw < 0 ? 0ull - static_cast<uint64_t>(raw) : static_cast<uint64_t>(raw);
    std::string result = raw < 0 ? "-" : "";
    // The raw amount counts ten-thousandths: 125000 gives 12 and the remainder 5000. The sign is
    // written separately because a whole part of 0 could not carry it.
    result += std::to_string(mag / 10000);
    uint64_t frac = mag % 10000;
    if (frac != 0) {
        std::string digits = std::to_string(frac);
        // Leading zeros of the fraction must be restored before the trailing ones go: a remainder
        // of 1 is "0001", not "1". As the remainder is not 0, the loop below always stops at a
        // digit.
        digits.insert(0, 4 - digits.size(), '0');
        while (digits.back() == '0') digits.pop_back();
        result += '.';
        result += digits;
    }
    return result;
}

std::string TimeStampToSql(qor::DateTime value)
{
    return "'" + value.isoDateTime() + "'";
}

std::string DateToSql(qor::DateTime date)
{
    return "'" + date.isoDate() + "'";
}

// --- URL texts ----------------------------------------------------------

std::string UrlEncode(std::string_view text)
{
    static const char* const hex = "0123456789abcdef";
    std::string result;
    result.reserve(text.size());
    for (char c : text) {
        if (isUrlSafe(c)) {
            result.push_back(c);
            continue;
        }
        // A real "+" is not among the kept characters and becomes "%2b", so decoding can tell it
        // from a blank.
        if (c == ' ') {
            result.push_back('+');
            continue;
        }
        // Unsigned, so that bytes above 127 index the hex digits correctly: byte E9 gives "%e9".
        const auto u = static_cast<unsigned char>(c);
        result.push_back('%');
        result.push_back(hex[u >> 4]);
        result.push_back(hex[u & 15]);
    }
    return result;
}

std::string UrlDecode(std::string_view text)
{
    std::string result;
    result.reserve(text.size());
    const size_t n = text.size();
    for (size_t i = 0; i < n; ++i) {
        const char c = text[i];
        if (c == '+') {
            result.push_back(' ');
        } else if (c != '%') {
            result.push_back(c);
        } else if (i + 1 < n && text[i + 1] == '%') {
            // A doubled "%" is taken before any hex digits are looked at, so "%%41" gives "%41"
            // and not "%A".
            result.push_back('%');
            ++i;
        } else {
            const std::string_view digits = text.substr(i + 1, 2);  // never past the end
            if (digits.size() < 2 || hexValue(digits[0]) < 0 || hexValue(digits[1]) < 0)
                throw qor::EConvertError("'$" + str(digits) + "' is not a valid integer value");
            result.push_back(static_cast<char>(hexValue(digits[0]) * 16 + hexValue(digits[1])));
            // Together with the loop's own step this passes all three characters: "%41" gives "A".
            i += 2;
        }
    }
    return result;
}

std::string JoinUrlQuery(const qor::StringList& list)
{
    qor::StringList encoded;
    // Items are encoded before joining, so an "&" inside one becomes "%26" and cannot be mistaken
    // for a separator.
    for (const auto& item : list) encoded.add(UrlEncode(item.line));
    return JoinStrings(encoded, "&");
}

void SplitUrlQuery(std::string_view text, qor::StringList& list)
{
    // The split must come before the decoding, or a decoded "&" would cut an item in two. An item
    // with a bad escape raises and leaves the list partly decoded.
    SplitList(text, "&", list);
    for (int i = 0; i < list.count(); ++i) list.set(i, UrlDecode(list[i]));
}

// --- Names --------------------------------------------------------------

std::string DropLowerCasePrefix(std::string_view name)
{
    size_t i = 0;
    while (i < name.size() && isLower(name[i])) ++i;
    // This also covers the empty name and keeps the next line from reading past the end.
    if (i == name.size()) return str(name);
    if (!isUpper(name[i])) return std::string();
    // For "edtAmount" the cut starts at 3. At most 999 characters are returned.
    return str(name.substr(i, 999));
}

// --- Scrambler ----------------------------------------------------------

std::string ScrambleBytes(std::string_view text, uint64_t startKey, uint64_t multiplier, uint64_t addend)
{
    std::string out(text.size(), '\0');
    uint64_t key = startKey;
    for (size_t i = 0; i < text.size(); ++i) {
        const auto b = static_cast<uint8_t>(static_cast<uint8_t>(text[i]) ^ static_cast<uint8_t>(key >> 8));
        out[i] = static_cast<char>(b);
        // The scrambled byte feeds the next key, so each output byte depends on those before it;
        // the arithmetic wraps at 64 bits. With a start key of 0x4100 the first key byte is 0x41,
        // and "a" (0x61) becomes 0x20.
        key = (b + key) * multiplier + addend;
    }
    return out;
}

std::string UnscrambleBytes(std::string_view text, uint64_t startKey, uint64_t multiplier, uint64_t addend)
{
    std::string out(text.size(), '\0');
    uint64_t key = startKey;
    for (size_t i = 0; i < text.size(); ++i) {
        const auto s = static_cast<uint8_t>(text[i]);
        out[i] = static_cast<char>(s ^ static_cast<uint8_t>(key >> 8));
        // The byte fed back is the scrambled input, not the recovered one, because that is what
        // ScrambleBytes used. Both formulas must stay identical, and decoding has to begin at the
        // first byte.
        key = (s + key) * multiplier + addend;
    }
    return out;
}

std::string ScrambleText(std::string_view text)
{
    return ScrambleBytes(text, kScrambleStartKey, kScrambleMultiplier, kScrambleAddend);
}

std::string UnscrambleText(std::string_view text)
{
    return UnscrambleBytes(text, kScrambleStartKey, kScrambleMultiplier, kScrambleAddend);
}
