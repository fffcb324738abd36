#pragma once
// The quick-search panels: small forms that belong to a child window and
// narrow that window's list by a few criteria. The window applies the
// condition the panel builds (BuildCondition) as its list filter.
//
// TQORQuickSearchForm is the framework's base, TKYSQuickSearchForm the
// suite's (it names Search as the default button) and TCRQuickSearchForm the
// cash-receipts base of the search panels.
#include <QPointer>
#include <string>

#include "QorSecondaryFrm.h"

class QFrame;
class QLabel;
class QPushButton;

class TQORQuickSearchForm : public TQorSecondaryForm {
    Q_OBJECT

public:
    explicit TQORQuickSearchForm(QWidget* parent = nullptr);
    ~TQORQuickSearchForm() override;

    // The search action; the base only checks that the related form is set.
    virtual void CheckAndSearch();
    // The WHERE condition of the criteria ("1=1": no restriction). Built from
    // column names and the SQL literal writers only.
    virtual void BuildCondition(std::string& condition);

    void btnSearchClick() { CheckAndSearch(); }
    // Every child control of the container (not its grandchildren) enabled
    // or disabled.
    static void EnableControlsOf(QWidget* container, bool enabled);
    // Search and Advanced are enabled exactly when the flag is off.
    void DisableButtons(bool disabled);
    bool ButtonsDisabled() const { return buttonsDisabled_; }

    // The child window that owns the panel (not owned).
    QWidget* RelatedForm() const { return relatedForm_; }
    void SetRelatedForm(QWidget* form) { relatedForm_ = form; }
    const std::string& Title() const { return title_; }
    void SetTitle(std::string title) { title_ = std::move(title); }

    QPushButton* btnSearch;
    QPushButton* btnAdvanced;
    QWidget* CriteriaArea() const { return criteria_; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    QLabel* gradient_;
    QWidget* criteria_;
    QFrame* footer_;
    QPointer<QWidget> relatedForm_;
    std::string title_;
    bool buttonsDisabled_ = false;
};

class TKYSQuickSearchForm : public TQORQuickSearchForm {
    Q_OBJECT

public:
    explicit TKYSQuickSearchForm(QWidget* parent = nullptr);
    QPushButton* DefaultSearchButton() const { return defaultSearchButton_; }

private:
    QPushButton* defaultSearchButton_;
};

class TCRQuickSearchForm : public TKYSQuickSearchForm {
    Q_OBJECT

public:
    explicit TCRQuickSearchForm(QWidget* parent = nullptr) : TKYSQuickSearchForm(parent) {}
};
