#include "QorWidgetHooks.h"

#include <QApplication>
#include <QThread>
#include <QWidget>

#include "QorExceptionTracker.h"
#include "QorForms.h"
#include "QorWidgetDialogs.h"

namespace {

// The names of the top-level windows in the screen's order; popups and
// tool tips are not windows a user works in.
std::string widgetOpenFormNames()
{
    std::string names;
    // Windows belong to the GUI thread; elsewhere none are listed.
    if (!qApp || QThread::currentThread() != qApp->thread()) return names;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (!w->isWindow()) continue;
        const Qt::WindowType type = w->windowType();
        if (type == Qt::Popup || type == Qt::ToolTip || type == Qt::Desktop) continue;
        std::string name = w->objectName().toStdString();
        if (name.empty()) name = w->metaObject()->className();
        if (!names.empty()) names += ",";
        names += name;
    }
    return names;
}

}  // namespace

void InstallWidgetHooks()
{
    static TQorWidgetDialogPresenter widgets;
    SetDefaultDialogPresenter(&widgets);
    InstallScreenCursorHook();
    qor::SetOpenFormNamesHook(widgetOpenFormNames);
}
