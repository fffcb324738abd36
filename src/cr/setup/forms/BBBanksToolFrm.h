#pragma once
// The banks window: a tool window whose roll-out lists the banks by name and
// whose detail frame edits one bank with its bank accounts, beside the
// suite's inline help pane. Everything it saves goes through the bank rules
// (one apply per save). Open to users with the program's bank right
// ("cr_bb_banks_update" in cash receipts); RegisterBBBanksToolForms registers
// the window and its list form by class name.
#include <memory>
#include <string>
#include <string_view>

#include "CRCodeTableLists.h"
#include "KYSListViewFrm.h"
#include "KYSViewPopupToolWindowFrm.h"

class TBBBanksFrame;
class TBBBankBusinessRules;
class TQorInlineHelpFrame;
class TBBBanksHelpAnchor;

// The bank list: BB_LIST_BANKS under the filter, whole, in the given order.
class TBBListBankSearch : public TCRListBankSearch {
public:
    using TCRListBankSearch::TCRListBankSearch;
};

// Wraps each bank row in the bank list rules.
class TBbListBankViewService : public TCRListBankViewService {
public:
    using TCRListBankViewService::TCRListBankViewService;
};

// The bank rules of the chosen row, read from BB_BANKS by key (or over a new
// bank while inserting).
class TBbListBankFromListViewService : public TCRListFromListViewService {
public:
    explicit TBbListBankFromListViewService(TQORSearch* search);
};

class TBBBanksToolListForm : public TKYSListViewForm {
    Q_OBJECT

public:
    explicit TBBBanksToolListForm(QWidget* parent = nullptr);
};

class TBBBanksToolForm : public TKYSViewPopupToolWindowInlineHelpForm {
    Q_OBJECT

public:
    explicit TBBBanksToolForm(QWidget* parent = nullptr);
    ~TBBBanksToolForm() override;

    // The right of the program: "<program>_bb_banks_update", or
    // "bb_banks_update" for the bank book itself.
    static std::string RightName(std::string_view programBaseName);
    static bool MayOpen();

    TBBBanksFrame& Frame() const { return *frame_; }
    TQorInlineHelpFrame& HelpFrame() const { return *helpFrame_; }
    TBBBankBusinessRules* BankRules() const;

    void FillListItem(QTreeWidgetItem& item) override;
    void SwitchEditing(bool editing) override;
    // The bank fields, then the bank-account fields.
    void PullDetailValues() override;
    void BeginEditSnapshot() override;
    void actSaveExecute() override;
    void actCancelExecute() override;
    void BindRules(TQORCustomBindableBusinessRules* rules) override;
    void ShowMetadata(QObject* sender) override;

    void frameBanksbtnNewBankAccountClick();
    void frameBanksbtnEditBankAccountClick();
    // Deletes the selected bank account after a question; a refused delete
    // is undone and raised as EDeleteException.
    void frameBankspmDeleteBankAccountClick();
    void EnableSaveCancel(bool enabled);

protected:
    void FormStartupActionExecute() override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void showHelpTopic(const char* topic);
    void placeHelpFrame();

    TBBBanksFrame* frame_;
    std::unique_ptr<TBbListBankFromListViewService> listService_;
    TQorInlineHelpFrame* helpFrame_;
    std::unique_ptr<TBBBanksHelpAnchor> helpAnchor_;
};

void RegisterBBBanksToolForms();
void UnregisterBBBanksToolForms();
