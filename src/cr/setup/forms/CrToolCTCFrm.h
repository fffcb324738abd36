#pragma once
// The copy tool of transaction codes: the codes of the From department are
// listed on the left; the user moves the ones to copy to the right, picks
// the To department and presses Copy. Codes that would draw a warning stop
// the whole copy (the first of them is focused); after a copy, successful
// or not, the window is cleared. Only another From department reloads the
// grids: a look at its list keeps the codes picked to copy.
#include <memory>
#include <string>
#include <vector>

#include "QorToolWindowFrm.h"

namespace Ui {
class CrToolCTCForm;
}
class QPushButton;
class QTableWidget;
class TIncCombo;

class TCrToolCTCForm : public TKYSToolWindowForm {
    Q_OBJECT

public:
    explicit TCrToolCTCForm(QWidget* parent = nullptr);
    ~TCrToolCTCForm() override;

    // Copying changes transaction codes: the transaction-code right.
    static bool MayOpen();

    TIncCombo* cbFromDept() const;
    TIncCombo* cbToDept() const;
    QTableWidget* cxgFromTranCodes() const;
    QTableWidget* cxgToTranCodes() const;
    QPushButton* btnAdd() const;
    QPushButton* btnRemove() const;
    QPushButton* btnAddAll() const;
    QPushButton* btnRemoveAll() const;
    QPushButton* btnOK() const;

    void cbFromDeptCloseUp();
    void btnAddClick();
    void btnRemoveClick();
    void btnAddAllClick();
    void btnRemoveAllClick();
    void btnOKClick();
    void FormUpdateUIActionExecute();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void moveSelected(QTableWidget* from, QTableWidget* to);
    void moveAll(QTableWidget* from, QTableWidget* to);
    void clearWindow();

    std::unique_ptr<Ui::CrToolCTCForm> ui_;
    // The From department the grids were loaded for ("": none).
    std::string loadedFromKey_;
    // The From department's codes: keys and "code;description" items.
    std::vector<std::string> keys_;
    std::vector<std::string> items_;
};

void RegisterCrCopyTranCodeTool();
void UnregisterCrCopyTranCodeTool();
