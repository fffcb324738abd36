/*
 * Adapts the base selection dialog to cash receipts by supplying its folders, the edit right and
 * the route to the designer; ChooseReport runs it modally and hands back the chosen file.
 */
#include "CRReportSelectionFrm.h"

#include <memory>

#include "KYSUserRights.h"
#include "QorDialogs.h"
#include "QorMetadataServices.h"
#include "QorReportDispatch.h"
#include "QorReportTemplates.h"

TCRReportSelectionForm::TCRReportSelectionForm(QWidget* parent) : TKYSReportSelectionForm(parent) {}

void TCRReportSelectionForm::FormCreate()
{
    TKYSReportSelectionForm::FormCreate();
    AllowReportEditing(UserHasRight("cr_edit_reports"));
}

void TCRReportSelectionForm::AssignReportFolders()
{
    StandardFolder = qor::reports::ResolveTemplatePath(qor::reports::ReportsRootFolder() + "Standard/");
    // Keeps the folder ending in a slash; an empty one stays empty, since a lone slash would mean
    // the root folder.
    if (!StandardFolder.empty() && StandardFolder.back() != '/') StandardFolder += '/';
    CustomFolder = qor::reports::CustomReportsFolder(DbFolderService(), "");
}

void TCRReportSelectionForm::EditCustomReport()
{
    // The two false arguments keep the filter form in and direct printing off.
    qor::reports::RunReportFile(ChosenReportFile, "EDIT", false, false);
}

bool TCRReportSelectionForm::AcceptTemplate(const std::string& path, std::string& caption)
{
    return TKYSReportSelectionForm::AcceptTemplate(path, caption);
}

bool ChooseReport(const std::string& defaultNodeName, bool openDefault, std::string& templateFile)
{
    auto dialog = std::make_unique<TCRReportSelectionForm>();
    dialog->DefaultNodeName = defaultNodeName;
    dialog->InitialNodeName = defaultNodeName;
    dialog->OpenDefault = openDefault;
    const bool chosen = DialogPresenter().ExecModal(*dialog) == mrOk;
    // On cancel templateFile keeps what the caller had in it.
    if (chosen) templateFile = dialog->ChosenReportFile;
    return chosen;
}
