#pragma once
// The customer (payer) combos, names only or name with address, editable or
// not. Below 750 customers a combo holds every active customer; from 750 on
// it reads, as the user types, the first 100 active customers whose name
// begins with the first three letters typed.
#include <memory>
#include <string>

#include "KysComboConfigure.h"
#include "QorComboList.h"

class TIncCombo;

inline constexpr int kCrCustomerTypeAheadCount = 750;
inline constexpr int kCrCustomerTypeAheadRows = 100;

class TCrComboListCustomers : public TQorComboList {
public:
    // Names only lists each name once.
    explicit TCrComboListCustomers(bool namesOnly) : namesOnly_(namesOnly) {}
    // The matches of the typed text (FillMatches).
    void LoadRows(TIncComboEngine& combo, TIncComboItems& rows, const std::string& filter) override;
    // The customer's name, read by key; empty when none.
    std::string TextOfKey(int key) override;

private:
    bool namesOnly_;
};

class TCrComboConfigureCustomers : public TKysComboConfigure {
public:
    TCrComboConfigureCustomers(bool namesOnly, bool editable);
    ~TCrComboConfigureCustomers() override;
    bool NamesOnly() const { return namesOnly_; }
    bool Editable() const { return editable_; }
    void RecountRecords() override;
    void SetUpCombo(TIncCombo& combo);

private:
    bool namesOnly_;
    bool editable_;
    std::unique_ptr<TCrComboListCustomers> list_;
};

TCrComboConfigureCustomers& CrCustomersConfigure(bool namesOnly, bool editable);
