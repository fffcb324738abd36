#pragma once
// The base of the cash-receipts tabbed filters: the criteria pages of a
// form (laid out in its own .ui) go before the Order page of the suite's
// tabbed filter; the saved filter holds the base's control values followed
// by the form's list values; start-up loads the saved filters, the lists and
// the first control states.
#include <string>

#include "KYSTabbedFilterFrm.h"

class QTabWidget;

class TCRTabbedFilterForm : public TKYSTabbedFilterForm {
    Q_OBJECT

public:
    explicit TCRTabbedFilterForm(QWidget* parent = nullptr) : TKYSTabbedFilterForm(parent) {}

    void CaptureScreenValues(std::string& text) override;
    void ApplyScreenValues() override;
    virtual void LoadLists() {}

protected:
    void FormStartupActionExecute() override;
    // A hidden child on which the form's .ui is set up.
    QWidget* NewPagesHolder();
    // Every page of `pages` (a tab widget of the form's .ui, kept hidden)
    // moves before the Order page; the first becomes current.
    void AdoptPages(QTabWidget& pages);
};
