#pragma once
// The event logger interface of long-running jobs: information, warnings,
// critical warnings, errors and exceptions, each one entry under the run's
// process identifier, a source, and a category with a sub-category that can
// be saved and restored like a stack.
#include <exception>
#include <memory>
#include <string>
#include <vector>

#include "StringList.h"

class IQorLogger {
public:
    virtual ~IQorLogger() = default;

    virtual void AddInfo(const std::string& text) = 0;
    // Placeholders "%1" to "%n", filled as the system message formatter does.
    virtual void AddInfoFmt(const std::string& format, const std::vector<std::string>& args) = 0;
    virtual void AddWarning(const std::string& text) = 0;
    virtual void AddWarningFmt(const std::string& format, const std::vector<std::string>& args) = 0;
    virtual void AddCriticalWarning(const std::string& text) = 0;
    virtual void AddCriticalWarningFmt(const std::string& format, const std::vector<std::string>& args) = 0;
    virtual void AddError(const std::string& text) = 0;
    virtual void AddErrorFmt(const std::string& format, const std::vector<std::string>& args) = 0;
    virtual void AddException(const std::exception& e) = 0;
    virtual void AddExceptionWithText(const std::exception& e, const std::string& text) = 0;
    // A new process identifier for a new run.
    virtual void BeginProcess() = 0;
    virtual void RestoreCategories() = 0;
    virtual void SaveCategories() = 0;
    virtual std::string Category() const = 0;
    virtual void SetCategory(const std::string& value) = 0;
    virtual std::string SubCategory() const = 0;
    virtual void SetSubCategory(const std::string& value) = 0;
    virtual std::string ProcessId() const = 0;
    virtual std::string Source() const = 0;
    virtual void SetSource(const std::string& value) = 0;
};

// Loggers are shared: the last reference frees one.
using IQorLoggerPtr = std::shared_ptr<IQorLogger>;

// Base of the loggers.
class TQorAbstractLogger : public IQorLogger {};

// Entry types.
inline constexpr const char* LogEntryInfo = "I";
inline constexpr const char* LogEntryWarning = "W";
inline constexpr const char* LogEntryCritical = "C";
inline constexpr const char* LogEntryError = "E";

// Keeps the context and turns every call into one WriteEntry.
class TQorCustomLogger : public TQorAbstractLogger {
public:
    // A new process; source, category and sub-category are the program's
    // base name, and that pair is the first element of the category stack.
    TQorCustomLogger();

    void AddInfo(const std::string& text) override;
    void AddInfoFmt(const std::string& format, const std::vector<std::string>& args) override;
    void AddWarning(const std::string& text) override;
    void AddWarningFmt(const std::string& format, const std::vector<std::string>& args) override;
    void AddCriticalWarning(const std::string& text) override;
    void AddCriticalWarningFmt(const std::string& format, const std::vector<std::string>& args) override;
    void AddError(const std::string& text) override;
    void AddErrorFmt(const std::string& format, const std::vector<std::string>& args) override;
    void AddException(const std::exception& e) override;
    void AddExceptionWithText(const std::exception& e, const std::string& text) override;
    // A new GUID in its braced text form (38 characters).
    void BeginProcess() override;
    // Back to the last saved pair; with nothing saved the list index error
    // is raised and both keep their values.
    void RestoreCategories() override;
    // Pushes category "=" sub-category.
    void SaveCategories() override;
    std::string Category() const override { return category_; }
    void SetCategory(const std::string& value) override;
    std::string SubCategory() const override { return subCategory_; }
    void SetSubCategory(const std::string& value) override;
    std::string ProcessId() const override { return processId_; }
    std::string Source() const override { return source_; }
    void SetSource(const std::string& value) override;

    // The saved pairs, oldest first.
    const qor::StringList& CategoryStack() const { return categoryStack_; }

protected:
    virtual void WriteEntry(const std::string& entryType, const std::string& description) = 0;

private:
    std::string processId_;
    std::string source_;
    qor::StringList categoryStack_;
    std::string category_;
    std::string subCategory_;
};
