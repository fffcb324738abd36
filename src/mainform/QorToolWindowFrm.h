#pragma once
// Tool windows: the small maintenance windows the main window's tasks open
// beside the list/detail windows. A tool window frees itself when closed,
// tells the main window before it opens (PrepareForToolWindow) and, when it
// changed data, after it is gone (RefreshAfterToolWindow).
#include "QORChildFrm.h"

class QPushButton;
class IQorMainWindowHooks;

class TQorToolWindowForm : public TQORChildForm {
    Q_OBJECT

public:
    explicit TQorToolWindowForm(QWidget* parent = nullptr);
    ~TQorToolWindowForm() override;

    // The main window's hooks (null while the program has no main window).
    IQorMainWindowHooks* MainForm() const { return mainForm_; }
    bool DataChanged = false;
    QPushButton* btnClose;
    void btnCloseClick() { close(); }

private:
    IQorMainWindowHooks* mainForm_;
};

// The suite's plain tool window (the base of its dialog-like tools).
class TKYSToolWindowForm : public TQorToolWindowForm {
    Q_OBJECT

public:
    explicit TKYSToolWindowForm(QWidget* parent = nullptr) : TQorToolWindowForm(parent) {}
};
