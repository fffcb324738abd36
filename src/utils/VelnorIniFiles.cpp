/*
 * Keeps settings in INI files and brings them up to date with numbered script statements. An edit
 * to a TVelnorIniFile passes through change(), which loads the document, applies the edit and
 * hands it to save(); while a staged copy exists, reads and edits stay in memory instead. Opening
 * an option file stores it in globals() and then runs its schema script: ApplyIniSchemaScript
 * stages the file, ScriptRun executes the statements above the stored counter, and the result is
 * committed or dropped as a whole. The application file is opened first because import statements
 * depend on the folder it records.
 */
#include "VelnorIniFiles.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QStandardPaths>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "QorBuildInfo.h"
#include "QorDebug.h"
#include "QorDialogs.h"
#include "QorFileUtils.h"
#include "QorStrUtils.h"
#include "QorText.h"

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kCounterSection = "INI Schema Manager";
constexpr std::string_view kCounterKey = "HighestStatementNumber";
// The profile functions read a value into a buffer of 2048 characters.
constexpr size_t kMaxValueLength = 2047;

// Cuts what a read returns, so a stored value of 3000 characters comes back as its first 2047. The
// text in the file stays as long as it was unless a caller writes the shortened value back.
std::string capped(std::string value)
{
    if (value.size() > kMaxValueLength) value.resize(kMaxValueLength);
    return value;
}

bool readWholeFile(const std::string& fileName, std::string& bytes)
{
    std::error_code ec;
    // Follows symbolic links and turns down folders and devices before a stream is opened on them.
    // On each failure path bytes keeps its former content.
    if (!fs::is_regular_file(fileName, ec)) return false;
    std::ifstream in(fileName, std::ios::binary);
    if (!in) return false;
    std::ostringstream buffer;
    buffer << in.rdbuf();
    // The test is on the input stream, not on buffer: inserting an empty file sets the fail state
    // of buffer, yet an empty file counts as read and gives empty bytes.
    if (in.bad()) return false;
    bytes = buffer.str();
    return true;
}

std::string withTrailingSlash(std::string path)
{
    // An empty path turns into "/", the root, so UserVelnorFolder and CommonVelnorAppFolder deal
    // with an empty folder before they call this.
    if (path.empty() || path.back() != '/') path += '/';
    return path;
}

// The file name with its extension (after the last "." of the name part)
// replaced, or the extension appended when there is none.
std::string changeFileExt(const std::string& fileName, std::string_view extension)
{
    const auto slash = fileName.rfind('/');
    const auto dot = fileName.rfind('.');
    // A dot before the last slash belongs to a folder. In "/a.b/cr" the dot is at 2 and the slash
    // at 4, so ".INI" is appended and gives "/a.b/cr.INI".
    if (dot != std::string::npos && (slash == std::string::npos || dot > slash))
        return fileName.substr(0, dot) + std::string(extension);
    return fileName + std::string(extension);
}

std::string withoutExtension(const std::string& fileName)
{
    return changeFileExt(fileName, "");
}

std::string programFileNameOnly()
{
    const std::string path = qor::programFilePath();
    const auto slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string programFolder()
{
    return FileFolder(qor::programFilePath());
}

std::string replaceChar(std::string s, char from, char to)
{
    for (char& c : s)
        if (c == from) c = to;
    return s;
}

// ---------------------------------------------------------------- globals

struct OptionFiles {
    // Owned here, while AppOptions, MachineOptions and UserOptions hand out plain pointers. Such a
    // pointer dangles after the matching Close call or the next Open call, so it should be fetched
    // anew rather than kept.
    std::unique_ptr<TVelnorIniFile> app, machine, user;
    std::string appFolder;
    // Both caches stay unset until the first question or an explicit set call. A set call made
    // first therefore keeps /proc from being read.
    std::optional<std::string> programPath;
    std::optional<std::vector<std::string>> arguments;
};

OptionFiles& globals()
{
    // Built at the first call, so code that runs during static initialisation elsewhere can
    // already use it.
    static OptionFiles g;
    return g;
}

// An option file that cannot be opened is reported and start-up goes on.
void showStartupError(const std::string& message)
{
    ShowMsgDialog(message, TMsgDlgType::mtError, {TMsgDlgBtn::mbOK});
}

}  // namespace

// ====================================================== TVelnorIniFile

TVelnorIniFile::TVelnorIniFile(std::string fileName, std::string schemaName)
    : TCustomIniFile(std::move(fileName)), SchemaName(std::move(schemaName))
{
    // The parameter has been moved into the base class by now, so the name has to come from
    // FileName().
    const std::string folder = FileFolder(FileName());
    if (!folder.empty()) {
        std::error_code ec;
        fs::create_directories(folder, ec);  // a failure shows at the first write
    }
}

// Gives a copy of the staged document, or a fresh parse of the file. A file that does not exist
// gives an empty document, which is how a first write creates it.
qor::IniDocument TVelnorIniFile::load() const
{
    if (staged_) return *staged_;
    std::string bytes;
    if (!readWholeFile(FileName(), bytes)) return {};
    return qor::IniDocument(bytes);
}

// Spares the copy that load() would make of a staged document. The result refers either to staged_
// or to scratch, so scratch must live as long as the reference is used.
const qor::IniDocument& TVelnorIniFile::current(qor::IniDocument& scratch) const
{
    if (staged_) return *staged_;
    scratch = load();
    return scratch;
}

// Writes the whole text to a new file beside the old one and puts it in its
// place, so that a failed write never leaves half a file. A file the user
// may not write stays as it is, as the profile functions would leave it.
void TVelnorIniFile::save(const qor::IniDocument& doc) const
{
    const std::string& name = FileName();
    const auto fail = [&]() { throw qor::EIniFileException("Unable to write to " + name); };
    std::error_code ec;
    fs::path target(name);
    if (name.empty()) fail();
    // The link is resolved first because the rename further down would otherwise replace the link
    // itself with a plain file. A link whose target does not exist ends in the write error.
    if (fs::is_symlink(target, ec)) {
        target = fs::canonical(target, ec);
        if (ec) fail();
    }
    const bool exists = fs::exists(target, ec);
    struct stat st {};
    if (exists) {
        // A rename needs write permission on the folder, not on the file, so without the access
        // check a read-only file would be replaced all the same. The stat result supplies the mode
        // and owner for the new file.
        if (!fs::is_regular_file(target, ec) || ::access(target.c_str(), W_OK) != 0 || ::stat(target.c_str(), &st) != 0)
            fail();
    }
    const std::string bytes = doc.text();
    const auto writeAll = [&](int fd) {
        size_t done = 0;
        while (done < bytes.size()) {
            // write may take fewer bytes than asked for, so the loop goes on from done. A call
            // interrupted by a signal (EINTR) is repeated and does not count as an error.
            const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
            if (n < 0) {
                if (errno == EINTR) continue;
                return false;
            }
            done += static_cast<size_t>(n);
        }
        return true;
    };

    // The temporary file must be in the folder of the target, since rename cannot cross file
    // systems and replaces the old file in one step only within one. For "cr.INI" the name begins
    // with ".cr.INI." and mkstemp fills in the last six characters.
    std::string temp = target.parent_path().string();
    temp += (temp.empty() ? "" : "/");
    temp += "." + target.filename().string() + ".XXXXXX";
    const int fd = ::mkstemp(temp.data());
    if (fd >= 0) {
        bool ok = writeAll(fd);
        // mkstemp creates the file with access for its owner alone, so the old mode, or 0644 for a
        // new file, is set explicitly. The call stands before "&& ok" so that it runs even after a
        // failed write; the close below follows the same pattern and so releases the descriptor
        // either way.
        ok = ::fchmod(fd, exists ? (st.st_mode & 07777) : 0644) == 0 && ok;
        // Changing the owner usually needs privileges that the program lacks, so a refusal does
        // not fail the save.
        if (exists) [[maybe_unused]]
            int ignored = ::fchown(fd, st.st_uid, st.st_gid);
        // close can report a write error that was delayed until then, so its result decides
        // whether the rename may happen.
        ok = ::close(fd) == 0 && ok;
        if (ok && ::rename(temp.c_str(), target.c_str()) == 0) return;
        ::unlink(temp.c_str());
        if (!exists) fail();
    } else if (!exists) {
        // No new file can be made in the folder: try the name itself.
        const int direct = ::open(target.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (direct < 0) fail();
        const bool ok = writeAll(direct);
        if (::close(direct) != 0 || !ok) fail();
        return;
    }
    // The folder takes no new file but the file itself is writable.
    const int direct = ::open(target.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    if (direct < 0) fail();
    const bool ok = writeAll(direct);
    if (::close(direct) != 0 || !ok) fail();
}

// The callback edits the document in place and returns whether it is to be saved. WriteString
// returns true each time, so it rewrites the file even for an equal value; the erase and delete
// calls pass on what the document reports.
template <class Change>
void TVelnorIniFile::change(Change&& apply)
{
    if (staged_) {
        // The result is not needed here, because CommitStaging finds out by comparing texts
        // whether there is something to write.
        apply(*staged_);
        return;
    }
    qor::IniDocument doc = load();
    if (apply(doc)) save(doc);
}

std::string TVelnorIniFile::ReadString(std::string_view section, std::string_view ident,
                                       std::string_view defaultValue) const
{
    qor::IniDocument scratch;
    const auto value = current(scratch).value(section, ident);
    // The default stands in when the document reports no value, and it is passed back without
    // being shortened.
    return value ? capped(*value) : std::string(defaultValue);
}

void TVelnorIniFile::WriteString(std::string_view section, std::string_view ident, std::string_view value)
{
    change([&](qor::IniDocument& doc) {
        doc.setValue(section, ident, value);
        return true;
    });
}

void TVelnorIniFile::ReadSection(std::string_view section, qor::StringList& idents) const
{
    idents.clear();
    qor::IniDocument scratch;
    for (const std::string& key : current(scratch).keys(section)) idents.add(key);
}

void TVelnorIniFile::ReadSections(qor::StringList& sections) const
{
    sections.clear();
    qor::IniDocument scratch;
    for (const std::string& s : current(scratch).sections()) sections.add(s);
}

void TVelnorIniFile::ReadSectionValues(std::string_view section, qor::StringList& values) const
{
    values.clear();
    qor::IniDocument scratch;
    const qor::IniDocument& doc = current(scratch);
    for (const std::string& key : doc.keys(section))
        values.add(key + "=" + capped(doc.value(section, key).value_or(std::string())));
}

void TVelnorIniFile::EraseSection(std::string_view section)
{
    change([&](qor::IniDocument& doc) { return doc.eraseSection(section); });
}

void TVelnorIniFile::DeleteKey(std::string_view section, std::string_view ident)
{
    change([&](qor::IniDocument& doc) { return doc.deleteKey(section, ident); });
}

void TVelnorIniFile::DropEmptySection(std::string_view section)
{
    qor::StringList idents;
    ReadSection(section, idents);
    if (idents.count() == 0) EraseSection(section);
}

void TVelnorIniFile::RunIniSchemaScript()
{
    ApplyIniSchemaScript(*this, SchemaName);
}

void TVelnorIniFile::ReadValueList(std::string_view section, std::string_view ident, qor::StringList& list) const
{
    list.clear();
    SplitList(ReadString(section, ident, ""), "&", list);
}

// The items "a" and "b c" become "a&b c", and an empty list is stored as an empty value. An item
// must not contain "&" itself, since ReadValueList would split it in two.
void TVelnorIniFile::WriteValueList(std::string_view section, std::string_view ident, const qor::StringList& list)
{
    std::string value;
    for (int i = 0; i < list.count(); ++i) {
        if (i > 0) value += '&';
        value += list[i];
    }
    WriteString(section, ident, value);
}

void TVelnorIniFile::BeginStaging()
{
    // An earlier staged copy is dropped first; otherwise load() would return that copy instead of
    // the content on disk.
    staged_.reset();
    std::error_code ec;
    stagedFileExisted_ = fs::exists(FileName(), ec);
    staged_ = load();
    // The comparison text is what the parsed document gives back, not the raw bytes, so a
    // difference in layout between the two does not count as a change.
    stagedOriginal_ = staged_->text();
}

void TVelnorIniFile::CommitStaging()
{
    if (!staged_) return;
    // The copy is taken out and staging ended before the save. If save throws, the object is
    // already back to working on the file and the staged edits are gone.
    qor::IniDocument doc = std::move(*staged_);
    staged_.reset();
    // For a file that did not exist, the question is whether there is content at all, so staging
    // without edits does not create an empty file.
    const bool changed = stagedFileExisted_ ? doc.text() != stagedOriginal_ : !doc.empty();
    if (changed) save(doc);
}

void TVelnorIniFile::CancelStaging()
{
    staged_.reset();
}

// ====================================================== helpers

void WriteWholeSection(TCustomIniFile& file, std::string_view section, const qor::StringList& lines)
{
    // Erasing first removes keys that lines does not name. On an unstaged TVelnorIniFile each of
    // these calls loads and may rewrite the whole file, whereas the imports below run on a staged
    // one.
    file.EraseSection(section);
    for (int i = 0; i < lines.count(); ++i) {
        const std::string name = lines.nameAt(i);
        if (name.empty()) continue;
        file.WriteString(section, name, lines.value(name));
    }
}

// ====================================================== schema scripts

namespace {

// An option file of another program revision, read as it is on disk.
class IniSource {
public:
    explicit IniSource(const std::string& fileName)
    {
        std::string bytes;
        if (readWholeFile(fileName, bytes)) doc_.parse(bytes);
    }
    std::vector<std::string> sections() const { return doc_.sections(); }
    // A section without keys counts as absent, so importing it does not wipe the section of that
    // name in the target.
    bool hasSection(std::string_view section) const { return !doc_.keys(section).empty(); }
    std::string value(std::string_view section, std::string_view key) const
    {
        return capped(doc_.value(section, key).value_or(std::string()));
    }
    qor::StringList sectionValues(std::string_view section) const
    {
        qor::StringList lines;
        for (const std::string& key : doc_.keys(section)) lines.add(key + "=" + value(section, key));
        return lines;
    }

private:
    qor::IniDocument doc_;
};

struct SectionIdent {
    std::string section;
    std::string ident;  // empty: the argument names a whole section
};

// Splits at the first dot, so "Window.Left.X" gives section "Window" and ident "Left.X". A section
// name containing a dot cannot be addressed this way.
SectionIdent splitAtDot(const std::string& argument)
{
    const auto dot = argument.find('.');
    if (dot == std::string::npos) return {argument, {}};
    return {argument.substr(0, dot), argument.substr(dot + 1)};
}

// Carries out one script on one target. It calls the target through the TCustomIniFile interface
// and does no staging itself, so undoing a failed run is left to ApplyIniSchemaScript.
class ScriptRun {
public:
    ScriptRun(TCustomIniFile& target, std::string scriptName) : target_(target), scriptName_(std::move(scriptName)) {}

    void run(std::string_view text)
    {
        // The default of -1 tells a missing counter from a stored 0. Both lead to a run from the
        // first statement, but the missing one is written out.
        if (target_.ReadInteger(kCounterSection, kCounterKey, -1) < 0)
            target_.WriteInteger(kCounterSection, kCounterKey, 0);
        // Statements are numbered by position, so new ones belong at the end of a script. With a
        // counter of 5, a statement inserted in third place would be skipped, and the old fifth,
        // now the sixth, would run a second time.
        int statement = 1;
        int lineNumber = 0;
        size_t pos = 0;
        while (pos < text.size()) {
            size_t end = pos;
            while (end < text.size() && text[end] != '\r' && text[end] != '\n') ++end;
            const std::string_view line = text.substr(pos, end - pos);
            // CR, LF and the pair CR LF each end one line. Taking the pair together keeps
            // lineNumber right for the error messages.
            if (end < text.size() && text[end] == '\r') ++end;
            if (end < text.size() && text[end] == '\n') ++end;
            pos = end;

            const int counter = target_.ReadInteger(kCounterSection, kCounterKey, 0);
            ++lineNumber;
            qor::StringList words;
            SplitList(line, " ", words);
            // Blank lines and remarks advance lineNumber but not statement, so they can be added
            // to a script without shifting what has been counted.
            if (words.empty() || LowerText(words[0]) == "rem") continue;
            if (counter < statement) {
                execute(words, lineNumber);
                // Counted only after execute has returned. A statement that quietly does nothing,
                // such as an import whose source file is missing, is counted too and is not tried
                // again later.
                target_.WriteInteger(kCounterSection, kCounterKey, statement);
            }
            ++statement;
        }
    }

private:
    void execute(const qor::StringList& rawWords, int lineNumber)
    {
        std::vector<std::string> words;
        // A line is split at spaces, so a script writes "_" for a space inside a name:
        // "Main_Window.Left" addresses the key "Left" in the section "Main Window".
        for (int i = 0; i < rawWords.count(); ++i) words.push_back(replaceChar(rawWords[i], '_', ' '));
        // Reports a missing argument with script name and line number; the exception ends the run.
        const auto arg = [&](size_t i) -> const std::string& {
            if (i >= words.size())
                throw qor::EListError("List index out of bounds (" + std::to_string(i) + ") in " + scriptName_ +
                                      " on line " + std::to_string(lineNumber));
            return words[i];
        };
        const std::string verb = LowerText(words[0]);
        if (verb == "assign") {
            const SectionIdent to = splitAtDot(arg(1));
            if (to.ident.empty()) return;
            std::string value;
            // Joins the remaining words with single spaces, so "assign Font.Name DejaVu Sans"
            // stores "DejaVu Sans". With no words left the value is empty.
            for (size_t i = 2; i < words.size(); ++i) value += (i > 2 ? " " : "") + words[i];
            target_.WriteString(to.section, to.ident, value);
        } else if (verb == "del") {
            remove(splitAtDot(arg(1)));
        } else if (verb == "copy") {
            copy(splitAtDot(arg(1)), splitAtDot(arg(2)));
        } else if (verb == "move") {
            const SectionIdent from = splitAtDot(arg(1));
            const SectionIdent to = splitAtDot(arg(2));
            copy(from, to);
            // Moving a key or section onto itself must not delete it.
            const std::string& toIdent = to.ident.empty() ? from.ident : to.ident;
            const bool same =
                qor::sameText(from.section, to.section) && (from.ident.empty() || qor::sameText(from.ident, toIdent));
            if (!same) remove(from);
        } else if (verb == "import") {
            import(replaceChar(arg(1), ' ', '_'));
        } else if (verb == "impall") {
            // Puts back the underscores that execute turned into spaces, because revisions such as
            // "5_2_0" contain them and become part of the source file name.
            importAll(replaceChar(arg(1), ' ', '_'));
        } else {
            throw qor::Exception("Unknown verb (" + rawWords[0] + ") in " + withoutExtension(target_.FileName()) +
                                 " on line " + std::to_string(lineNumber));
        }
    }

    void remove(const SectionIdent& what)
    {
        if (what.ident.empty())
            target_.EraseSection(what.section);
        else
            target_.DeleteKey(what.section, what.ident);
    }

    // Copying a section merges it: keys that the target section already has and the source lacks
    // stay. "copy A.x B" writes key x into section B, and a missing source key is written as an
    // empty value.
    void copy(const SectionIdent& from, const SectionIdent& to)
    {
        if (!from.ident.empty()) {
            const std::string value = target_.ReadString(from.section, from.ident, "");
            target_.WriteString(to.section, to.ident.empty() ? from.ident : to.ident, value);
            return;
        }
        qor::StringList lines;
        target_.ReadSectionValues(from.section, lines);
        for (int i = 0; i < lines.count(); ++i)
            target_.WriteString(to.section, lines.nameAt(i), lines.valueFromIndex(i));
    }

    // The option file of another program revision that import reads.
    std::string sourceFile(const std::string& program, const std::string& revision) const
    {
        // The place of the target decides the layout. Beside the application file, program "cr"
        // and revision "5_2_0" give "cr5_2_0.ini" in that folder; for another target they give
        // "cr/5_2_0/cr.ini" below the user's folder.
        const std::string& appFolder = AppOptionsFolder();
        if (!appFolder.empty() &&
            qor::sameText(withTrailingSlash(FileFolder(target_.FileName())), withTrailingSlash(appFolder)))
            return appFolder + program + revision + ".ini";
        return UserVelnorFolder() + program + "/" + revision + "/" + program + ".ini";
    }

    static std::string withoutHashes(const std::string& s)
    {
        std::string out;
        for (char c : s)
            if (c != '#') out += c;
        return out;
    }

    // The argument reads program.revision.section, with an optional fourth part for a key. Another
    // number of parts, or a source file that does not exist, leaves the target unchanged.
    void import(const std::string& argument)
    {
        qor::StringList parts;
        SplitList(argument, ".", parts);
        if (parts.count() != 3 && parts.count() != 4) return;
        const std::string file = sourceFile(parts[0], parts[1]);
        std::error_code ec;
        if (!fs::exists(file, ec)) return;
        const IniSource source(file);
        const std::string& sectionPart = parts[2];
        if (parts.count() == 3) {
            // A "#" anywhere turns the rest into a case-sensitive substring to look for, so "#Win"
            // and "Win#" both match "MainWindow". Matching sections are merged into the target,
            // unlike the plain form below, which replaces the section.
            if (sectionPart.find('#') != std::string::npos) {
                const std::string pattern = withoutHashes(sectionPart);
                for (const std::string& section : source.sections()) {
                    if (section.find(pattern) == std::string::npos) continue;
                    const qor::StringList lines = source.sectionValues(section);
                    for (int i = 0; i < lines.count(); ++i)
                        target_.WriteString(section, lines.nameAt(i), lines.valueFromIndex(i));
                }
                return;
            }
            // The name is tried with spaces first and then as written, for sections that really
            // contain underscores. If the source has neither, the target section is kept.
            const std::string section = replaceChar(sectionPart, '_', ' ');
            if (source.hasSection(section))
                WriteWholeSection(target_, section, source.sectionValues(section));
            else if (source.hasSection(sectionPart))
                WriteWholeSection(target_, sectionPart, source.sectionValues(sectionPart));
            return;
        }
        const std::string section = replaceChar(sectionPart, '_', ' ');
        const std::string& keyPart = parts[3];
        if (keyPart.find('#') != std::string::npos) {
            const std::string pattern = withoutHashes(keyPart);
            const qor::StringList lines = source.sectionValues(section);
            for (int i = 0; i < lines.count(); ++i)
                if (lines[i].find(pattern) != std::string::npos)
                    target_.WriteString(section, lines.nameAt(i), lines.valueFromIndex(i));
            return;
        }
        target_.WriteString(section, keyPart, source.value(section, keyPart));
    }

    // Replaces each target section that it finds in the source and leaves sections known only to
    // the target alone.
    void importAll(const std::string& argument)
    {
        qor::StringList parts;
        SplitList(argument, ".", parts);
        if (parts.count() < 2) return;
        const std::string file = sourceFile(parts[0], parts[1]);
        std::error_code ec;
        if (!fs::exists(file, ec)) return;
        const IniSource source(file);
        for (const std::string& name : source.sections()) {
            const std::string section = replaceChar(name, '_', ' ');
            // The counter records the progress of the target's own script, so the one in the
            // source has no meaning here.
            if (LowerText(qor::Trimmed(section)) == "ini schema manager") continue;
            if (source.hasSection(section)) WriteWholeSection(target_, section, source.sectionValues(section));
        }
    }

    TCustomIniFile& target_;
    std::string scriptName_;
};

}  // namespace

void ApplyIniSchemaScript(TVelnorIniFile& file, std::string_view schemaName)
{
    const std::string script = programFolder() + std::string(schemaName) + ".ism";
    std::error_code ec;
    if (!fs::exists(script, ec)) return;
    std::string text;
    if (!readWholeFile(script, text)) throw qor::EInOutError("Unable to read " + script);
    // Has to come before the run: it lets later statements see the edits of earlier ones without
    // the file being touched.
    file.BeginStaging();
    try {
        ScriptRun(file, script).run(text);
        file.CommitStaging();
    } catch (...) {
        // If CommitStaging itself failed, it has already emptied the staged copy and this call
        // finds nothing to drop.
        file.CancelStaging();
        throw;
    }
}

// ====================================================== the option files

TVelnorIniFile* AppOptions()
{
    return globals().app.get();
}
TVelnorIniFile* MachineOptions()
{
    return globals().machine.get();
}
TVelnorIniFile* UserOptions()
{
    return globals().user.get();
}
const std::string& AppOptionsFolder()
{
    return globals().appFolder;
}

void OpenAppOptions(const std::string& fileName)
{
    globals().app.reset();
    globals().app = std::make_unique<TVelnorIniFile>(fileName, "App");
    // Must be set before the script runs, because sourceFile compares the target's folder with it.
    globals().appFolder = FileFolder(fileName);
    // The object is already stored at this point, so if the script throws, AppOptions() still
    // returns a usable file with its former content. The machine and user files work the same way.
    globals().app->RunIniSchemaScript();
}

void OpenMachineOptions(const std::string& fileName)
{
    globals().machine.reset();
    globals().machine = std::make_unique<TVelnorIniFile>(fileName, "Mac");
    globals().machine->RunIniSchemaScript();
}

void OpenUserOptions(const std::string& fileName)
{
    globals().user.reset();
    globals().user = std::make_unique<TVelnorIniFile>(fileName, "Usr");
    globals().user->RunIniSchemaScript();
}

void CloseAppOptions()
{
    globals().app.reset();
}
void CloseMachineOptions()
{
    globals().machine.reset();
}
void CloseUserOptions()
{
    globals().user.reset();
}

std::string DefaultAppOptionsFile()
{
    return CommonVelnorAppFolder() + changeFileExt(programFileNameOnly(), ".INI");
}

std::string DefaultMachineOptionsFile()
{
    return WindowsFolder() + changeFileExt(programFileNameOnly(), ".INI");
}

std::string DefaultUserOptionsFile()
{
    return UserVelnorFolder() + changeFileExt(programFileNameOnly(), ".INI");
}

std::string ProgramBaseName()
{
    return withoutExtension(programFileNameOnly());
}

std::string UserVelnorFolder()
{
    // The user's application data folder; the home folder when there is
    // none, as the Windows original fell back to the documents folder.
    std::string base = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation).toStdString();
    if (base.empty()) base = QStandardPaths::writableLocation(QStandardPaths::HomeLocation).toStdString();
    if (base.empty()) base = "/tmp";
    return withTrailingSlash(base) + "Velnor/";
}

std::string UserRevisionFolder()
{
    // The layout matches the path that sourceFile builds for user files, so the two have to change
    // together.
    return UserVelnorFolder() + ProgramBaseName() + "/" + qor::programRevision() + "/";
}

std::string UserRevisionFile(std::string_view name)
{
    return UserRevisionFolder() + std::string(name);
}

std::string CommonVelnorAppFolder()
{
    bool inProgramFolder = false;
    for (const std::string& argument : qor::programArguments())
        inProgramFolder = inProgramFolder || qor::UpperAscii(argument) == "-INIINPROGRAMDIR";
    // The system-wide configuration folders follow the user's own one.
    const QStringList folders = QStandardPaths::standardLocations(QStandardPaths::GenericConfigLocation);
    // Entry 0 is the user's own folder, so entry 1 is the first system-wide one. With fewer than
    // two entries the text is empty and the program folder is used.
    const std::string common = folders.size() > 1 ? qor::Trimmed(folders[1].toStdString()) : std::string();
    if (inProgramFolder || common.empty()) return programFolder();
    return withTrailingSlash(common) + "velnor/" + ProgramBaseName() + "/" + qor::programRevision() + "/";
}

void InitializeOptionFiles()
{
    SetLogFileName(changeFileExt(DefaultUserOptionsFile(), ".log"));
    // Takes the function that works out the name rather than the name, so that an exception thrown
    // while finding the folder is caught and shown as well.
    const auto attempt = [](void (*open)(const std::string&), std::string (*name)()) {
        try {
            open(name());
        } catch (const std::exception& e) {
            showStartupError(e.what());
        }
    };
    // The application file goes first, since the scripts of the other two look at the folder it
    // sets.
    attempt(OpenAppOptions, DefaultAppOptionsFile);
    attempt(OpenMachineOptions, DefaultMachineOptionsFile);
    attempt(OpenUserOptions, DefaultUserOptionsFile);
}

void FinalizeOptionFiles()
{
    CloseUserOptions();
    CloseMachineOptions();
    CloseAppOptions();
    // CloseAppOptions leaves this text in place, so it is cleared separately.
    globals().appFolder.clear();
}

namespace qor {

std::string programFilePath()
{
    auto& g = globals();
    if (!g.programPath) {
        std::error_code ec;
        // The link names the running executable however it was started. A failure is stored as an
        // empty path and not tried again.
        const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
        g.programPath = ec ? std::string() : exe.string();
    }
    return *g.programPath;
}

void setProgramFilePath(std::string path)
{
    globals().programPath = std::move(path);
}

std::vector<std::string> programArguments()
{
    auto& g = globals();
    if (!g.arguments) {
        std::vector<std::string> args;
        // The kernel ends each argument with a zero byte, so splitting there keeps spaces within
        // an argument. The first entry is the program name as it was called.
        std::ifstream in("/proc/self/cmdline", std::ios::binary);
        std::string arg;
        while (std::getline(in, arg, '\0')) args.push_back(arg);
        g.arguments = std::move(args);
    }
    return *g.arguments;
}

void setProgramArguments(std::vector<std::string> arguments)
{
    globals().arguments = std::move(arguments);
}

std::string programRevision()
{
    // Dots would not do as separators, because import splits its argument at ".".
    return std::to_string(QOR_VERSION_MAJOR) + "_" + std::to_string(QOR_VERSION_MINOR) + "_" +
           std::to_string(QOR_VERSION_RELEASE);
}

}  // namespace qor
