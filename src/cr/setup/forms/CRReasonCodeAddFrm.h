#pragma once
// The "New Reason Code" dialog of the reason-code combos: the reason-code
// frame with the typed name and the combo's type. OK is refused, with every
// message, while a check fails or the name is taken; on OK the code joins
// the storage's working collection (written with the caller's next apply).
#include <cstdint>
#include <memory>
#include <string>

#include "KYSChildFrm.h"

namespace Ui {
class CRReasonCodeAddForm;
}
class TCrRCTFrame;
class TQorSetControlEditMode;

class TCRReasonCodeAddForm : public TKYSSecondaryForm {
    Q_OBJECT

public:
    explicit TCRReasonCodeAddForm(QWidget* parent = nullptr);
    ~TCRReasonCodeAddForm() override;
    TCrRCTFrame* Frame() const;

    // The name, Active ticked and fixed, type 1 Bank Credit, 2 Bank Debit,
    // else neither; the frame's combos.
    void LoadFields(const std::string& name, int type);
    // Adds the code of the fields; answers its key, the name goes back.
    int32_t SaveFields(std::string& name);

protected:
    bool CloseQuery(int modalResult) override;
    void showEvent(QShowEvent* event) override;

private:
    std::unique_ptr<Ui::CRReasonCodeAddForm> ui_;
    std::unique_ptr<TQorSetControlEditMode> editMode_;
};

// Shows the dialog over the name and type; true with the new code's name
// and key when confirmed.
bool RunNewReasonCode(std::string& name, int32_t& id, int type);
