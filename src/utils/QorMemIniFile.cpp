/*
 * Keeps INI data in memory as a vector of sections, each with its own list of name=value lines.
 * The reading methods and DeleteKey go through find, a linear search without case, and treat a
 * missing section as empty. WriteString goes through AppendSection instead, so writing creates the
 * section it needs. Changes stay in memory until a subclass stores them in UpdateFile.
 */
#include "QorMemIniFile.h"

#include <algorithm>
#include <utility>

TQORMemIniFile::TQORMemIniFile(std::string fileName) : TCustomINIFileHack(std::move(fileName)) {}

const TQORMemIniFile::Section* TQORMemIniFile::find(std::string_view section) const
{
    for (const Section& s : sections_)
        if (qor::sameText(s.name, section)) return &s;
    return nullptr;
}

TQORMemIniFile::Section* TQORMemIniFile::find(std::string_view section)
{
    // The const overload does the search; casting its result back is sound because this object is
    // not const here.
    return const_cast<Section*>(std::as_const(*this).find(section));
}

// The reference points into the sections_ vector, so adding or erasing a section, or calling
// Clear, can leave it dangling.
qor::StringList& TQORMemIniFile::AppendSection(std::string_view section)
{
    if (Section* s = find(section)) return s->lines;
    sections_.push_back(Section{std::string(section), {}});
    return sections_.back().lines;
}

std::string TQORMemIniFile::ReadString(std::string_view section, std::string_view ident,
                                       std::string_view defaultValue) const
{
    const Section* s = find(section);
    if (!s) return std::string(defaultValue);
    const int i = s->lines.indexOfName(ident);
    return i < 0 ? std::string(defaultValue) : s->lines.valueFromIndex(i);
}

void TQORMemIniFile::WriteString(std::string_view section, std::string_view ident, std::string_view value)
{
    qor::StringList& lines = AppendSection(section);
    std::string line = std::string(ident) + "=" + std::string(value);
    // An existing name keeps its position in the list; a new one goes to the end.
    const int i = lines.indexOfName(ident);
    if (i >= 0)
        lines.set(i, std::move(line));
    else
        lines.add(std::move(line));
}

void TQORMemIniFile::ReadSection(std::string_view section, qor::StringList& idents) const
{
    idents.clear();
    if (const Section* s = find(section))
        for (int i = 0; i < s->lines.count(); ++i) idents.add(s->lines.nameAt(i));
}

void TQORMemIniFile::ReadSections(qor::StringList& sections) const
{
    sections.clear();
    for (const Section& s : sections_) sections.add(s.name);
}

void TQORMemIniFile::ReadSectionValues(std::string_view section, qor::StringList& values) const
{
    values.clear();
    if (const Section* s = find(section)) values = s->lines;
}

void TQORMemIniFile::EraseSection(std::string_view section)
{
    std::erase_if(sections_, [&](const Section& s) { return qor::sameText(s.name, section); });
}

void TQORMemIniFile::DeleteKey(std::string_view section, std::string_view ident)
{
    if (Section* s = find(section)) {
        const int i = s->lines.indexOfName(ident);
        // The section stays, even when its last line goes.
        if (i >= 0) s->lines.remove(i);
    }
}
