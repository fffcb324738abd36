/*
 * Sends the application's event deliveries through one catch-all guard, so that an exception
 * becomes a report and a false result instead of leaving notify.
 */
#include "QorApplication.h"

#include "QorApplicationExceptions.h"

TQorApplication::TQorApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool TQorApplication::notify(QObject* receiver, QEvent* event)
{
    return DeliverGuarded([&] { return QApplication::notify(receiver, event); });
}

bool TQorApplication::DeliverGuarded(const std::function<bool()>& deliver) noexcept
{
    try {
        return deliver();
    } catch (...) {
        qor::HandleApplicationException(std::current_exception());
        return false;
    }
}
