/*
 * Fills a combo with printer names taken from a replaceable source, or from Qt's printer list when
 * none is set. The source is shared by the whole process.
 */
#include "QorComboPrinters.h"

#include <QPrinterInfo>

#include "IncCombo.h"
#include "QorAnsi.h"

namespace {

std::function<QStringList()>& comboPrintersSource()
{
    static std::function<QStringList()> source;
    return source;
}

}  // namespace

QStringList TQorComboConfigurePrinters::PrinterNames()
{
    if (comboPrintersSource()) return comboPrintersSource()();
    return QPrinterInfo::availablePrinterNames();
}

void TQorComboConfigurePrinters::SetPrinterNamesSource(std::function<QStringList()> source)
{
    // Passing an empty function brings back the platform's list.
    comboPrintersSource() = std::move(source);
}

void TQorComboConfigurePrinters::SetUpCombo(TIncCombo& combo, bool canBeBlank)
{
    TIncComboEngine& e = combo.Engine();
    ApplyToCombo(e);
    e.AutoDropDown = TAutoDropDown::adChanged;
    e.DropDownOptions.Width = 500;
    e.ReplaceItems([&] {
        // The names are copied at this moment; a printer installed later appears only after
        // another SetUpCombo.
        for (const QString& name : PrinterNames()) e.Items().Add(qor::qStringToAnsi(name));
    });
    // Keeps the order in which PrinterNames returned them.
    e.SetListSorted(false);
    e.Style = TComboStyle::csIncSearch;
    e.CanBeBlank = canBeBlank;
    e.AttachComboAdd(nullptr);
    e.AttachComboValidate(nullptr);
}

TQorComboConfigurePrinters& QorPrintersConfigure()
{
    static TQorComboConfigurePrinters object;
    return object;
}
