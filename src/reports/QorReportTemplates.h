#pragma once
// The facts the program reads straight from a template's text, line by line
// and without the report engine (caption, runner key and options, zoom, tag),
// the one it writes back (the caption), the report folders and the order of
// folders and templates in the report tree.
//
// Stored template paths use "/" ("\" reads as "/"); a path not found on disk
// exactly is matched part by part without regard to case.
#include <string>

#include "StringList.h"

class TQorDbFolderService;

namespace qor::reports {

// The value of "Reports" in section "Paths" of the application options, by
// default the program's folder + "REPORTS"; always ending in "/".
std::string ReportsRootFolder();
// The suite's reports folder held by the metadata database, asked on
// serverName, followed by the program's base name and "/"; without a folder
// entry the base name and "/" (relative to the current folder).
std::string CustomReportsFolder(TQorDbFolderService& folders, const std::string& serverName);

// "\" becomes "/".
std::string SlashedPath(std::string path);
// The path as it lies on disk: each part that does not exist exactly is
// matched without case; the slashed path itself when nothing matches.
std::string ResolveTemplatePath(const std::string& path);

bool IsStandardReportPath(const std::string& path, bool ignoreCase);

// The text after a line's first "=" (the whole line without one), trimmed;
// a quoted value loses its quotes and its doubled apostrophes, any other
// loses every apostrophe.
std::string TemplateLineValue(std::string_view line);

// The template's caption; its file name (with extension) when it has none.
std::string ReportTemplateCaption(const std::string& path, bool cutAtAmpersand);
// The caption of the component whose user name is key, upper-cased; empty
// when missing.
std::string ReportTemplateSetting(const std::string& path, const std::string& key);
// The value of the first line that contains name (case ignored).
std::string ReportTemplateValue(const std::string& path, const std::string& name);
// The report's tag: the first line whose key is "Tag"; 0 when it is not a
// number.
int ReportTemplateTag(const std::string& path);
// Writes the caption as the template's second line, in place of any caption
// line; line breaks are left out and apostrophes doubled. The template is
// rewritten through a copy in its own folder renamed over it (permissions
// kept); it stays unchanged when the copy fails.
void WriteReportTemplateCaption(const std::string& path, const std::string& caption);

// The option keywords of a template: the items of its runner key after the
// first and the items of "RTMDMNAME2" to "RTMDMNAME4", upper-cased, joined
// by "&". keys holds the runner key's items on entry.
void ExtraDataModuleNames(const std::string& path, qor::StringList& keys, std::string& options);

std::string ProperCaseWords(std::string_view text);
// Each part of path (split at any of separators) proper-cased and looked up
// in the application options' section; joined by separators.
std::string FolderDisplayName(const std::string& path, const std::string& separators, const std::string& section);

// Orders "folder/caption=value" entries by the folders the section names
// (sorted by key); entries of other folders are dropped. False, and lines
// unchanged, when the section is empty.
bool OrderReportFolders(qor::StringList& lines, const std::string& section);

// How OrderStandardReports keys a tag: the report tree takes its last two
// digits zero-padded (so 100 sorts before 1), the preference lists the
// number as written.
enum class TagKeying { TwoDigits, AsWritten };
// Per folder in order of first appearance: tagged templates by tag, then the
// untagged by text; entries whose file does not exist are dropped.
void OrderStandardReports(qor::StringList& lines, TagKeying keying);

// A task's report list (section lines "Reports" + position = template) in
// the order of the positions. The option rows come back from the metadata
// database ordered by the text of their keys, which puts Reports10 before
// Reports2. Lines of other keys keep their order, after the numbered ones.
void OrderReportListLines(qor::StringList& lines);

}  // namespace qor::reports
