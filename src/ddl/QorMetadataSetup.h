#pragma once
// The metadata database of this computer on a desktop without a database
// server. A server's metadata database is set up with the server; on a
// desktop that opens its databases with the embedded engine there is no such
// installer, so the program makes the file itself on its first start, from
// the creation script shipped beside it ("velnor_metadata.sql"), and never
// touches a file that is already there.
#include <string>
#include <string_view>
#include <vector>

// The script shipped in the program's folder.
std::string MetadataScriptFile();

// The statements of a creation script written for isql: ";" ends a
// statement outside quotes and comments, comments are dropped, and "commit"
// is left out (every statement is committed on its own).
std::vector<std::string> MetadataScriptStatements(std::string_view script);

// When no file is at the local metadata database's path (the data folder's
// "velnor_metadata.fdb"), creates it embedded from the script, writes a log
// entry and answers true. An existing file is left alone (false). A failure
// removes the half-made file, so that the next start tries again, and
// raises.
bool CreateLocalMetadataDatabase(const std::string& scriptFile);
