/*
 * Routes exceptions that event-loop code must not let escape to one process-wide handler.
 * CallGuarded catches whatever its work throws and passes it to HandleApplicationException, which
 * drops EAbort and calls the installed handler, or ShowApplicationException when none is set. The
 * recording class swaps its own handler in and out through SetApplicationExceptionHandler.
 */
#include "QorApplicationExceptions.h"

#include "QorDialogs.h"
#include "QorExceptions.h"

namespace qor {

namespace {

ApplicationExceptionHandler& applicationExceptionHandler()
{
    static ApplicationExceptionHandler handler;
    return handler;
}

}  // namespace

std::string ExceptionText(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return e.what();
    } catch (...) {
        return "Unknown exception";
    }
}

void ShowApplicationException(std::exception_ptr error)
{
    ShowMsgDialog(ExceptionText(error), TMsgDlgType::mtError, {TMsgDlgBtn::mbOK});
}

void HandleApplicationException(std::exception_ptr error) noexcept
{
    if (!error) return;
    // An exception_ptr cannot be inspected directly, so it is rethrown here just to tell EAbort
    // from the rest.
    try {
        std::rethrow_exception(error);
    } catch (const EAbort&) {
        return;
    } catch (...) {
    }
    try {
        const ApplicationExceptionHandler& handler = applicationExceptionHandler();
        if (handler)
            handler(error);
        else
            ShowApplicationException(error);
    } catch (...) {
        // The handler itself failed; there is no one left to tell.
    }
}

bool CallGuarded(const std::function<void()>& work) noexcept
{
    try {
        work();
        return true;
    } catch (...) {
        HandleApplicationException(std::current_exception());
        return false;
    }
}

ApplicationExceptionHandler SetApplicationExceptionHandler(ApplicationExceptionHandler handler)
{
    ApplicationExceptionHandler previous = std::move(applicationExceptionHandler());
    // The move above leaves the slot in an unspecified state until this assignment.
    applicationExceptionHandler() = std::move(handler);
    return previous;
}

TScopedRecordingExceptionHandler::TScopedRecordingExceptionHandler()
{
    // The handler captures this, so scopes must end in reverse order of creation, or a dead
    // recorder would be put back.
    saved_ = SetApplicationExceptionHandler([this](std::exception_ptr error) {
        Errors.push_back(error);
        Messages.push_back(ExceptionText(error));
    });
}

TScopedRecordingExceptionHandler::~TScopedRecordingExceptionHandler()
{
    SetApplicationExceptionHandler(std::move(saved_));
}

}  // namespace qor
