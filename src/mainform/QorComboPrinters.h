#pragma once
// The printers combo: the names of the printers installed on this machine
// (the platform's printer list, in its order); the printer name is the
// value, there is no key list. A machine without printers gives an empty
// list.
#include <QStringList>
#include <functional>

#include "QorComboList.h"

class TIncCombo;

class TQorComboConfigurePrinters : public TQorComboConfigure {
public:
    void SetUpCombo(TIncCombo& combo, bool canBeBlank);

    // The installed printers' names; a test may give its own list.
    static QStringList PrinterNames();
    static void SetPrinterNamesSource(std::function<QStringList()> source);
};

TQorComboConfigurePrinters& QorPrintersConfigure();
