#pragma once
// The three option files of the program (application, machine, user), the
// folders they live in, and the ".ism" schema scripts that bring them up to
// date with each new revision of the program.
//
// Folders on Linux: the common application data folder is the first
// system-wide XDG configuration folder (XDG_CONFIG_DIRS, /etc/xdg by
// default); the machine-wide folder is that folder + "velnor/"; the user's
// application data folder is the user's XDG configuration folder
// (XDG_CONFIG_HOME, ~/.config). Folder texts end with "/".
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "QorIniFile.h"

// An INI file on disk. Every read parses the file and every write rewrites
// it at once (names compared without case, values read up to 2047
// characters). A write the file system refuses raises EIniFileException
// "Unable to write to <file>"; reads never raise and give the default.
class TVelnorIniFile : public TCustomIniFile {
public:
    // Creates the folder chain of the file (failures show at the first write).
    TVelnorIniFile(std::string fileName, std::string schemaName);

    std::string SchemaName;  // "App", "Mac" or "Usr": names the file's ".ism" script

    std::string ReadString(std::string_view section, std::string_view ident,
                           std::string_view defaultValue) const override;
    void WriteString(std::string_view section, std::string_view ident, std::string_view value) override;
    void ReadSection(std::string_view section, qor::StringList& idents) const override;
    void ReadSections(qor::StringList& sections) const override;
    void ReadSectionValues(std::string_view section, qor::StringList& values) const override;
    void EraseSection(std::string_view section) override;
    void DeleteKey(std::string_view section, std::string_view ident) override;
    void UpdateFile() override {}  // every write is on disk already
    // Erases the section when it holds no key.
    virtual void DropEmptySection(std::string_view section);

    void RunIniSchemaScript();
    // The value split at "&"; the items joined with "&".
    void ReadValueList(std::string_view section, std::string_view ident, qor::StringList& list) const;
    void WriteValueList(std::string_view section, std::string_view ident, const qor::StringList& list);

    // Staging: while staged, reads and writes go to a copy in memory, and
    // the file is written once when the staging is committed. A schema
    // script runs staged so that a failing script leaves the file as it was.
    void BeginStaging();
    void CommitStaging();
    void CancelStaging();
    bool IsStaging() const { return staged_.has_value(); }

private:
    qor::IniDocument load() const;
    // The staged copy, or the file read into `scratch`.
    const qor::IniDocument& current(qor::IniDocument& scratch) const;
    void save(const qor::IniDocument& doc) const;
    template <class Change>
    void change(Change&& apply);

    std::optional<qor::IniDocument> staged_;
    std::string stagedOriginal_;
    bool stagedFileExisted_ = false;
};

// Erases the section, then writes each line's name with its value (the
// value of the first line of a name that occurs twice).
void WriteWholeSection(TCustomIniFile& file, std::string_view section, const qor::StringList& lines);

// Runs "<program folder>/<schemaName>.ism" against the option file: every
// statement numbered above the file's [INI Schema Manager]
// HighestStatementNumber is executed and counted. The whole run is applied
// to the file at once at its end; a failing statement raises and leaves
// the file as it was before the run.
void ApplyIniSchemaScript(TVelnorIniFile& file, std::string_view schemaName);

// The process-wide option files; null before they are opened.
TVelnorIniFile* AppOptions();
TVelnorIniFile* MachineOptions();
TVelnorIniFile* UserOptions();
// Folder of the application option file, with a trailing "/".
const std::string& AppOptionsFolder();

void OpenAppOptions(const std::string& fileName);
void OpenMachineOptions(const std::string& fileName);
void OpenUserOptions(const std::string& fileName);
void CloseAppOptions();
void CloseMachineOptions();
void CloseUserOptions();

std::string DefaultAppOptionsFile();
std::string DefaultMachineOptionsFile();
std::string DefaultUserOptionsFile();

// The executable's file name without folder and extension ("cr").
std::string ProgramBaseName();
std::string UserVelnorFolder();
std::string UserRevisionFolder();
std::string UserRevisionFile(std::string_view name);
std::string CommonVelnorAppFolder();

// Start-up of the option files, before anything reads them: names the first
// log file and opens (and updates) the application, machine and user files.
// An error of one file is shown and the next files are opened all the same,
// since the rest of the program counts on all three. Finalization frees them.
void InitializeOptionFiles();
void FinalizeOptionFiles();

namespace qor {

// The running program: its full path and command line. Read from the
// process at first use; tests and tools may set them.
std::string programFilePath();
void setProgramFilePath(std::string path);
std::vector<std::string> programArguments();
void setProgramArguments(std::vector<std::string> arguments);
// The revision of this build: first three version numbers joined by "_".
std::string programRevision();

}  // namespace qor
