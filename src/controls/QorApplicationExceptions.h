#pragma once
// One process-wide handler for the exceptions that must not cross the Qt
// event loop.
//
// Qt does not let an exception pass through an event handler. Code that runs
// from the event loop and may fail (a new-item handler, a validation on exit,
// a timer fill of a list) catches at its own boundary, puts its control into
// a sound state and hands the exception here:
//
//     try { ... } catch (...) { qor::HandleApplicationException(std::current_exception()); }
//
// or, shorter, qor::CallGuarded([&] { ... }).
//
// qor::EAbort is the silent abort: it is dropped without a message. Anything
// else goes to the installed handler; the default one shows the message as an
// error through the dialog presenter (QorDialogs.h). The application framework
// installs its own handler (one that also writes the exception log); tests
// install a recording one (TScopedRecordingExceptionHandler).
#include <exception>
#include <functional>
#include <string>
#include <vector>

namespace qor {

using ApplicationExceptionHandler = std::function<void(std::exception_ptr)>;

// Hands an exception to the handler in force; EAbort and an empty pointer are
// dropped. Never throws: a handler that fails is not asked again for that
// failure.
void HandleApplicationException(std::exception_ptr error) noexcept;
// Runs `work` and hands whatever escapes it to HandleApplicationException.
// Answers false when something escaped (also for EAbort).
bool CallGuarded(const std::function<void()>& work) noexcept;

// Installs a handler and answers the one it replaces; an empty function puts
// the default (message through the presenter) back. Main thread only.
ApplicationExceptionHandler SetApplicationExceptionHandler(ApplicationExceptionHandler handler);
// The default: an error message dialog with the exception's text.
void ShowApplicationException(std::exception_ptr error);

// The text an exception carries (what()), or "Unknown exception" for one that
// is not a std::exception.
std::string ExceptionText(std::exception_ptr error);

// Records every exception handed to the application handler while it lives
// and puts the previous handler back afterwards; for tests.
class TScopedRecordingExceptionHandler {
public:
    TScopedRecordingExceptionHandler();
    ~TScopedRecordingExceptionHandler();
    TScopedRecordingExceptionHandler(const TScopedRecordingExceptionHandler&) = delete;
    TScopedRecordingExceptionHandler& operator=(const TScopedRecordingExceptionHandler&) = delete;

    // The texts of the exceptions handled, in order.
    std::vector<std::string> Messages;
    std::vector<std::exception_ptr> Errors;

private:
    ApplicationExceptionHandler saved_;
};

}  // namespace qor
