#pragma once
// Option files kept in the metadata database: in-memory INI files loaded
// from the option rows of one suite, one application code and (for user
// files) one user, and written back by UpdateFile. Each lives inside its
// option service (QorMetadataServices), which makes it on first use.
#include <memory>
#include <string>
#include <string_view>

#include "QorMemIniFile.h"

class TQorINIOptionsService;

class TQorMetadataINIFile : public TQORMemIniFile {
public:
    explicit TQorMetadataINIFile(TQorINIOptionsService& service) : service_(service) {}
    TQorINIOptionsService& Service() const { return service_; }

private:
    TQorINIOptionsService& service_;
};

// Rows of APP_OPTIONS of the service's suite and the file's application code.
class TCustomQorMetadataAppINIFile : public TQorMetadataINIFile {
public:
    using TQorMetadataINIFile::TQorMetadataINIFile;
    void ReloadSections() override;
    void UpdateFile() override;
    virtual std::string AppCode() const = 0;
};

class TQorMetadataAppINIFile : public TCustomQorMetadataAppINIFile {
public:
    // Loads the rows.
    explicit TQorMetadataAppINIFile(TQorINIOptionsService& service);
    std::string AppCode() const override;
    static std::unique_ptr<TQorMetadataINIFile> Create(TQorINIOptionsService& service)
    {
        return std::make_unique<TQorMetadataAppINIFile>(service);
    }
};

// The entries the whole suite shares: application code "**".
class TQorMetadataSuiteINIFile : public TCustomQorMetadataAppINIFile {
public:
    explicit TQorMetadataSuiteINIFile(TQorINIOptionsService& service);
    std::string AppCode() const override { return "**"; }
    static std::unique_ptr<TQorMetadataINIFile> Create(TQorINIOptionsService& service)
    {
        return std::make_unique<TQorMetadataSuiteINIFile>(service);
    }
};

// Rows of USER_OPTIONS of one user; empty until it has a user name.
class TQorMetadataUserINIFile : public TQorMetadataINIFile {
public:
    explicit TQorMetadataUserINIFile(TQorINIOptionsService& service);
    void ReloadSections() override;
    void UpdateFile() override;
    // Raises "Cannot update user options with no username set" without a user.
    void WriteString(std::string_view section, std::string_view ident, std::string_view value) override;
    const std::string& UserName() const { return userName_; }
    // Reloads when the name differs.
    void AssignUserName(const std::string& name);
    static std::unique_ptr<TQorMetadataINIFile> Create(TQorINIOptionsService& service)
    {
        return std::make_unique<TQorMetadataUserINIFile>(service);
    }

private:
    std::string userName_;
};
