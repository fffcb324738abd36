#pragma once
// "Transmittal Reconciliation": the receiving department confirms what
// arrived with one transmittal. Save is offered only while the amounts
// counted equal the transmittal's (the difference shows green, else red);
// it records the row, marks the transmittal reconciled in the same apply
// (refused when another user reconciled it first) and previews the
// transmittal receipt. Closed without a save, the dialog leaves no row.
#include <memory>
#include <string>

#include "QORBREditFrm.h"

class QTextBrowser;
class TCRDeposit;
class TCrDepositRecTransmittalBusinessRules;
class TCrToolReconcileTransmittalFrame;

inline constexpr const char* kCrHelpStyle =
    "<html><head><style type=\"text/css\">body {padding:0;margin:0;background-color:#FAF8CC;font-family:arial;"
    "font-size:11px;} </style></head><body>";
inline constexpr const char* kCrReconcileTransmittalHelp =
    "The reconcile transmittal tool is used to confirm that you have recieved a transmittal.";

class TCrToolReconcileTransmittalForm : public TQORBREditForm {
    Q_OBJECT

public:
    explicit TCrToolReconcileTransmittalForm(QWidget* parent = nullptr);
    ~TCrToolReconcileTransmittalForm() override;

    TCrToolReconcileTransmittalFrame* Frame() const { return frame_; }
    QTextBrowser* wbHelp() const { return help_; }
    QWidget* SaveButton() const;
    QWidget* CancelButton() const;
    TCrDepositRecTransmittalBusinessRules* Rules() const { return rules_.get(); }

    // A new row for the deposit, bound to the dialog.
    void TakeTransmittal(TCRDeposit* deposit);
    // Difference red and Save off unless it is zero.
    void UpdateBalanceDisplay();
    bool Saved() const { return saved_; }

protected:
    void CommitChanges() override;
    void DiscardChanges() override;
    void showEvent(QShowEvent* event) override;

private:
    TCrToolReconcileTransmittalFrame* frame_;
    QTextBrowser* help_;
    std::unique_ptr<TCrDepositRecTransmittalBusinessRules> rules_;
    int32_t transmittalId_ = 0;
    bool saved_ = false;
};

// The help pane's page: the shared style around the text.
std::string CrHelpHtml(const std::string& text);
