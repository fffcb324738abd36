#pragma once
// The process-deposits list: pay method, receipt number and date, payer,
// user and amount of the receipts waiting for a deposit, the department of
// the chosen row above them and, below, the count and total of every
// receipt of the selection (not only the page) with the button that starts
// a deposit run.
#include <functional>
#include <memory>
#include <string>

#include "CRMRWSearchHandlerInterface.h"
#include "KYSListViewFrm.h"
#include "Money.h"

namespace Ui {
class CrPDWListViewForm;
}
class QLabel;
class QPushButton;
class TCRMRWSearchCriteria;
class TCRMRWTotalInfo;

inline constexpr const char* kCrPdwProcessDeposits = "Process &Deposits";
inline constexpr const char* kCrPdwProcessTransmittals = "Process &Transmittals";

class TCrPDWListViewForm : public TKYSListViewForm, public ICRMRWSearchHandler {
    Q_OBJECT

public:
    explicit TCrPDWListViewForm(QWidget* parent = nullptr);
    ~TCrPDWListViewForm() override;

    // ICRMRWSearchHandler: Refresh recomputes and shows the totals.
    void Refresh() override;
    TCRMRWSearchCriteria& Criteria() override { return *criteria_; }
    void AssignCriteria(const TCRMRWSearchCriteria& criteria) override;

    TCRMRWTotalInfo& Totals() const { return *totals_; }
    // The department of the current receipt; empty without one.
    void ShowDepartment(const std::string& name);

    // "process" (sender): the window starts its run.
    std::function<void(QObject* sender)> OnProcess;
    void btnProcessDepositsClick();

    QLabel* lblDepartment() const;
    QLabel* lblDepartmentFld() const;
    QLabel* pnlTotalReceiptsFld() const;
    QLabel* pnlTotalTranFld() const;
    QPushButton* btnProcessDeposits() const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    std::unique_ptr<Ui::CrPDWListViewForm> ui_;
    std::unique_ptr<TCRMRWSearchCriteria> criteria_;
    std::unique_ptr<TCRMRWTotalInfo> totals_;
};
