#pragma once
// An INI file kept in memory: sections of name=value lines that a subclass
// loads from somewhere (ReloadSections) and stores back (UpdateFile). The
// option files kept in the metadata database stand on it.
#include <string>
#include <string_view>
#include <vector>

#include "QorIniFile.h"

// An empty step between the abstract INI file and the in-memory one.
class TCustomINIFileHack : public TCustomIniFile {
public:
    using TCustomIniFile::TCustomIniFile;
};

class TQORMemIniFile : public TCustomINIFileHack {
public:
    struct Section {
        std::string name;
        qor::StringList lines;  // name=value lines
    };

    // A subclass fills the sections by calling ReloadSections at the end of
    // its own constructor (a base constructor cannot reach the subclass).
    explicit TQORMemIniFile(std::string fileName = {});

    std::string ReadString(std::string_view section, std::string_view ident,
                           std::string_view defaultValue) const override;
    void WriteString(std::string_view section, std::string_view ident, std::string_view value) override;
    void ReadSection(std::string_view section, qor::StringList& idents) const override;
    void ReadSections(qor::StringList& sections) const override;
    void ReadSectionValues(std::string_view section, qor::StringList& values) const override;
    void EraseSection(std::string_view section) override;
    void DeleteKey(std::string_view section, std::string_view ident) override;
    void UpdateFile() override = 0;
    virtual void ReloadSections() = 0;

    // The section of that name (compared without case), added at the end
    // when it is missing.
    qor::StringList& AppendSection(std::string_view section);
    void Clear() { sections_.clear(); }
    const std::vector<Section>& Sections() const { return sections_; }

private:
    const Section* find(std::string_view section) const;
    Section* find(std::string_view section);

    std::vector<Section> sections_;
};
