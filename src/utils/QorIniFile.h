#pragma once
// INI files: the abstract option-file interface every INI class answers
// (sections of key=value lines, names compared without case), and the text
// form of a Windows INI file that the file-backed classes read and write.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "QorExceptions.h"
#include "StringList.h"

namespace qor {

// Raised when an INI file cannot be written ("Unable to write to %s").
QOR_DECLARE_EXCEPTION(EIniFileException, Exception);

// The lines of a Windows INI file, kept as they were read so that comments,
// blank lines and the order of keys survive a rewrite. Reading follows the
// operating system's profile functions: blanks around names and values are
// ignored, the first section and the first key of a name win, and names are
// compared without case. Text is 8-bit (Windows-1252); lines end in CR LF,
// LF or CR when read and in CR LF when written.
class IniDocument {
public:
    IniDocument() = default;
    explicit IniDocument(std::string_view text) { parse(text); }

    void parse(std::string_view text);
    std::string text() const;
    bool empty() const { return lines_.empty(); }

    std::optional<std::string> value(std::string_view section, std::string_view key) const;
    // Names of the keys of the first section of that name, in file order.
    std::vector<std::string> keys(std::string_view section) const;
    // Section names in file order, each once.
    std::vector<std::string> sections() const;

    void setValue(std::string_view section, std::string_view key, std::string_view value);
    // Answer whether anything was removed.
    bool eraseSection(std::string_view section);
    bool deleteKey(std::string_view section, std::string_view key);

private:
    enum class Kind { Other, Section, Key };
    struct Line {
        Kind kind = Kind::Other;
        std::string text;   // the line as it stands in the file
        std::string name;   // section or key name, trimmed
        std::string value;  // key value, trimmed
    };
    static Line parseLine(std::string text);
    int findSection(std::string_view section) const;
    int sectionEnd(int header) const;

    std::vector<Line> lines_;
};

}  // namespace qor

// The abstract INI file: every option file, whether on disk or in memory,
// is read and written through these operations.
class TCustomIniFile {
public:
    explicit TCustomIniFile(std::string fileName) : fileName_(std::move(fileName)) {}
    virtual ~TCustomIniFile() = default;
    TCustomIniFile(const TCustomIniFile&) = delete;
    TCustomIniFile& operator=(const TCustomIniFile&) = delete;

    const std::string& FileName() const { return fileName_; }

    virtual std::string ReadString(std::string_view section, std::string_view ident,
                                   std::string_view defaultValue) const = 0;
    virtual void WriteString(std::string_view section, std::string_view ident, std::string_view value) = 0;
    // Decimal, or hexadecimal after "0x"; the default when missing or unreadable.
    virtual int ReadInteger(std::string_view section, std::string_view ident, int defaultValue) const;
    virtual void WriteInteger(std::string_view section, std::string_view ident, int value);
    // Stored as 1 and 0; any integer other than 0 reads as true.
    virtual bool ReadBool(std::string_view section, std::string_view ident, bool defaultValue) const;
    virtual void WriteBool(std::string_view section, std::string_view ident, bool value);
    virtual void ReadSection(std::string_view section, qor::StringList& idents) const = 0;
    virtual void ReadSections(qor::StringList& sections) const = 0;
    virtual void ReadSectionValues(std::string_view section, qor::StringList& values) const = 0;
    virtual void EraseSection(std::string_view section) = 0;
    virtual void DeleteKey(std::string_view section, std::string_view ident) = 0;
    virtual void UpdateFile() = 0;

    // A section exists when it holds at least one key.
    bool SectionExists(std::string_view section) const;
    bool ValueExists(std::string_view section, std::string_view ident) const;

private:
    std::string fileName_;
};

namespace qor {
// The integer rule of ReadInteger: optional sign, decimal digits, or "0x" /
// "$" and hexadecimal digits; false when the text is no 32-bit integer.
bool iniTextToInt(std::string_view text, int& result);
}  // namespace qor
