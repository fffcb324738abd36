#pragma once
// A report run from the report tree as the user runs it: the standard
// template chosen in the selection dialog, its filter answered by the given
// step, the preview printed to a PDF file through the print dialog, and the
// template opened in the designer. The scripted presenter answers every
// dialog; the steps check what they can and leave the verdicts to the test.
#include <gtest/gtest.h>

#include <QDialog>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <functional>
#include <string>

#include "QorReportDispatch.h"
#include "CRReportSelectionFrm.h"
#include "QorFormCore.h"
#include "QorReportDesigner.h"
#include "QorReportPreview.h"
#include "QorReportPrintDialog.h"
#include "QorScriptedDialogPresenter.h"

namespace crtest {

using namespace qor::reports;

using TreeFilterStep = std::function<void(QDialog&)>;

// Chooses `file` in the selection dialog opened on the tree of `group`;
// returns the file the dialog handed back.
inline std::string ChooseFromReportTree(TQorScriptedDialogPresenter& presenter, const std::string& group,
                                        const std::string& file)
{
    presenter.QueueDialog([&](QDialog& dialog) {
        auto& form = dynamic_cast<TCRReportSelectionForm&>(dialog);
        TQorFormCore::Of(&dialog)->RunPendingStartup();
        form.btnExpandAllClick();
        std::string path;
        for (int i = 0; i < form.shAllReports.count(); ++i)
            if (form.shAllReports.valueFromIndex(i) == file) path = form.shAllReports.nameAt(i);
        ASSERT_FALSE(path.empty()) << file << " is not in the tree";
        for (QTreeWidgetItemIterator it(form.tvReports()); *it; ++it)
            if (form.NodePathOf(*it) == path) form.tvReports()->setCurrentItem(*it);
        ASSERT_EQ(form.ChosenReportFile, file);
        TQorScriptedDialogPresenter::ClickButton(dialog, "btnOK");
    });
    std::string chosen;
    EXPECT_TRUE(ChooseReport(group, false, chosen));
    return chosen;
}

// Runs `file` for viewing with `filter` answering its filter form and prints
// the preview to `pdf`; true when the preview was shown.
inline bool PreviewAndPrintFromTree(TQorScriptedDialogPresenter& presenter, const std::string& file,
                                    const TreeFilterStep& filter, const std::string& pdf)
{
    bool previewed = false;
    presenter.QueueDialog(filter);
    presenter.QueueDialog([&](QDialog& dialog) {
        previewed = dynamic_cast<TQorReportPreviewForm*>(&dialog) != nullptr;
        ASSERT_TRUE(previewed) << dialog.metaObject()->className();
        presenter.QueueDialog([&](QDialog& print) {
            auto& form = dynamic_cast<TQorReportPrintDialog&>(print);
            TQorPrintRequest request = form.request();
            request.toFile = true;
            request.device = "Portable Document Format (PDF)";
            request.fileName = pdf;
            form.setRequest(request);
            form.accept();
        });
        TQorScriptedDialogPresenter::ClickButton(dialog, "btnPrint");
        dialog.reject();
    });
    RunReportFile(file, "VIEW", false, false);
    return previewed;
}

// Runs `file` for design with `filter` answering its filter form; true when
// the designer opened on that template.
inline bool DesignFromTree(TQorScriptedDialogPresenter& presenter, const std::string& file,
                           const TreeFilterStep& filter)
{
    bool designed = false;
    presenter.QueueDialog(filter);
    presenter.QueueDialog([&](QDialog& dialog) {
        auto* designer = dynamic_cast<TQorReportDesignerForm*>(&dialog);
        ASSERT_NE(designer, nullptr) << dialog.metaObject()->className();
        designed = designer->FileName() == file;
        dialog.reject();
    });
    RunReportFile(file, "EDIT", false, false);
    return designed;
}

}  // namespace crtest
