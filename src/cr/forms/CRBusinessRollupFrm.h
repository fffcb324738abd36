#pragma once
// The base of the cash-receipts list windows (receipts, deposits, customers,
// departments, payment types, reporting categories, summary, transaction,
// quick and reason codes): the suite's list window with views, whose mode is
// held by the cash-receipts main window.
#include "KYSViewBusinessRollupFrm.h"

class TCRBusinessRollupForm : public TKYSViewBusinessRollupForm {
    Q_OBJECT

public:
    explicit TCRBusinessRollupForm(QWidget* parent = nullptr);

    // The search reads its first page under the list's filter, and the
    // first row becomes current.
    void ReloadObjects() override;
    void AfterRecordMove() override;
    int ModeFromMainWindow() override;
    // What the main window shows of the window: the list form while the
    // list is expanded, else the window itself.
    QWidget* ShownView();
    // A chart chosen in the window's graph; nothing here.
    virtual void ChartPicked() {}
    // The view a window opens with; -1 keeps the first.
    virtual int DefaultViewIndex() { return -1; }
    // Whether this user may see the view of that number (listed under
    // "Vie&w" of the main window); every view here.
    virtual bool ViewPermitted(int /*view*/) { return true; }
};
