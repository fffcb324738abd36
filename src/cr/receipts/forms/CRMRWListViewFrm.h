#pragma once
// The receipts list: receipt date, number, payer, status and amount, the
// department of the chosen row above it and the payment of the chosen
// receipt below it (payment method, cash, check numbers and amount, total
// due and paid, change, user), with the print buttons under them. The
// receipts window shows it in its list roll-out; the process-deposits list
// keeps its receipt totals here.
#include <functional>
#include <memory>

#include "CRMRWSearchHandlerInterface.h"
#include "KYSListViewFrm.h"

namespace Ui {
class CRMRWListViewForm;
}
class QLabel;
class QPushButton;
class TCRListReceipt;
class TCRMRWSearchCriteria;
class TCRMRWTotalInfo;
class TCustomCrReceipt;

class TCRMRWListViewForm : public TKYSListViewForm, public ICRMRWSearchHandler {
    Q_OBJECT

public:
    explicit TCRMRWListViewForm(QWidget* parent = nullptr);
    ~TCRMRWListViewForm() override;

    // ICRMRWSearchHandler: Refresh does nothing here.
    void Refresh() override {}
    TCRMRWSearchCriteria& Criteria() override { return *criteria_; }
    void AssignCriteria(const TCRMRWSearchCriteria& criteria) override;

    TCRMRWTotalInfo& Totals() const { return *totals_; }

    // Empties the value labels, then shows the row's department and the
    // receipt's payment; the endorsement button follows the receipt's checks.
    void ShowReceipt(const TCRListReceipt* listRow, const TCustomCrReceipt* receipt);
    void EnablePrintReceipt(bool enabled);
    void EnablePrintEndorsement(bool enabled);

    // Set by the receipts window.
    std::function<void()> OnPrintReceipt;
    std::function<void()> OnPrintEndorsement;
    void btnPrintClick();
    void btnPrintEndorsementClick();

    QLabel* Label(const char* name) const;
    QPushButton* btnPrint() const;
    QPushButton* btnPrintEndorsement() const;

private:
    std::unique_ptr<Ui::CRMRWListViewForm> ui_;
    std::unique_ptr<TCRMRWSearchCriteria> criteria_;
    std::unique_ptr<TCRMRWTotalInfo> totals_;
};

// A receipt with check numbers typed or check rows stored.
bool CrReceiptHasChecksToEndorse(const TCustomCrReceipt& receipt);

// The receipts list form and quick-search panel, by class name.
void RegisterCrReceiptListForms();
