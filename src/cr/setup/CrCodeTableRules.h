#pragma once
// The base of the rules over one cash-receipts code-table row: the row, the
// delete question, the announcement of changed properties to the bound
// screens and the one exception that carries every validation message.
#include <initializer_list>

#include "KYSBusinessRules.h"

namespace kydao {
class TTableModel;
}

class TCrCodeTableRules : public TKYSBusinessRules {
public:
    explicit TCrCodeTableRules(kydao::TTableModel* row);

    // Null once the row was deleted.
    kydao::TTableModel* Row() const { return row_; }
    bool HasRow() const { return row_ != nullptr; }

    // Base save, then one apply of the storage.
    void SaveData() override;

protected:
    // The delete warning with Yes and No; true on Yes.
    bool ConfirmDelete();
    // The row leaves the rules (it is about to be freed by its collection).
    void ForgetRow() { row_ = nullptr; }
    // The properties, all metadata, then a refresh of the bound screens.
    void Announce(std::initializer_list<const char*> properties);
    // Clears the error list, adds each failed rule's message and raises one
    // EQorSimpleOrDetailException with them when any.
    struct Rule {
        bool passes;
        const char* message;
    };
    void RaiseFailedRules(std::initializer_list<Rule> rules);

private:
    kydao::TTableModel* row_;
};
