#pragma once
// File names, folders and version numbers.
//
// Folders are written with '/' and a folder path that names a folder ends
// with one. The version information that a Windows program carried in its
// resource comes from the build here: the running program's file has the
// project version (and the string values the program registers), every
// other file has none.
#include <iosfwd>
#include <string>

#include "QorDateTime.h"

// Separator of folders in a path.
constexpr char PathDelimiter = '/';

// Names and paths.
// The folder part of a file name with its trailing separator; empty when the
// name has none.
std::string FileFolder(const std::string& fileName);
std::string FileBaseName(const std::string& fileName);
std::string NameWithoutExtension(const std::string& fileName);
// Appends the folder separator unless the path ends with one; the empty
// path becomes the separator alone.
void EnsureTrailingBackslash(std::string& path);
// The same with "/" (URLs and server paths).
void EnsureTrailingSlash(std::string& path);
void DropLeadingSlash(std::string& path);
bool FolderExists(const std::string& path);
// Creates the folder and every missing parent; true on success. An empty
// path raises EInOutError "Unable to create directory".
bool MakeFolderPath(const std::string& path);
// Raises "Unable to find \"<name>\"" when the file does not exist.
void RequireFileExists(const std::string& fileName);
// Makes a write-protected file writable, deletes it and answers whether it
// is gone.
bool DeleteEvenReadOnly(const std::string& fileName);

// Folders of the system, each with a trailing separator: the system-wide
// configuration folder, the system library folder and the temporary folder.
std::string WindowsFolder();
std::string SystemFolder();
std::string TempFolder();
// Creates an empty, uniquely named file "___*.tmp" in the temporary folder
// and returns its full name.
std::string NewTempFileName();

// folder + base name + "-" + the program's revision + extension.
std::string RevisionedFileName(const std::string& fileName);
// folder + base name + "-YYYYMMDD-HHMMSS" + extension; time 0 means now.
std::string TimeTaggedFileName(const std::string& fileName, qor::DateTime time = qor::DateTime());

// The last non-empty line that ends with a line break, looked for in the
// last 2046 bytes of the file; empty when there is none.
std::string LastCompleteLine(std::istream& file);
std::string LastCompleteLine(const std::string& fileName);

// Copies a file, expanding it when it is SZDD-compressed. An existing
// destination is deleted first; when that fails and failIfLocked is set,
// EInOutError "Could not delete existing <destination>" is raised.
void CopyLzExpanded(const std::string& source, const std::string& destination, bool failIfLocked);

// Versions.
std::string BuildNumberOf(const std::string& fileName, char separator, int count);
std::string RevisionText(const std::string& fileName, char separator);
std::string VersionInfoValue(const std::string& fileName, const std::string& valueName);
std::string VersionFileDescription(const std::string& fileName);
bool IsValidVersionText(const std::string& text);
// 0 when the first is higher, 2 when the second is higher, 1 when equal.
int CompareVersionTexts(const std::string& first, const std::string& second);

// Full path of the running program's file.
std::string ProgramFileName();
// The string values of the running program's version information
// ("ProductName", "CompanyName", ...), set by the program at start.
// "FileVersion" and "ProductVersion" are the build's version; the maker's
// values (product, copyright, company name, address, phone, fax, mail and
// web addresses) come from the build too.
void SetProgramVersionValue(const std::string& valueName, const std::string& value);
// The program's copyright line (the "LegalCopyright" version value).
std::string CopyrightLine();

// The system's text for an error code followed by "[<code>]"; empty for 0.
std::string SystemErrorMessage(int code);
// The same for the calling thread's last error (errno).
std::string LastSystemErrorMessage();
