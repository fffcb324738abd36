/*
 * Takes an exception from the event loop, derives a user text and a technical message from it, and
 * shows both in a modal dialog. HandleException restores the exception's type and passes it to
 * handle. That method looks up a text by constraint name and statement kind, lets the disk-space
 * test replace it, and then lets the framework's detailed exceptions replace both text and
 * message. A later source overwrites an earlier one, so the order of these steps decides what the
 * user reads.
 */
#include "KysExceptionHandler.h"

#include "FbError.h"
#include "KYDao.h"
#include "KYDao_StorageLookups.h"
#include "KYDao_sy_system.h"
#include "KYSExceptionDialogFrm.h"
#include "QorConversions.h"
#include "QorDebug.h"
#include "QorDialogs.h"
#include "QorExceptionReport.h"
#include "QorExceptions.h"
#include "QorLockWindow.h"
#include "QorPopuptoolWIndowFrm.h"
#include "QorStrUtils.h"
#include "StringList.h"

namespace {

bool KysHandlerEndsWith(std::string_view word, std::string_view suffix)
{
    // The size test must come first: without it the subtraction would wrap around for a word
    // shorter than the suffix, and substr would throw.
    return word.size() >= suffix.size() && word.substr(word.size() - suffix.size()) == suffix;
}

// Only the letters A to Z are folded, so the result does not depend on the locale; other bytes
// pass unchanged.
std::string KysHandlerLower(std::string_view text)
{
    std::string lower(text);
    for (char& c : lower)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return lower;
}

// What a rethrown non-standard exception is shown and logged as.
class EKysUnknownException : public qor::Exception {
public:
    using qor::Exception::Exception;
};

}  // namespace

std::string TKysExceptionHandler::ConstraintNameIn(std::string_view message)
{
    qor::StringList words;
    SplitList(message, " ", words);
    // The order of the words decides, not that of the suffixes: the first word with any of the
    // endings wins. The comparison is case-sensitive and needs the suffix at the very end, so
    // GL_FUND_FK matches while GL_FUND_FK1 does not.
    for (int i = 0; i < words.count(); ++i) {
        const std::string& word = words[i];
        for (std::string_view suffix : {"_PK", "_FK", "_CHK", "_U", "_UK"})
            if (KysHandlerEndsWith(word, suffix)) return word;
    }
    return {};
}

std::string TKysExceptionHandler::UserTextForDatabaseError(const std::exception& error)
{
    return UserTextForDatabaseError(KYDao::SuiteStorage(), error);
}

std::string TKysExceptionHandler::UserTextForDatabaseError(KYDao::TStorage& storage, const std::exception& error)
{
    const std::string constraint = ConstraintNameIn(error.what());
    // Without a constraint name there is nothing to look up, and a closed storage is not queried.
    // The empty result tells handle that there is no database text.
    if (constraint.empty() || !storage.Active()) return {};
    const std::string action = ActionCodeOf(error);
    // The name comes from the server's message: it reaches SQL only through
    // the literal writer.
    const std::string byName = "Exception_Message = " + QuotedSql(constraint);
    if (action.empty()) {
        TSyExcMessages* rows = storage.FetchSyExcMessagesByFilter(byName);
        return rows->Count() == 0 ? std::string() : rows->ModelAt(0)->UserMessage();
    }
    // The text of the statement's own kind first, then one written for any
    // kind (the foreign key that keeps a used summary code from being
    // deleted also refuses a line whose summary code does not exist), and
    // only then whatever text the constraint has: a text of another kind
    // still says more to the clerk than the bare database error.
    TSyExcMessages* rows = storage.FetchSyExcMessagesByFilter(byName + " and Action_Code = " + QuotedSql(action));
    // The null test is needed because in SQL a null Action_Code makes "not in" unknown, which
    // would drop the row. For an INSERT on a constraint that has only a "D" text, the first two
    // queries find nothing and the last one, by name alone, returns that text.
    if (rows->Count() == 0)
        rows = storage.FetchSyExcMessagesByFilter(byName + " and (Action_Code is null or Action_Code not in (" +
                                                  QuotedSql("D") + ", " + QuotedSql("I") + ", " + QuotedSql("U") +
                                                  "))");
    if (rows->Count() == 0) rows = storage.FetchSyExcMessagesByFilter(byName);
    if (rows->Count() == 0) return {};
    return rows->ModelAt(0)->UserMessage();
}

std::string TKysExceptionHandler::ActionCodeOf(const std::exception& error)
{
    // The delete exception is tested first, so it gives "D" whatever else the exception carries. A
    // statement kind of 0 means that none is known and leads to the empty code, which makes the
    // lookup go by name alone.
    if (dynamic_cast<const EDeleteException*>(&error)) return "D";
    if (const auto* refused = dynamic_cast<const fb::Error*>(&error); refused && refused->statementKind() != 0)
        return std::string(1, refused->statementKind());
    return {};
}

void TKysExceptionHandler::CheckLowDiskSpace(std::string_view message, std::string& userText)
{
    const std::string lower = KysHandlerLower(message);
    // Both fragments must be present: an I/O error on another file, such as the database itself,
    // keeps the text found so far.
    if (lower.find("i/o error for file") != std::string::npos && lower.find("fb_sort") != std::string::npos)
        userText = kLowDiskSpaceText;
}

void TKysExceptionHandler::HandleException(std::exception_ptr error) noexcept
{
    if (!error) return;
    // Two levels are needed because an exception thrown inside a catch clause is not caught by the
    // clauses beside it. The inner try recovers the type; the outer one takes what handle itself
    // throws, which in a noexcept function would otherwise end the process.
    try {
        try {
            std::rethrow_exception(error);
        } catch (const std::exception& e) {
            handle(e);
        } catch (...) {
            handle(EKysUnknownException("Unknown exception"));
        }
    } catch (...) {
        // Nothing may leave the handler: the event loop cannot take it.
    }
}

void TKysExceptionHandler::handle(const std::exception& e)
{
    // The dialog must be drawn whatever the nesting of the screen lock.
    ScreenLock().ReleaseScreenLock();

    std::string userText;
    // The lookup reads the database and can fail in its turn. Such a failure is only logged, so
    // that the exception being handled still reaches the dialog with an empty user text.
    try {
        userText = UserTextForDatabaseError(e);
    } catch (const std::exception& readError) {
        WriteLog(std::string("The exception texts could not be read: ") + readError.what());
    } catch (...) {
        WriteLog("The exception texts could not be read.");
    }
    std::string message = e.what();
    CheckLowDiskSpace(message, userText);

    bool showDetails = false;
    bool offerAllErrors = false;
    std::string singleError;
    // An exception with an empty Detail keeps the message from what() and the user text found
    // above. With a Detail, its Summary replaces even the disk-space text.
    if (const auto* detailed = dynamic_cast<const EQorDetailedException*>(&e)) {
        // Schema-manager and backup refusals included.
        if (!detailed->Detail().empty()) {
            message = detailed->Detail();
            userText = detailed->Summary();
            if (!message.empty()) WriteLog(message);
        }
    } else if (const auto* fields = dynamic_cast<const EQorSimpleOrDetailException*>(&e)) {
        offerAllErrors = true;
        singleError = fields->FirstError();
        if (!fields->Detail().empty()) {
            message = fields->Detail();
            userText = fields->Summary();
            WriteLog(message);
            showDetails = true;
        }
    }
    if (!userText.empty()) WriteLog(userText);

    // A failure to build or show the dialog is caught here so that WriteExceptionLog below still
    // runs.
    try {
        TKYSExceptionDialogForm dialog;
        dialog.ShowUserMessage(userText);
        dialog.SetSystemError(message);
        dialog.SetShowDetailOnError(showDetails);
        dialog.ShowAllErrorsVisible = offerAllErrors;
        dialog.SingleErrorText = singleError;
        DialogPresenter().ExecModal(dialog);
    } catch (const std::exception& dialogError) {
        WriteLog(std::string("The error dialog could not be shown: ") + dialogError.what());
    } catch (...) {
        WriteLog("The error dialog could not be shown.");
    }
    WriteExceptionLog(e, "");
}

TKysExceptionHandler& KysExceptionHandler()
{
    static TKysExceptionHandler handler;
    return handler;
}

qor::ApplicationExceptionHandler KysApplicationExceptionHandler()
{
    return [](std::exception_ptr error) { KysExceptionHandler().HandleException(std::move(error)); };
}
