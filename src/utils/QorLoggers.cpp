/*
 * Turns every Add call into one WriteEntry of the derived logger, with an entry type and the
 * finished text. The Fmt variants fill in their arguments and then call the plain virtual method,
 * so an override of that method sees their entries too. SaveCategories and RestoreCategories push
 * and pop the category pair as one string.
 */
#include "QorLoggers.h"

#include <QUuid>

#include "QorExceptions.h"
#include "QorFileUtils.h"
#include "QorStrUtils.h"
#include "VelnorIniFiles.h"

TQorCustomLogger::TQorCustomLogger()
{
    // Called by class name, because a virtual call made in a constructor does not reach an
    // override in a derived class.
    TQorCustomLogger::BeginProcess();
    source_ = FileBaseName(qor::programFilePath());
    category_ = source_;
    subCategory_ = category_;
    // Must follow both assignments, since it saves the pair as it stands.
    TQorCustomLogger::SaveCategories();
}

void TQorCustomLogger::AddInfo(const std::string& text)
{
    WriteEntry(LogEntryInfo, text);
}

void TQorCustomLogger::AddInfoFmt(const std::string& format, const std::vector<std::string>& args)
{
    AddInfo(FormatWinMessage(format, args));
}

void TQorCustomLogger::AddWarning(const std::string& text)
{
    WriteEntry(LogEntryWarning, text);
}

void TQorCustomLogger::AddWarningFmt(const std::string& format, const std::vector<std::string>& args)
{
    AddWarning(FormatWinMessage(format, args));
}

void TQorCustomLogger::AddCriticalWarning(const std::string& text)
{
    WriteEntry(LogEntryCritical, text);
}

void TQorCustomLogger::AddCriticalWarningFmt(const std::string& format, const std::vector<std::string>& args)
{
    AddCriticalWarning(FormatWinMessage(format, args));
}

void TQorCustomLogger::AddError(const std::string& text)
{
    WriteEntry(LogEntryError, text);
}

void TQorCustomLogger::AddErrorFmt(const std::string& format, const std::vector<std::string>& args)
{
    AddError(FormatWinMessage(format, args));
}

void TQorCustomLogger::AddException(const std::exception& e)
{
    WriteEntry(LogEntryError, e.what());
}

void TQorCustomLogger::AddExceptionWithText(const std::exception& e, const std::string& text)
{
    // The exception's message comes first, then the caller's text.
    WriteEntry(LogEntryError, std::string(e.what()) + ": " + text);
}

void TQorCustomLogger::BeginProcess()
{
    processId_ = QUuid::createUuid().toString(QUuid::WithBraces).toUpper().toStdString();
}

void TQorCustomLogger::RestoreCategories()
{
    const int last = categoryStack_.count() - 1;
    if (last < 0) qor::throwListIndexError(last);
    const std::string& element = categoryStack_[last];
    // The category ends at the first "=" and the sub-category starts after the last, so
    // "Import=Files" gives back "Import" and "Files".
    const size_t first = element.find('=');
    const size_t lastSep = element.rfind('=');
    category_ = first == std::string::npos ? element : element.substr(0, first);
    subCategory_ = lastSep == std::string::npos ? element : element.substr(lastSep + 1);
    // Removed only after both parts are copied, since element may refer into the list.
    categoryStack_.remove(last);
}

void TQorCustomLogger::SaveCategories()
{
    categoryStack_.add(category_ + "=" + subCategory_);
}

void TQorCustomLogger::SetCategory(const std::string& value)
{
    if (value != category_) category_ = value;
}

void TQorCustomLogger::SetSubCategory(const std::string& value)
{
    if (value != subCategory_) subCategory_ = value;
}

void TQorCustomLogger::SetSource(const std::string& value)
{
    if (value != source_) source_ = value;
}
