// The business-rule edit dialog: Save runs the exit validation of the
// control being left, then the descendant's editing steps in order; Cancel
// drops the changes; the dialog stays open when the control refuses or a
// step fails.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <string>
#include <vector>

#include "FormTestSupport.h"
#include "QORBREditFrm.h"
#include "QORCalendarEdit.h"
#include "QorApplicationExceptions.h"
#include "QorDialogs.h"
#include "QorExceptions.h"
#include "QorScriptedDialogPresenter.h"
#include "TestSupport.h"

namespace {

class BREditProbeForm : public TQORBREditForm {
public:
    explicit BREditProbeForm(std::vector<std::string>& log) : log_(log)
    {
        setObjectName(QStringLiteral("BREditProbeForm"));
        setWindowTitle(QStringLiteral("Reconcile Transmittal"));
        auto* form = new QFormLayout;
        edtTransmittal = new QLineEdit(QStringLiteral("TR-2026-0142"), ClientArea());
        edtTransmittal->setObjectName(QStringLiteral("edtTransmittal"));
        form->addRow(QStringLiteral("Transmittal:"), edtTransmittal);
        calReconciled = new TQORCalendarEdit(ClientArea());
        calReconciled->setObjectName(QStringLiteral("calReconciled"));
        form->addRow(QStringLiteral("Reconciled on:"), calReconciled);
        edtMemo = new QLineEdit(QStringLiteral("Deposited with First National"), ClientArea());
        edtMemo->setObjectName(QStringLiteral("edtMemo"));
        form->addRow(QStringLiteral("Memo:"), edtMemo);
        static_cast<QVBoxLayout*>(ClientArea()->layout())->addLayout(form);
        resize(420, 190);
    }
    QLineEdit* edtTransmittal;
    TQORCalendarEdit* calReconciled;
    QLineEdit* edtMemo;
    bool failCommit = false;

protected:
    void StartEditing() override { log_.push_back("StartEditing"); }
    void BeforeCommit() override { log_.push_back("BeforeCommit"); }
    void CommitChanges() override
    {
        log_.push_back("CommitChanges");
        if (failCommit) throw qor::Exception("lock conflict on no wait transaction");
    }
    void DiscardChanges() override { log_.push_back("DiscardChanges"); }

private:
    std::vector<std::string>& log_;
};

class BREditFormTest : public ::testing::Test {
protected:
    std::vector<std::string> log;
    TQorScriptedDialogPresenter presenter;
    TScopedDialogPresenter scope{presenter};
    qor::TScopedRecordingExceptionHandler handler;
};

}  // namespace

TEST_F(BREditFormTest, SaveRunsTheStepsInOrderAndClosesWithOK)
{
    BREditProbeForm form(log);
    qortest::runPostedCalls();
    presenter.QueueDialog([&](QDialog& d) {
        qortest::showActiveWindow(d);
        form.calReconciled->setText(QStringLiteral("6/30/2026"));
        form.calReconciled->setFocus();
        QApplication::processEvents();
        qortest::saveScreenshot(d, "business_rule_dialog");
        TQorScriptedDialogPresenter::ClickButton(d, "SaveButton");
    });
    EXPECT_EQ(DialogPresenter().ExecModal(form), mrOk);
    EXPECT_EQ(log, (std::vector<std::string>{"StartEditing", "BeforeCommit", "CommitChanges"}));
    EXPECT_TRUE(handler.Messages.empty());
}

TEST_F(BREditFormTest, ARefusedExitOrAFailedCommitKeepsTheDialogOpen)
{
    BREditProbeForm form(log);
    qortest::runPostedCalls();
    qortest::showActiveWindow(form);
    // The date edit being left refuses its text: it keeps the focus, nothing is saved.
    form.calReconciled->setFocus();
    QApplication::processEvents();
    form.calReconciled->setText(QStringLiteral("31/31/31"));
    form.FormSaveAction->trigger();
    QApplication::processEvents();
    EXPECT_EQ(form.result(), mrNone);
    EXPECT_TRUE(log.empty());
    EXPECT_TRUE(form.calReconciled->hasFocus());
    EXPECT_EQ(handler.Messages.size(), 1u);

    // A failing commit reaches the handler and the dialog stays open.
    form.calReconciled->setText(QStringLiteral("6/30/2026"));
    handler.Messages.clear();
    form.failCommit = true;
    form.FormSaveAction->trigger();
    EXPECT_EQ(form.result(), mrNone);
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(handler.Messages, std::vector<std::string>{"lock conflict on no wait transaction"});
    EXPECT_EQ(log, (std::vector<std::string>{"StartEditing", "BeforeCommit", "CommitChanges"}));
}

TEST_F(BREditFormTest, CancelDropsTheChangesAndSuppressesTheExitCheck)
{
    BREditProbeForm form(log);
    qortest::runPostedCalls();
    auto* cancel = form.findChild<QPushButton*>(QStringLiteral("CancelButton"));
    EXPECT_TRUE(form.SuppressesExitCheck(cancel));
    EXPECT_FALSE(form.SuppressesExitCheck(form.findChild<QPushButton*>(QStringLiteral("SaveButton"))));
    presenter.QueueDialog([](QDialog& d) { TQorScriptedDialogPresenter::PressEscape(d); });
    EXPECT_EQ(DialogPresenter().ExecModal(form), mrCancel);
    EXPECT_EQ(log, std::vector<std::string>{"DiscardChanges"});
}
