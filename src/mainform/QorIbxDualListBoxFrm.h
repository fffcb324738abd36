#pragma once
// The assignment dialog ("Assign"): the dual list frame in the custom
// dialog, and ShowAssignDialog, which fills it, shows it modally and reads
// the choice back.
#include <memory>
#include <string>
#include <string_view>

#include "QorCustomDialogFrm.h"
#include "StringList.h"

namespace Ui {
class QorIbxDualListBoxClient;
}
class TQORDualListBoxFrame;

class TQorIbxDualListBoxForm : public TQorCustomDialogForm {
    Q_OBJECT

public:
    explicit TQorIbxDualListBoxForm(QWidget* parent = nullptr);
    ~TQorIbxDualListBoxForm() override;

    TQORDualListBoxFrame* frameListBox() const;

private:
    std::unique_ptr<Ui::QorIbxDualListBoxClient> client_;
};

// Shows "Assign <noun>" with all items (name=value lines; the names are
// shown) on the left and the assigned ones on the right; view and edit
// rights stay paired unless the application option [Security]
// DeleteVieworEditAlso is off. OK replaces `assigned` by key + "=" + entry
// for every chosen entry in its order and answers true; Cancel leaves it
// and answers false.
bool ShowAssignDialog(std::string_view key, std::string_view noun, std::string_view ownerName,
                      qor::StringList& assigned, const qor::StringList& all);
