/*
 * Locates report template files, reads single values out of their text, rewrites their caption
 * line and orders lists of reports. File access goes through ResolveTemplatePath, so backslashes
 * and a wrong letter case in a stored path can still reach the file. The readers load the whole
 * template with reportTemplatesReadLines, look for one line and let TemplateLineValue take the
 * value out of it; nothing is cached, so each call reads the file again. The ordering functions
 * work on "folder/caption=file" lines or numbered entries and replace the caller's list only at
 * the end. AppOptions may be null, and then built-in defaults apply.
 */
#include "QorReportTemplates.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>

#include <unistd.h>

#include "QorExceptions.h"
#include "QorMetadataServices.h"
#include "QorStrUtils.h"
#include "QorText.h"
#include "VelnorIniFiles.h"

namespace fs = std::filesystem;

namespace qor::reports {

namespace {

// Keeps the trailing slash so that a name can be appended directly. A program path without a slash
// gives an empty string, which makes the result relative to the working directory.
std::string reportTemplatesProgramFolder()
{
    const std::string path = qor::programFilePath();
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// Reads the template's lines (CR LF or LF); raises the file error when it
// cannot be opened.
std::vector<std::string> reportTemplatesReadLines(const std::string& path)
{
    const std::string resolved = ResolveTemplatePath(path);
    std::ifstream in(resolved, std::ios::binary);
    if (!in) throw qor::EInOutError("Cannot open file \"" + resolved + "\". No such file or directory");
    std::vector<std::string> lines;
    std::string line;
    while (std::getline(in, line)) {
        // getline stops at LF only, and the binary stream leaves the CR of a CR LF pair in place.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(std::move(line));
    }
    // Tells a failed read from the normal end of file. Without it WriteReportTemplateCaption could
    // save a partly read template over the whole one.
    if (in.bad()) throw qor::EInOutError("Read error on file \"" + resolved + "\"");
    return lines;
}

std::string reportTemplatesFileName(const std::string& path)
{
    const std::string slashed = SlashedPath(path);
    const auto slash = slashed.rfind('/');
    return slash == std::string::npos ? slashed : slashed.substr(slash + 1);
}

bool reportTemplatesContains(std::string_view line, std::string_view part)
{
    return line.find(part) != std::string_view::npos;
}

// Folder part of a "folder/caption" entry name: up to its last separator.
std::string reportTemplatesFolderPart(const std::string& name, bool withSeparator)
{
    const auto sep = name.find_last_of("/\\");
    if (sep == std::string::npos) return withSeparator ? std::string() : qor::Trimmed(name);
    return withSeparator ? name.substr(0, sep + 1) : qor::Trimmed(name.substr(0, sep));
}

}  // namespace

// The options entry wins over the REPORTS folder beside the program. The result has forward
// slashes and ends in one, which IsStandardReportPath relies on when it cuts the root off a path.
std::string ReportsRootFolder()
{
    std::string root = reportTemplatesProgramFolder() + "REPORTS";
    if (TVelnorIniFile* options = AppOptions()) root = options->ReadString("Paths", "Reports", root);
    root = SlashedPath(root);
    if (root.empty() || root.back() != '/') root += '/';
    return root;
}

// Changes the server on the caller's folder service when another one is named, and does not switch
// back afterwards. An empty server name keeps the current one.
std::string CustomReportsFolder(TQorDbFolderService& folders, const std::string& serverName)
{
    if (!serverName.empty() && folders.DisplayServerName() != serverName) folders.ChangeServer(serverName);
    std::string folder = SlashedPath(folders.ReportsFolderPath());
    if (!folder.empty() && folder.back() != '/') folder += '/';
    return folder + ProgramBaseName() + "/";
}

std::string SlashedPath(std::string path)
{
    std::replace(path.begin(), path.end(), '\\', '/');
    return path;
}

// Returns the path with forward slashes if it exists as given; otherwise each missing part is
// looked up in its parent folder without regard to ASCII case. If some part has no match, the
// whole slashed input comes back, so the caller's open fails with the name it asked for.
std::string ResolveTemplatePath(const std::string& path)
{
    const std::string slashed = SlashedPath(path);
    std::error_code ec;
    if (slashed.empty() || fs::exists(slashed, ec)) return slashed;
    // Walk the parts: keep what exists, look the rest up without case.
    std::string current = slashed[0] == '/' ? "/" : "";
    size_t start = slashed[0] == '/' ? 1 : 0;
    while (start <= slashed.size()) {
        size_t end = slashed.find('/', start);
        if (end == std::string::npos) end = slashed.size();
        const std::string part = slashed.substr(start, end - start);
        if (!part.empty()) {
            const std::string exact = current + part;
            if (fs::exists(exact, ec)) {
                current = exact;
            } else {
                const std::string folder = current.empty() ? "." : current;
                std::string match;
                // The error code form ends the loop when a folder is missing or unreadable, which
                // then counts as no match. If several names differ only in case, the first one the
                // directory yields is taken.
                for (fs::directory_iterator it(folder, ec), last; !ec && it != last; it.increment(ec)) {
                    const std::string name = it->path().filename().string();
                    if (qor::LowerAscii(name) == qor::LowerAscii(part)) {
                        match = name;
                        break;
                    }
                }
                if (match.empty()) return slashed;
                current += match;
            }
            if (end < slashed.size()) current += '/';
        }
        // Steps past the slash. After the last part end equals the size, so start passes it and
        // the loop ends.
        start = end + 1;
    }
    return current;
}

bool IsStandardReportPath(const std::string& path, bool ignoreCase)
{
    std::string text = SlashedPath(path);
    std::string root = ReportsRootFolder();
    if (ignoreCase) {
        text = qor::LowerAscii(text);
        root = qor::LowerAscii(root);
    }
    // Leaves the part below the root: with root "/app/REPORTS/", "/app/REPORTS/standard/x.rtm"
    // becomes "standard/x.rtm". A path already relative to the root passes the test too. The test
    // is for lower case, so a folder spelled "Standard" counts only with ignoreCase.
    text = ReplaceEvery(text, root, "");
    return text.substr(0, 8) == "standard";
}

// Takes the text after the first "=", so a value may itself contain "="; a line without one is
// used whole. 'Bob''s list' in quotes gives Bob's list.
std::string TemplateLineValue(std::string_view line)
{
    const auto eq = line.find('=');
    std::string value = qor::Trimmed(eq == std::string_view::npos ? line : line.substr(eq + 1));
    if (value.size() >= 2 && value.front() == '\'' && value.back() == '\'') {
        // A quoted value as the writer writes it: undo the doubling.
        std::string inner = value.substr(1, value.size() - 2);
        std::string out;
        bool wellFormed = true;
        for (size_t i = 0; i < inner.size(); ++i) {
            if (inner[i] == '\'') {
                if (i + 1 < inner.size() && inner[i + 1] == '\'') {
                    out += '\'';
                    ++i;
                    continue;
                }
                // A lone quote inside means the value was not written with doubling; 'a'b' then
                // falls through to the removal of all quotes and gives ab.
                wellFormed = false;
                break;
            }
            out += inner[i];
        }
        if (wellFormed) return qor::Trimmed(out);
    }
    value.erase(std::remove(value.begin(), value.end(), '\''), value.end());
    return qor::Trimmed(value);
}

// The first line containing ArchiveFileName decides, and the file name stands in when there is
// none. Trimming comes before the cut, so "Sales & Tax" cut at the ampersand gives "Sales " with
// its blank.
std::string ReportTemplateCaption(const std::string& path, bool cutAtAmpersand)
{
    std::string result = reportTemplatesFileName(path);
    for (const std::string& line : reportTemplatesReadLines(path))
        if (reportTemplatesContains(line, "ArchiveFileName")) {
            result = TemplateLineValue(line);
            break;
        }
    result = qor::Trimmed(result);
    if (cutAtAmpersand && !result.empty()) {
        const auto amp = result.find('&');
        if (amp != std::string::npos) result = result.substr(0, amp);
    }
    return result;
}

// The value comes back in upper case, because it is read from the upper-cased line. An unknown key
// and a missing caption both give an empty string.
std::string ReportTemplateSetting(const std::string& path, const std::string& key)
{
    const std::vector<std::string> lines = reportTemplatesReadLines(path);
    // The closing quote is part of the search text, so RTMDMNAME2 does not match a component named
    // RTMDMNAME21. The spacing around "=" must be exactly this.
    const std::string wanted = qor::UpperAscii("UserName = '" + key + "'");
    for (size_t i = 0; i < lines.size(); ++i) {
        if (!reportTemplatesContains(qor::UpperAscii(lines[i]), wanted)) continue;
        // Takes the first caption line below the name, so the template has to store a component's
        // caption after its user name.
        for (size_t j = i + 1; j < lines.size(); ++j) {
            const std::string upper = qor::UpperAscii(lines[j]);
            if (reportTemplatesContains(upper, "CAPTION = ")) return TemplateLineValue(upper);
        }
        return {};
    }
    return {};
}

// Matches the name anywhere in a line, without regard to case, and keeps the value's own case,
// unlike ReportTemplateSetting. Without a match the file name is returned.
std::string ReportTemplateValue(const std::string& path, const std::string& name)
{
    const std::string wanted = qor::UpperAscii(name);
    for (const std::string& line : reportTemplatesReadLines(path))
        if (reportTemplatesContains(qor::UpperAscii(line), wanted)) return TemplateLineValue(line);
    return reportTemplatesFileName(path);
}

int ReportTemplateTag(const std::string& path)
{
    for (const std::string& line : reportTemplatesReadLines(path)) {
        const auto eq = line.find('=');
        if (eq == std::string::npos) continue;
        if (qor::UpperAscii(qor::Trimmed(line.substr(0, eq))) != "TAG") continue;
        const std::string value = TemplateLineValue(line);
        // Fewer than ten digits means at most 999999999, which fits an int, so stoi cannot
        // overflow. Other values count as 0, which OrderStandardReports treats as untagged.
        return IsAllDigits(value) && !value.empty() && value.size() < 10 ? std::stoi(value) : 0;
    }
    return 0;
}

void WriteReportTemplateCaption(const std::string& path, const std::string& caption)
{
    // Resolved first so that the rename below replaces the file that exists, not a second one
    // under the caller's spelling.
    const std::string target = ResolveTemplatePath(path);
    const std::vector<std::string> lines = reportTemplatesReadLines(target);
    std::string clean;
    // The caption has to stay on one line, since the readers work line by line.
    for (char c : caption)
        if (c != '\r' && c != '\n') clean += c;
    std::string quoted = "'";
    for (char c : clean) quoted += c == '\'' ? std::string("''") : std::string(1, c);
    quoted += "'";

    const fs::path targetPath(target);
    const fs::path folder = targetPath.has_parent_path() ? targetPath.parent_path() : fs::path(".");
    // The temporary file lies in the template's own folder because a rename cannot cross file
    // systems. mkstemp needs the six X at the end and overwrites them with the name it created.
    std::string tempName = (folder / ("___" + targetPath.filename().string() + ".XXXXXX")).string();
    const int fd = mkstemp(tempName.data());
    if (fd < 0) throw qor::EInOutError("Cannot create file \"" + tempName + "\"");
    ::close(fd);
    try {
        {
            std::ofstream out(tempName, std::ios::binary | std::ios::trunc);
            for (size_t i = 0; i < lines.size(); ++i) {
                // The new caption goes in before the second line, and the old one is dropped
                // wherever it stands. Inserting before the skip test keeps this right when the
                // second line is the old caption itself.
                if (i == 1) out << "  ArchiveFileName = " << quoted << "\r\n";
                if (reportTemplatesContains(lines[i], "ArchiveFileName")) continue;
                out << lines[i] << "\r\n";
            }
            out.flush();
            // Checked before the rename, so a full disk leaves the old template untouched. The
            // enclosing block closes the stream first.
            if (!out) throw qor::EInOutError("Cannot write file \"" + tempName + "\"");
        }
        std::error_code ec;
        // mkstemp creates the file for its owner only; without this, other users could lose access
        // to the template.
        fs::permissions(tempName, fs::status(targetPath).permissions(), ec);
        fs::rename(tempName, targetPath);
    } catch (...) {
        std::error_code ec;
        fs::remove(tempName, ec);
        throw;
    }
}

void ExtraDataModuleNames(const std::string& path, qor::StringList& keys, std::string& options)
{
    options.clear();
    // Starts at the second key, so the first never reaches options. This must run before the loop
    // below, which reuses the caller's list as working space and leaves it changed.
    for (int i = 1; i < keys.count(); ++i) AppendSeparated(options, qor::UpperAscii(keys[i]), "&");
    for (const char* setting : {"RTMDMNAME2", "RTMDMNAME3", "RTMDMNAME4"}) {
        const std::string value = ReportTemplateSetting(path, setting);
        keys.clear();
        SplitUrlQuery(value, keys);
        for (int i = 0; i < keys.count(); ++i) AppendSeparated(options, qor::UpperAscii(keys[i]), "&");
    }
}

// Only raises first letters and lowers nothing: "aged AR" becomes "Aged AR". A blank is the only
// word break.
std::string ProperCaseWords(std::string_view text)
{
    std::string out(text);
    for (size_t i = 0; i < out.size(); ++i)
        if (i == 0 || out[i - 1] == ' ') out[i] = qor::UpperAscii(std::string(1, out[i]))[0];
    return out;
}

std::string FolderDisplayName(const std::string& path, const std::string& separators, const std::string& section)
{
    qor::StringList parts;
    SplitList(path, separators, parts);
    std::string result;
    for (int i = 0; i < parts.count(); ++i) {
        const std::string proper = ProperCaseWords(parts[i]);
        TVelnorIniFile* options = AppOptions();
        // The properly cased part is both the key and the default, so a folder without an entry in
        // the section shows under its own name.
        const std::string shown = options ? options->ReadString(section, proper, proper) : proper;
        if (i) result += separators;
        result += shown;
    }
    return result;
}

// Returns false and leaves the lines alone when the section gives no order. Otherwise only lines
// whose folder is listed in the section are kept, in their former order within a folder.
bool OrderReportFolders(qor::StringList& lines, const std::string& section)
{
    qor::StringList order;
    if (TVelnorIniFile* options = AppOptions()) options->ReadSectionValues(section, order);
    if (order.empty()) return false;
    // Sorts the "key=value" lines as text, so the keys set the folder order and a key 10 comes
    // before a key 2.
    order.sort();
    qor::StringList ordered;
    for (int i = 0; i < order.count(); ++i) {
        const std::string folder = qor::Trimmed(order.valueFromIndex(i));
        for (int j = 0; j < lines.count(); ++j)
            if (reportTemplatesFolderPart(lines.nameAt(j), false) == folder) ordered.add(lines[j], lines.objectAt(j));
    }
    lines = ordered;
    return true;
}

// Folders stay in order of first appearance; within each, tagged reports come first by key, then
// untagged ones by their text. Entries whose file is not found are dropped. An unreadable template
// raises before the caller's list is replaced.
void OrderStandardReports(qor::StringList& lines, TagKeying keying)
{
    std::vector<std::string> folders;
    for (int i = 0; i < lines.count(); ++i) {
        const std::string folder = reportTemplatesFolderPart(lines.nameAt(i), true);
        if (std::find(folders.begin(), folders.end(), folder) == folders.end()) folders.push_back(folder);
    }
    qor::StringList result;
    for (const std::string& folder : folders) {
        std::vector<std::pair<std::string, int>> tagged;  // key, line index
        std::vector<int> untagged;
        for (int i = 0; i < lines.count(); ++i) {
            if (reportTemplatesFolderPart(lines.nameAt(i), true) != folder) continue;
            const std::string file = ResolveTemplatePath(lines.valueFromIndex(i));
            std::error_code ec;
            if (!fs::is_regular_file(file, ec)) continue;
            const int tag = ReportTemplateTag(file);
            if (tag >= 1) {
                const std::string key =
                    keying == TagKeying::TwoDigits ? ZeroPadCode(std::to_string(tag), 2) : std::to_string(tag);
                tagged.emplace_back(key, i);
            } else {
                untagged.push_back(i);
            }
        }
        // Keys compare as text, so with unpadded keys tag 10 sorts before tag 2. Equal tags keep
        // their list order.
        std::stable_sort(tagged.begin(), tagged.end(), [](const auto& a, const auto& b) {
            return qor::LowerAscii(a.first) < qor::LowerAscii(b.first);
        });
        std::stable_sort(untagged.begin(), untagged.end(),
                         [&](int a, int b) { return qor::LowerAscii(lines[a]) < qor::LowerAscii(lines[b]); });
        for (const auto& entry : tagged) result.add(lines[entry.second], lines.objectAt(entry.second));
        for (int i : untagged) result.add(lines[i], lines.objectAt(i));
    }
    lines = result;
}

// Orders names such as Reports2 and Reports10 by number, so 2 comes before 10, and puts other
// names after them in their former order.
void OrderReportListLines(qor::StringList& lines)
{
    constexpr size_t prefix = 7;  // "Reports"
    const auto position = [&](int i) -> int64_t {
        const std::string name = lines.nameAt(i);
        // Allows one to nine digits after the prefix, which bounds the number built below.
        if (name.size() <= prefix || name.size() > prefix + 9 || !qor::sameText(name.substr(0, prefix), "Reports"))
            return -1;
        int64_t n = 0;
        for (size_t c = prefix; c < name.size(); ++c) {
            if (name[c] < '0' || name[c] > '9') return -1;
            n = n * 10 + (name[c] - '0');
        }
        return n;
    };
    std::vector<std::pair<int64_t, int>> keyed;  // position (or none), line index
    for (int i = 0; i < lines.count(); ++i) keyed.emplace_back(position(i), i);
    // Two entries without a number compare as equal, which the sort needs for a consistent order
    // and which lets its stability keep them in place.
    std::stable_sort(keyed.begin(), keyed.end(), [](const auto& a, const auto& b) {
        if ((a.first < 0) != (b.first < 0)) return b.first < 0;
        return a.first >= 0 && a.first < b.first;
    });
    qor::StringList ordered;
    for (const auto& [n, i] : keyed) ordered.add(lines[i], lines.objectAt(i));
    lines = ordered;
}

}  // namespace qor::reports
