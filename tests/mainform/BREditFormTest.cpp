// The business-rule edit dialog: Save runs the exit validation of the
// control being left, reads the bound controls back, validates and saves
// the rules between the descendant's editing steps; Cancel lets the rules
// prepare and drops the changes; the dialog stays open when the control
// refuses, the rules are not valid or a step fails.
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
#include "QorBindingManager.h"
#include "QorDialogs.h"
#include "QorExceptions.h"
#include "QorScriptedDialogPresenter.h"
#include "QorUIFrame.h"
#include "RulesTestModel.h"
#include "TestSupport.h"

namespace {

// Logs the descendant's steps; the commit fails on request.
class BREditLoggedForm : public TQORBREditForm {
public:
    // Keeps a reference to the caller's log, so the log must outlive the form. The rules write to
    // the same vector, which puts the steps of both into one sequence.
    explicit BREditLoggedForm(std::vector<std::string>& log) : log_(log) {}
    // Read at each commit, so a test can switch it on after the form has been shown.
    bool failCommit = false;

protected:
    void StartEditing() override { log_.push_back("StartEditing"); }
    void BeforeCommit() override { log_.push_back("BeforeCommit"); }
    // Logs before it throws, so a failed commit still leaves its entry and the tests can see how
    // far Save got.
    void CommitChanges() override
    {
        log_.push_back("CommitChanges");
        if (failCommit) throw qor::Exception("lock conflict on no wait transaction");
    }
    void DiscardChanges() override { log_.push_back("DiscardChanges"); }

private:
    std::vector<std::string>& log_;
};

// A dialog without rules: its edits are not bound to anything, so a Save goes through the exit
// check and the descendant's steps alone.
class BREditProbeForm : public BREditLoggedForm {
public:
    explicit BREditProbeForm(std::vector<std::string>& log) : BREditLoggedForm(log)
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
        // The cast is unchecked and relies on the client area having a vertical box layout.
        static_cast<QVBoxLayout*>(ClientArea()->layout())->addLayout(form);
        resize(420, 190);
    }
    QLineEdit* edtTransmittal;
    TQORCalendarEdit* calReconciled;
    QLineEdit* edtMemo;
};

// The payment's rules, recording what Save and Cancel ask of them.
class BREditPaymentRules : public TRulesTestRules {
public:
    // Hands the data object to the base class and keeps only a reference to the log. Both belong
    // to the caller and must live as long as the rules.
    BREditPaymentRules(TCustomModel* data, std::vector<std::string>& log) : TRulesTestRules(data), log_(log) {}
    // Records the payer name held by the data object at this moment. An entry "SaveData J. Jones"
    // therefore proves that the edit was read back before the rules were asked to save. Nothing is
    // stored, and the cast requires the object to be a TRulesTestPayment.
    void SaveData() override { log_.push_back("SaveData " + static_cast<TRulesTestPayment*>(DataObject())->PayerName); }
    void PrepareCancel() override { log_.push_back("PrepareCancel"); }

private:
    std::vector<std::string>& log_;
};

// Builds the named edits and knows nothing of the payment. Values appear in them only after a test
// has passed rules to the form's EditRules.
class BREditPaymentFrame : public TQORUIFrame {
public:
    explicit BREditPaymentFrame(QWidget* parent) : TQORUIFrame(parent)
    {
        setObjectName(QStringLiteral("framePayment"));
        auto* form = new QFormLayout(this);
        form->setContentsMargins(0, 0, 0, 0);
        // Created first, which also makes it first in Qt's default tab order. The tests expect the
        // opening focus here, so new edits belong after it.
        edtPayerName = new QLineEdit(this);
        edtPayerName->setObjectName(QStringLiteral("edtPayerName"));
        form->addRow(QStringLiteral("Payer name:"), edtPayerName);
        edtAmount = new QLineEdit(this);
        edtAmount->setObjectName(QStringLiteral("edtAmount"));
        form->addRow(QStringLiteral("Amount:"), edtAmount);
        calPaymentDate = new TQORCalendarEdit(this);
        calPaymentDate->setObjectName(QStringLiteral("calPaymentDate"));
        form->addRow(QStringLiteral("Paid on:"), calPaymentDate);
    }
    QLineEdit* edtPayerName;
    QLineEdit* edtAmount;
    TQORCalendarEdit* calPaymentDate;
};

// The constructor places the frame but attaches no rules. Each test calls EditRules itself, so it
// can choose whether that happens before or after the start-up.
class BREditBoundProbeForm : public BREditLoggedForm {
public:
    explicit BREditBoundProbeForm(std::vector<std::string>& log) : BREditLoggedForm(log)
    {
        setObjectName(QStringLiteral("BREditBoundProbeForm"));
        setWindowTitle(QStringLiteral("Payment"));
        frame = new BREditPaymentFrame(ClientArea());
        ClientArea()->layout()->addWidget(frame);
        resize(380, 170);
    }
    BREditPaymentFrame* frame;
};

class BREditFormTest : public ::testing::Test {
protected:
    BREditFormTest()
    {
        // The member rules already points at payment when this body runs, so it sees these values.
        // They form a valid payment: emptying the payer name is enough to make the rules refuse.
        payment.PayerName = "Smith";
        payment.Amount = 25;
        payment.PaymentDate = qor::DateTime::fromDate(2026, 6, 30).days();
    }
    std::vector<std::string> log;
    TRulesTestPayment payment;
    // Built from payment and log, so it has to be declared after both.
    BREditPaymentRules rules{&payment, log};
    TQorScriptedDialogPresenter presenter;
    TScopedDialogPresenter scope{presenter};
    // Collects the messages of exceptions that reach the application's handler, so a failed Save
    // can be checked by its text.
    qor::TScopedRecordingExceptionHandler handler;
};

}  // namespace

TEST_F(BREditFormTest, SaveRunsTheStepsInOrderAndClosesWithOK)
{
    BREditProbeForm form(log);
    // Runs the form's posted start-up before the dialog is executed.
    qortest::runPostedCalls();
    presenter.QueueDialog([&](QDialog& d) {
        qortest::showActiveWindow(d);
        form.calReconciled->setText(QStringLiteral("6/30/2026"));
        // The focus sits in the date edit when Save is clicked, so its exit check runs, and
        // 6/30/2026 passes it.
        form.calReconciled->setFocus();
        QApplication::processEvents();
        qortest::saveScreenshot(d, "business_rule_dialog");
        TQorScriptedDialogPresenter::ClickButton(d, "SaveButton");
    });
    EXPECT_EQ(DialogPresenter().ExecModal(form), mrOk);
    // StartEditing belongs to Save, not to opening the dialog: the cancelled dialog in a later
    // test never logs it.
    EXPECT_EQ(log, (std::vector<std::string>{"StartEditing", "BeforeCommit", "CommitChanges"}));
    EXPECT_TRUE(handler.Messages.empty());
}

TEST_F(BREditFormTest, ARefusedExitOrAFailedCommitKeepsTheDialogOpen)
{
    BREditProbeForm form(log);
    qortest::runPostedCalls();
    // Shown without ExecModal, so the test keeps control and can look at the result while the
    // dialog is open.
    qortest::showActiveWindow(form);
    // The date edit being left refuses its text: it keeps the focus, nothing is saved.
    form.calReconciled->setFocus();
    // Lets the focus change take effect before the text is replaced. The edit must really be the
    // control being left for its exit check to matter.
    QApplication::processEvents();
    form.calReconciled->setText(QStringLiteral("31/31/31"));
    form.FormSaveAction->trigger();
    QApplication::processEvents();
    EXPECT_EQ(form.result(), mrNone);
    // Not even StartEditing was logged, so the exit check comes before the first editing step.
    EXPECT_TRUE(log.empty());
    EXPECT_TRUE(form.calReconciled->hasFocus());
    EXPECT_EQ(handler.Messages.size(), 1u);

    // A failing commit reaches the handler and the dialog stays open.
    form.calReconciled->setText(QStringLiteral("6/30/2026"));
    // Drops the date edit's complaint, so the comparison below sees the commit's message only.
    handler.Messages.clear();
    form.failCommit = true;
    form.FormSaveAction->trigger();
    EXPECT_EQ(form.result(), mrNone);
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(handler.Messages, std::vector<std::string>{"lock conflict on no wait transaction"});
    // The log ends with the attempted commit. The failure does not call DiscardChanges, since the
    // dialog is still open for another try.
    EXPECT_EQ(log, (std::vector<std::string>{"StartEditing", "BeforeCommit", "CommitChanges"}));
}

TEST_F(BREditFormTest, CancelDropsTheChangesAndSuppressesTheExitCheck)
{
    BREditProbeForm form(log);
    qortest::runPostedCalls();
    auto* cancel = form.findChild<QPushButton*>(QStringLiteral("CancelButton"));
    // Moving to Cancel must not trigger the check of the control being left, or a bad entry could
    // keep the user from leaving. Save gets no such exemption.
    EXPECT_TRUE(form.SuppressesExitCheck(cancel));
    EXPECT_FALSE(form.SuppressesExitCheck(form.findChild<QPushButton*>(QStringLiteral("SaveButton"))));
    // Escape takes the same way out as Cancel, ending with mrCancel and DiscardChanges.
    presenter.QueueDialog([](QDialog& d) { TQorScriptedDialogPresenter::PressEscape(d); });
    EXPECT_EQ(DialogPresenter().ExecModal(form), mrCancel);
    EXPECT_EQ(log, std::vector<std::string>{"DiscardChanges"});
}

TEST_F(BREditFormTest, BoundRulesAreShownAtStartUpAndReadValidatedAndSavedInOrder)
{
    {
        // The inner block ends the form's life before the last check, while the rules belong to
        // the fixture and live on.
        BREditBoundProbeForm form(log);
        // Called before the posted start-up has run, so the rules are attached but the edits are
        // still empty.
        form.EditRules(&rules);
        EXPECT_TRUE(form.HasBindingManager());
        EXPECT_TRUE(form.frame->edtPayerName->text().isEmpty());  // shown by the start-up
        presenter.QueueDialog([&](QDialog& d) {
            qortest::showActiveWindow(d);
            // The start-up runs here, inside the open dialog. Only then do the payment's values
            // and the opening focus appear.
            qortest::runPostedCalls();
            EXPECT_EQ(form.frame->edtPayerName->text(), QStringLiteral("Smith"));
            EXPECT_TRUE(form.frame->edtPayerName->hasFocus());  // the first control
            form.frame->edtAmount->setText(QStringLiteral("40.00"));
            form.frame->edtPayerName->setText(QStringLiteral("J. Jones"));
            qortest::saveScreenshot(d, "business_rule_dialog_bound");
            TQorScriptedDialogPresenter::ClickButton(d, "SaveButton");
        });
        EXPECT_EQ(DialogPresenter().ExecModal(form), mrOk);
        EXPECT_EQ(payment.PayerName, "J. Jones");
        // The text 40.00 typed in the dialog has come back as the number 40, replacing the 25 from
        // the fixture.
        EXPECT_EQ(payment.Amount, 40);
        // The rules save between StartEditing and BeforeCommit, so their writes fall inside the
        // descendant's editing and before its commit.
        EXPECT_EQ(log,
                  (std::vector<std::string>{"StartEditing", "SaveData J. Jones", "BeforeCommit", "CommitChanges"}));
        EXPECT_TRUE(handler.Messages.empty());
        EXPECT_EQ(rules.ChangePublisher().CountSubscribers(), 1);
    }
    // The form's end detached its screens from the rules.
    EXPECT_EQ(rules.ChangePublisher().CountSubscribers(), 0);
}

TEST_F(BREditFormTest, InvalidRulesARefusedExitAndAFailedSaveKeepTheBoundDialogOpen)
{
    BREditBoundProbeForm form(log);
    form.EditRules(&rules);
    qortest::runPostedCalls();
    qortest::showActiveWindow(form);
    // Rules that are not valid: nothing is saved.
    form.frame->edtPayerName->setText(QString());
    form.FormSaveAction->trigger();
    EXPECT_EQ(form.result(), mrNone);
    // Validation also precedes StartEditing, so refused rules leave nothing to undo.
    EXPECT_TRUE(log.empty());
    // The message pairs the field with its text as name=text and ends with a line break, which the
    // comparison includes.
    EXPECT_EQ(handler.Messages, std::vector<std::string>{"payername=The payer name is required.\r\n"});

    // The control being left refuses its exit: it keeps the focus, nothing is saved.
    handler.Messages.clear();
    // A valid name again, so that the date is the only thing that can refuse the next Save.
    form.frame->edtPayerName->setText(QStringLiteral("Jones"));
    form.frame->calPaymentDate->setFocus();
    QApplication::processEvents();
    form.frame->calPaymentDate->setText(QStringLiteral("31/31/31"));
    form.FormSaveAction->trigger();
    QApplication::processEvents();
    EXPECT_EQ(form.result(), mrNone);
    // Still empty after two refused attempts, so the log checked at the end comes from the third
    // Save alone.
    EXPECT_TRUE(log.empty());
    EXPECT_TRUE(form.frame->calPaymentDate->hasFocus());
    EXPECT_EQ(handler.Messages.size(), 1u);

    // A failing commit reaches the handler and the dialog stays open.
    form.frame->calPaymentDate->setText(QStringLiteral("7/1/2026"));
    handler.Messages.clear();
    form.failCommit = true;
    form.FormSaveAction->trigger();
    EXPECT_EQ(form.result(), mrNone);
    EXPECT_TRUE(form.isVisible());
    EXPECT_EQ(handler.Messages, std::vector<std::string>{"lock conflict on no wait transaction"});
    // SaveData is there although the commit failed: the rules had already saved when the exception
    // came.
    EXPECT_EQ(log, (std::vector<std::string>{"StartEditing", "SaveData Jones", "BeforeCommit", "CommitChanges"}));
    // The new date was read back into the payment and stays there. A failed commit does not
    // restore the object's former values.
    EXPECT_EQ(payment.PaymentDate, qor::DateTime::fromDate(2026, 7, 1).days());
}

TEST_F(BREditFormTest, CancelLetsTheRulesPrepareAndRefusedRulesAbortSilently)
{
    BREditBoundProbeForm form(log);
    TRulesTestPayment other;
    BREditPaymentRules refused(&other, log);
    // The error is present before the rules reach the form, and that alone makes EditRules refuse
    // them.
    refused.ErrorList().add("payername=Cannot open this payment.");
    // EditRules shows the error in a message box before it throws, so an answer has to be queued.
    presenter.QueueAnswer(mrOk);
    EXPECT_THROW(form.EditRules(&refused), qor::EAbort);
    // The refused rules were not left behind in the list, so the form can go on to take others.
    EXPECT_TRUE(form.FormBindingManager().Rules().empty());
    // The user sees only the text after the equals sign, without the field name.
    EXPECT_EQ(presenter.Messages.back().Text, "Cannot open this payment.");

    form.EditRules(&rules);
    form.EditRules(&rules);  // once is enough: listed and bound once
    EXPECT_EQ(form.FormBindingManager().Rules().size(), 1u);
    EXPECT_EQ(rules.ChangePublisher().CountSubscribers(), 1);
    qortest::runPostedCalls();
    // Bound after the start-up: shown at once.
    TRulesTestPayment second;
    second.PayerName = "Brown";
    BREditPaymentRules secondRules(&second, log);
    // Takes the first rules away from the form, so that secondRules is the only set left when the
    // dialog is cancelled.
    form.FormBindingManager().DetachRules(&rules);
    form.EditRules(&secondRules);
    EXPECT_EQ(form.frame->edtPayerName->text(), QStringLiteral("Brown"));
    presenter.QueueDialog([](QDialog& d) { TQorScriptedDialogPresenter::PressEscape(d); });
    EXPECT_EQ(DialogPresenter().ExecModal(form), mrCancel);
    // The rules prepare first, then the form discards. A single PrepareCancel shows that neither
    // the detached nor the refused rules were asked, although all of them share this log.
    EXPECT_EQ(log, (std::vector<std::string>{"PrepareCancel", "DiscardChanges"}));
    // secondRules is declared after form and so is destroyed before it. Detaching keeps the form
    // from holding rules that no longer exist when it ends.
    form.FormBindingManager().DetachRules(&secondRules);
}

TEST_F(BREditFormTest, OnlyTheFirstActivationFocusesTheFirstControl)
{
    BREditBoundProbeForm form(log);
    form.EditRules(&rules);
    qortest::runPostedCalls();
    qortest::showActiveWindow(form);
    // The first activation, after the start-up, puts the focus in the first control. The rest of
    // the test must not see this happen again.
    EXPECT_TRUE(form.frame->edtPayerName->hasFocus());
    // A message box (here another window) comes and goes: the control the
    // binder focused for an error keeps the focus.
    form.frame->edtAmount->setFocus();
    // Has no parent, so it is a window of its own and takes the activation away from the form.
    QWidget other;
    qortest::showActiveWindow(other);
    other.close();
    // The form's second activation. Jumping to the first control here would move the focus from
    // edtAmount back to edtPayerName.
    qortest::showActiveWindow(form);
    EXPECT_TRUE(form.frame->edtAmount->hasFocus());
}
