#pragma once
// The detail of a quick code: department, description, the active flag and
// the grid of its default receipt transactions, bound by control names.
//
// Lines need a department: entering the grid adds a first line only when a
// department is chosen, and starting to edit a cell or appending a line
// without one is refused with a message. The transaction-code column lists
// the chosen department's codes; the department of a saved quick code
// cannot be changed here.
#include <QPointer>
#include <cstdint>
#include <memory>

#include "KYSUIFrme.h"
#include "QorComboList.h"
#include "QorDevExGridUtils.h"

namespace Ui {
class CRMTWToolQuickCodeFrame;
}
class QCheckBox;
class QLabel;
class QLineEdit;
class TIncCombo;
class TQorGridView;

inline constexpr const char* kCrQuickCodeNeedsDepartment =
    "You must enter a department before you may enter default receipt transactions.";

class TCRMTWToolQuickCodeFrame : public TKYSUIFrame, public IQorComboReloadListener {
    Q_OBJECT

public:
    explicit TCRMTWToolQuickCodeFrame(QWidget* parent = nullptr);
    ~TCRMTWToolQuickCodeFrame() override;

    TIncCombo* cbCrdeptid;
    QLineEdit* edtQuickcodedescr;
    QCheckBox* ckbActiveYnBool;
    TQorGridView* cxgQuickCodeDetails;
    TQorDevExGridUtils GridUtils;

    // 0 none, 1 editing a saved quick code, 2 adding one.
    uint8_t Mode = 0;

    // The grid follows the edit state; the department is editable only while editing a new quick code.
    void SetEditing(bool editing);
    // The key of the chosen department, 0 when none.
    int32_t DepartmentKey() const;
    // A department is chosen; else the message is shown and false returned.
    bool DepartmentGuard();
    // A line counts as blank unless it has a code and an amount.
    bool RowIsBlank(int row) const;

    void ComboSourceChanged(const IQorTableObserver& observer) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void departmentChanged();
    void gridEntering();

    std::unique_ptr<Ui::CRMTWToolQuickCodeFrame> ui_;
};
