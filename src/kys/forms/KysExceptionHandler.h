#pragma once
// The suite's handler of every exception that reaches the event loop: it
// turns a database constraint's name into the text users understand (table
// SY_EXC_MESSAGES), recognises a full sort-work disk, unpacks the
// framework's detailed and multi-error exceptions, shows the suite's error
// dialog and writes the exception to the log file once the dialog closed.
//
// The suite main window installs it into the application exception hook
// (QorApplicationExceptions.h):
//
//     qor::SetApplicationExceptionHandler(KysApplicationExceptionHandler());
#include <exception>
#include <string>
#include <string_view>

#include "QorApplicationExceptions.h"

namespace KYDao {
class TStorage;
}

class TKysExceptionHandler {
public:
    // The application's exception event. Never throws: an error while it
    // reads its texts or shows the dialog is written to the log, and the
    // exception is still shown (without a database text) and logged.
    void HandleException(std::exception_ptr error) noexcept;

    // The SY_EXC_MESSAGES text for the first constraint name in the
    // exception's message, or empty. When the kind of the refused statement
    // is known (ActionCodeOf), the text of that kind comes first, then a
    // text for any kind, then any text of the constraint. Reads through the
    // suite storage; raises what the read raises.
    std::string UserTextForDatabaseError(const std::exception& error);
    // The same against a given storage.
    static std::string UserTextForDatabaseError(KYDao::TStorage& storage, const std::exception& error);

    // The action code of the refused statement: "D" for a failed delete
    // (EDeleteException, or a DELETE the database refused), "I" for an
    // INSERT, "U" for an UPDATE; empty when the exception does not say.
    static std::string ActionCodeOf(const std::exception& error);

    // The first word of the message that names a constraint by its suffix
    // ("_PK", "_FK", "_CHK", "_U", "_UK"), double quotes removed; empty when
    // none does.
    static std::string ConstraintNameIn(std::string_view message);

    // userText becomes "Your hard disk may be out of space." when the
    // message reports a failed sort work file.
    static void CheckLowDiskSpace(std::string_view message, std::string& userText);

private:
    void handle(const std::exception& error);
};

inline constexpr const char* kLowDiskSpaceText = "Your hard disk may be out of space.";

// The process-wide handler.
TKysExceptionHandler& KysExceptionHandler();

// KysExceptionHandler().HandleException as the application hook's handler.
qor::ApplicationExceptionHandler KysApplicationExceptionHandler();
