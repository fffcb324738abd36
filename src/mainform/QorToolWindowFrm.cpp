/*
 * Makes a tool window delete itself on closing and pairs the main window's prepare call at
 * construction with a refresh at destruction, which is made only if DataChanged was set.
 */
#include "QorToolWindowFrm.h"

#include <QPushButton>

#include "QorFormCore.h"

TQorToolWindowForm::TQorToolWindowForm(QWidget* parent) : TQORChildForm(parent), mainForm_(QorMainWindowHooks())
{
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle("  Tool Window");
    btnClose = new QPushButton("Close", this);
    btnClose->setObjectName("btnClose");
    connect(btnClose, &QPushButton::clicked, this, [this] { btnCloseClick(); });
    if (mainForm_) mainForm_->PrepareForToolWindow();
    DataChanged = false;
}

TQorToolWindowForm::~TQorToolWindowForm()
{
    if (DataChanged && mainForm_) mainForm_->RefreshAfterToolWindow(false);
}
