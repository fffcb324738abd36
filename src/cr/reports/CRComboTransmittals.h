#pragma once
// The combo of the open transmittals (deposits of the transmittal status),
// newest deposit date first: "department;date;amount;" with the deposit key.
// Every transmittal has its row; where several share department, date and
// amount, each of them shows its number after the department ("Clerk
// (Transmittal 61)"), in number order. Table events do not reload it.
#include <string>
#include <vector>

#include "KysComboConfigure.h"

class TIncCombo;

struct TCrTransmittalEntry {
    std::string DeptName;
    double DepositDate = 0;
    int64_t AmountTenThousandths = 0;
    int32_t Key = 0;
};

class TCrComboConfigureTranmittal : public TKysComboConfigure {
public:
    TCrComboConfigureTranmittal() : TKysComboConfigure("") {}
    void SetUpCombo(TIncCombo& combo);
    // Captions and keys of the entries, one row each, in their order.
    static void BuildItems(const std::vector<TCrTransmittalEntry>& entries, std::vector<std::string>& captions,
                           std::vector<std::string>& keys);
    // The open transmittals of the database, newest first.
    static std::vector<TCrTransmittalEntry> ReadEntries();
};

TCrComboConfigureTranmittal& CrTransmittalsConfigure();
