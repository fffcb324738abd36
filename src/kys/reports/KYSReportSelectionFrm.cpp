/*
 * Adapts the general report selection dialog to the suite: it switches off template editing unless
 * allowed, filters standard templates by ledger flavour and renames master lists in the program
 * GL. The base class does the main work, and the code here runs after it or answers its questions.
 * Editing is off after FormCreate, so permission has to be given later than that.
 */
#include "KYSReportSelectionFrm.h"

#include <QPushButton>
#include <QTreeWidget>

#include "KYDao.h"
#include "KYDao_Models.h"
#include "KYDao_StorageLookups.h"
#include "KYSAccountLabels.h"
#include "QorConversions.h"
#include "QorLockWindow.h"
#include "QorReportTemplates.h"
#include "QorText.h"
#include "VelnorIniFiles.h"

TKYSReportSelectionForm::TKYSReportSelectionForm(QWidget* parent) : TQorAppReportControlForm(parent)
{
    for (const char* name : {"btnNew", "btnHelp", "Bevel2", "Bevel3"})
        if (QWidget* w = findChild<QWidget*>(name)) w->hide();
}

TKYSReportSelectionForm::~TKYSReportSelectionForm()
{
    shCustomReports.clear();
    shAllReports.clear();
}

void TKYSReportSelectionForm::FormCreate()
{
    TQorAppReportControlForm::FormCreate();
    CanEditReports = false;
}

void TKYSReportSelectionForm::AllowReportEditing(bool value)
{
    CanEditReports = value;
    UpdateUI();
}

void TKYSReportSelectionForm::FormUpdateUIActionExecute()
{
    TQorAppReportControlForm::FormUpdateUIActionExecute();
    // The base class sets the buttons first; the rights then only take away, so this order has to
    // stay.
    ApplyReportRights();
}

void TKYSReportSelectionForm::ApplyReportRights()
{
    TQorScreenLockScope lock;
    if (CanEditReports) return;
    for (const char* name : {"btnClone", "btnEdit", "btnDelete"}) button(name)->setEnabled(false);
    // An enabled rename button shows that the base class has left renaming on, so the tree is made
    // read-only just in that case.
    if (button("btnRename")->isEnabled()) {
        button("btnRename")->setEnabled(false);
        SetTreeReadOnly();
    }
}

bool TKYSReportSelectionForm::OrganisationLedgerFlavor(std::string& flavor) const
{
    KYDao::TStorage& storage = KYDao::SuiteStorage();
    TGlChtOptions* rows = &storage.GlChtOptionsWorking();
    if (rows->Count() == 0) rows = &storage.LoadAllGlChtOptions();
    if (rows->Count() == 0) return false;
    flavor = rows->ModelAt(0)->LedgerFlavor();
    return true;
}

std::string TKYSReportSelectionForm::ApplicationCode() const
{
    return AppCodeFromExe();
}

// Only standard templates with an ampersand are filtered. "Budget & AB CD" is shown as "Budget"
// and accepted for flavour AB or CD; without codes behind the sign it is accepted for any flavour.
// A marked template whose path contains the custom folder is refused.
bool TKYSReportSelectionForm::AcceptTemplate(const std::string& path, std::string& caption)
{
    caption = qor::reports::ReportTemplateCaption(path, false);
    if (!LoadingStandard) return true;
    const auto amp = caption.find('&');
    if (amp == std::string::npos) return true;
    const std::string flavours = qor::Trimmed(caption.substr(amp + 1));
    caption = qor::Trimmed(caption.substr(0, amp));
    std::string custom = qor::reports::SlashedPath(CustomFolder);
    if (!custom.empty() && qor::reports::SlashedPath(path).find(custom) != std::string::npos) return false;
    if (flavours.empty()) return true;
    std::string flavor;
    if (!OrganisationLedgerFlavor(flavor)) return false;
    return flavours.find(flavor) != std::string::npos;
}

void TKYSReportSelectionForm::RelabelMasterList(std::string& caption)
{
    if (qor::UpperAscii(ApplicationCode()) != "GL") return;
    const TKYSAccountLabels* labels = KYSAccountLabels();
    if (!labels) return;
    const std::string key = qor::UpperAscii(qor::Trimmed(caption));
    const std::string* replacement = nullptr;
    if (key == "FUNDS MASTER LIST")
        replacement = &labels->FundsListTitle;
    else if (key == "DEPARTMENTS MASTER LIST")
        replacement = &labels->ActivitiesListTitle;
    else if (key == "ACCOUNTS MASTER LIST")
        replacement = &labels->AccountsListTitle;
    // A caption that is no known title, or whose label is empty, stays as it was.
    if (replacement && !replacement->empty()) caption = *replacement;
}
