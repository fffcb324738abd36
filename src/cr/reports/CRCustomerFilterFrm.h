#pragma once
// The payer listing's filter, also the advanced search of the payer window
// (PayerReport false: captioned "Payer Filter", no printer choice from the
// window): active state, a payer-name range and customer categories, with
// saved filters. OK fills the caller's payer search criteria.
#include <memory>
#include <string>

#include "CRTabbedFilterFrm.h"
#include "StringList.h"

class QRadioButton;
class TCrMCWSearchCriteria;
class TIncCombo;
class TQorListBoxFilterFrame;

namespace Ui {
class CRCustomerFilterPages;
}

struct TCRCustomerFilterInputOptions {
    bool AllowToPrinter = true;
    // Off for the payer window's advanced search.
    bool PayerReport = false;
};

struct TCRCustomerFilterOutputOptions {
    // The captured name=value pairs (CBBEGINNAME, CBENDNAME, CATEGORYIDS,
    // CATEGORYNAMES, ACTIVEINACTIVEALL ...).
    qor::StringList ScreenValues;
    bool ToPrinter = false;
    // The caller's; cleared and refilled on every OK.
    TCrMCWSearchCriteria* Criteria = nullptr;
};

class TCRCustomerFilterForm : public TCRTabbedFilterForm {
    Q_OBJECT

public:
    explicit TCRCustomerFilterForm(QWidget* parent = nullptr);
    ~TCRCustomerFilterForm() override;

    void ApplyInputOptions(const TCRCustomerFilterInputOptions& input);
    void StoreChoices(TCRCustomerFilterOutputOptions& output);
    void LoadLists() override;
    void InitControlStates() override;
    void CollectControlValues() override;
    void ApplyControlValues() override;
    void cbEndNameEnter();

    TIncCombo* cbBeginName() const;
    TIncCombo* cbEndName() const;
    TQorListBoxFilterFrame* frameCategories() const;
    QRadioButton* rbActive() const;
    QRadioButton* rbInactive() const;
    QRadioButton* rbAllTypes() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::string activeChoiceText() const;

    std::unique_ptr<Ui::CRCustomerFilterPages> ui_;
    TCRCustomerFilterInputOptions input_;
};

bool RunCustomerFilterDialog(const TCRCustomerFilterInputOptions& input, TCRCustomerFilterOutputOptions& output);
