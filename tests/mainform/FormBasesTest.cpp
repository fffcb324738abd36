// The form chain: start-up order, design minimum size, modal results and
// close query, first-control focusing, the class and entry-point
// registries, the main window's hooks.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QMainWindow>
#include <QPushButton>
#include <QVBoxLayout>
#include <string>
#include <vector>

#include "FormTestSupport.h"
#include "KYSChildFrm.h"
#include "QorApplicationExceptions.h"
#include "QorDialogs.h"
#include "QorFormClasses.h"
#include "QorFormRegistry.h"
#include "QorScriptedDialogPresenter.h"
#include "TestQorCurrencyEditv3.h"

namespace {

// Records what runs, in order.
class FormBasesProbeForm : public TQorSecondaryForm {
public:
    // The log entry is written while the constructor still runs, so its place in the log shows
    // whether start-up ran inside construction or later.
    explicit FormBasesProbeForm(QWidget* parent = nullptr) : TQorSecondaryForm(parent)
    {
        setObjectName(QStringLiteral("FormBasesProbeForm"));
        resize(400, 300);
        log.push_back("constructed");
    }
    // The class registry picks up these two statics through QorFormClassOf. They are class-level
    // because the questions are asked by class name, before an instance exists.
    static bool MayOpen() { return mayOpen; }
    static bool PanelPermits() { return true; }

    std::vector<std::string> log;
    bool refuseClose = false;
    // Shared by every instance and outliving each test, so a test that sets it to false has to set
    // it back.
    inline static bool mayOpen = true;

protected:
    void FormStartupActionExecute() override { log.push_back("startup"); }
    void FormUpdateUIActionExecute() override { log.push_back("updateUI"); }
    // The result is logged before the answer is given, so a refused attempt also leaves its entry.
    // Returning false vetoes the close.
    bool CloseQuery(int modalResult) override
    {
        log.push_back("closeQuery " + std::to_string(modalResult));
        return !refuseClose;
    }
};

// Sized like the other probe, so a difference in how the two shrink comes from the base class
// alone.
class FormBasesChildProbe : public TKYSChildForm {
public:
    FormBasesChildProbe() { resize(400, 300); }
};

class FormBasesMainWindow : public QMainWindow, public IQorMainWindowHooks {
public:
    void PrepareForToolWindow() override { ++prepared; }
    void RefreshAfterToolWindow(bool) override { ++refreshed; }
    int prepared = 0;
    int refreshed = 0;
};

}  // namespace

// Start-up is posted rather than run by the constructor, so nothing virtual is called before the
// derived form is complete. The log has to show the caller's own entry between "constructed" and
// "startup".
TEST(FormBases, StartupRunsOnceAfterTheConstructorThenUpdateUI)
{
    FormBasesProbeForm form;
    form.log.push_back("after construction");
    EXPECT_FALSE(form.FormCore().Started());
    qortest::runPostedCalls();
    // The second turn would add more entries if start-up were posted or run again.
    qortest::runPostedCalls();
    EXPECT_EQ(form.log, (std::vector<std::string>{"constructed", "after construction", "startup", "updateUI"}));
    EXPECT_TRUE(form.FormCore().Started());
    // Start-up has already run, so nothing is pending and the log keeps its four entries.
    form.FormCore().RunPendingStartup();
    EXPECT_EQ(form.log.size(), 4u);
    // The actions are named children of the form, as binding by name finds them.
    EXPECT_EQ(form.findChild<QAction*>(QStringLiteral("FormStartupAction")), form.FormStartupAction());
    EXPECT_EQ(form.findChild<QAction*>(QStringLiteral("FormUpdateUIAction")), form.FormUpdateUIAction());
    EXPECT_EQ(form.FormCore().ClassName(), "TQorSecondaryForm");  // the probe has no meta-object of its own
}

// An exception from the start-up action ends in the installed exception handler instead of leaving
// the event loop, and the update action that normally follows is not triggered.
TEST(FormBases, StartupFailureGoesToTheHandlerAndStopsThere)
{
    // Has to be in place before the posted calls run, because the exception is raised there and
    // not in the form's constructor.
    qor::TScopedRecordingExceptionHandler handler;
    TQORCustomForm form;
    int updates = 0;
    QObject::connect(form.FormStartupAction(), &QAction::triggered, [] { throw qor::Exception("start failed"); });
    QObject::connect(form.FormUpdateUIAction(), &QAction::triggered, [&] { ++updates; });
    qortest::runPostedCalls();
    EXPECT_EQ(handler.Messages, std::vector<std::string>{"start failed"});
    EXPECT_EQ(updates, 0);
}

// The 400 by 300 set in the probe's constructor acts as the minimum once the form is shown: a
// resize to 100 by 100 is held at 400 by 300 or more. The child form takes the 100 by 100 as
// asked.
TEST(FormBases, CustomFormKeepsItsDesignSizeAChildFormDoesNot)
{
    FormBasesProbeForm custom;
    qortest::showActiveWindow(custom);
    custom.resize(100, 100);
    EXPECT_GE(custom.width(), 400);
    EXPECT_GE(custom.height(), 300);

    FormBasesChildProbe child;
    qortest::showActiveWindow(child);
    child.resize(100, 100);
    EXPECT_EQ(child.size(), QSize(100, 100));
    EXPECT_EQ(child.minimumSize(), QSize(0, 0));
}

// A button with a modal result asks CloseQuery first and ends the dialog only when that agrees.
// The three runs close the same form by button, by Escape and by its close box.
TEST(FormBases, ModalResultsCancelButtonAndCloseQuery)
{
    FormBasesProbeForm form;
    auto* ok = new QPushButton(QStringLiteral("OK"), &form);
    ok->setObjectName(QStringLiteral("OKButton"));
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), &form);
    cancel->setObjectName(QStringLiteral("CancelButton"));
    form.SetButtonModalResult(ok, mrOk);
    form.SetButtonModalResult(cancel, mrCancel);
    form.SetCancelButton(cancel);

    TQorScriptedDialogPresenter presenter;
    TScopedDialogPresenter scope(presenter);
    // Refused close: the form stays open; then OK closes it.
    presenter.QueueDialog([&](QDialog& d) {
        form.refuseClose = true;
        TQorScriptedDialogPresenter::ClickButton(d, "OKButton");
        // CloseQuery returned false, so the result is back at mrNone and the modal run goes on;
        // that lets the second click end it with mrOk.
        EXPECT_EQ(d.result(), mrNone);
        form.refuseClose = false;
        TQorScriptedDialogPresenter::ClickButton(d, "OKButton");
    });
    EXPECT_EQ(presenter.ExecModal(form), mrOk);
    // Escape presses the visible cancel button.
    qortest::showActiveWindow(form);
    presenter.QueueDialog([](QDialog& d) { TQorScriptedDialogPresenter::PressEscape(d); });
    EXPECT_EQ(DialogPresenter().ExecModal(form), mrCancel);
    // The number is mrCancel, so Escape went through the same close query as a click would.
    EXPECT_EQ(form.log.back(), "closeQuery 2");
    // Without a usable cancel button the close box still gives mrCancel.
    cancel->hide();
    // With the button hidden and no longer registered, closing the dialog is the one route left to
    // mrCancel.
    form.SetCancelButton(nullptr);
    form.show();
    presenter.QueueDialog([](QDialog& d) { d.close(); });
    EXPECT_EQ(DialogPresenter().ExecModal(form), mrCancel);
}

// The search takes the first control that is enabled, writable and reachable by Tab. Three
// unsuitable controls stand before the right one, each failing for a different reason.
TEST(FormBases, FocusFirstControlSkipsReadOnlyAndHonoursTheContainer)
{
    TQorSecondaryForm form;
    auto* layout = new QVBoxLayout(&form);
    auto* readOnly = new QLineEdit(&form);
    readOnly->setReadOnly(true);
    auto* disabled = new QLineEdit(&form);
    disabled->setEnabled(false);
    auto* label = new QPushButton(QStringLiteral("no tab"), &form);
    // Click focus leaves the button out of the Tab order, which is what disqualifies it although
    // it is enabled.
    label->setFocusPolicy(Qt::ClickFocus);
    auto* first = new QLineEdit(&form);
    auto* panel = new QWidget(&form);
    auto* panelLayout = new QVBoxLayout(panel);
    auto* panelReadOnly = new QLineEdit(panel);
    panelReadOnly->setReadOnly(true);
    auto* inPanel = new QLineEdit(panel);
    panelLayout->addWidget(panelReadOnly);
    panelLayout->addWidget(inPanel);
    for (QWidget* w : {static_cast<QWidget*>(readOnly), static_cast<QWidget*>(disabled), static_cast<QWidget*>(label),
                       static_cast<QWidget*>(first), panel})
        layout->addWidget(w);
    // A widget reports focus only while its window is active, so the checks below need this.
    qortest::showActiveWindow(form);

    form.FocusFirstControl();
    EXPECT_TRUE(first->hasFocus());
    form.FocusFirstControlWithin(panel);
    EXPECT_TRUE(inPanel->hasFocus());
    // Nothing qualifies: the focus stays.
    inPanel->setReadOnly(true);
    form.FocusFirstControlWithin(panel);
    EXPECT_TRUE(inPanel->hasFocus());
    // A form that is not the active window focuses nothing.
    QWidget other;
    qortest::showActiveWindow(other);
    // The two swap roles, making readOnly the next candidate. If the form took the focus while
    // inactive, it would land there.
    first->setReadOnly(true);
    readOnly->setReadOnly(false);
    form.FocusFirstControl();
    EXPECT_NE(QApplication::focusWidget(), readOnly);
}

// Moving the focus by program still gives the currency edit its before-exit event. The count rises
// by one for each visit, so the focus change that follows does not raise the event a second time.
TEST(FormBases, FocusFirstControlRunsTheCurrencyEditsBeforeExitOncePerVisit)
{
    TQorSecondaryForm form;
    auto* layout = new QVBoxLayout(&form);
    auto* first = new QLineEdit(&form);
    auto* amount = new TQORTestCurrencyEditv3(&form);
    layout->addWidget(first);
    layout->addWidget(amount);
    int beforeExits = 0;
    amount->OnBeforeExit = [&] { ++beforeExits; };
    qortest::showActiveWindow(form);
    amount->setFocus();
    QApplication::processEvents();
    ASSERT_TRUE(amount->hasFocus());

    form.FocusFirstControl();
    EXPECT_EQ(beforeExits, 1);
    EXPECT_TRUE(first->hasFocus());
    amount->setFocus();
    QApplication::processEvents();
    form.FocusFirstControl();
    EXPECT_EQ(beforeExits, 2);
}

// Lookup works from the form itself and from a control inside it. A widget outside such a form and
// a null pointer both give null, so callers have to test the result.
TEST(FormBases, CoreIsFoundFromAnyWidgetOfTheForm)
{
    TQORCustomForm form;
    auto* edit = new QLineEdit(&form);
    EXPECT_EQ(TQorFormCore::Of(&form), &form.FormCore());
    EXPECT_EQ(TQorFormCore::Of(edit), &form.FormCore());
    QWidget plain;
    EXPECT_EQ(TQorFormCore::Of(&plain), nullptr);
    EXPECT_EQ(TQorFormCore::Of(nullptr), nullptr);
}

TEST(FormRegistry, ClassesByNameWithTheirClassLevelHooks)
{
    RegisterFormBaseClasses();
    RegisterFormClass(QorFormClassOf<FormBasesProbeForm>("TFormBasesProbeForm"));
    // The flag changes after registration and the answer follows it, so the registry asks the hook
    // on each query and keeps no earlier answer.
    FormBasesProbeForm::mayOpen = false;
    EXPECT_FALSE(IsFormClassAllowed("TFormBasesProbeForm"));
    EXPECT_FALSE(IsFormClassAllowed("tformbasesprobeform"));  // names compare without case
    FormBasesProbeForm::mayOpen = true;
    EXPECT_TRUE(IsFormClassAllowed("TFormBasesProbeForm"));
    // The two questions have opposite defaults: an unknown class name is allowed to open, yet is
    // granted no permission below.
    EXPECT_TRUE(IsFormClassAllowed("TNoSuchForm"));
    EXPECT_TRUE(IsFormClassAllowed("TQORCustomForm"));
    EXPECT_TRUE(FormClassPermits("TFormBasesProbeForm"));
    EXPECT_FALSE(FormClassPermits("TQorSecondaryForm"));
    EXPECT_FALSE(FormClassPermits("TNoSuchForm"));

    const TQorFormClass* probe = FindFormClass("TFormBasesProbeForm");
    ASSERT_NE(probe, nullptr);
    EXPECT_TRUE(probe->IsSecondaryForm);
    EXPECT_FALSE(FindFormClass("TQORCustomForm")->IsSecondaryForm);
    EXPECT_TRUE(FindFormClass("TQorSecondaryForm")->IsSecondaryForm);

    // Parent of the created form, so Qt deletes that form when owner goes out of scope.
    QWidget owner;
    QWidget* created = CreateFormByName("TFormBasesProbeForm", &owner);
    ASSERT_NE(created, nullptr);
    EXPECT_EQ(created->parent(), &owner);
    EXPECT_NE(dynamic_cast<FormBasesProbeForm*>(created), nullptr);
    EXPECT_EQ(CreateFormByName("TNoSuchForm"), nullptr);

    // The registry is shared by the whole process, so the test takes out what it put in.
    UnregisterFormClass("TFormBasesProbeForm");
    UnregisterFormBaseClasses();
    EXPECT_EQ(FindFormClass("TFormBasesProbeForm"), nullptr);
    EXPECT_EQ(FindFormClass("TQORCustomForm"), nullptr);
}

// An entry point is found by name and signature together. A missing name gives an empty function,
// while a known name asked for with another signature throws.
TEST(FormRegistry, NamedEntryPoints)
{
    EXPECT_FALSE(FindEntryPoint<void(int)>("ShowEventEntries"));
    int shown = -1;
    // The lambda refers to a local variable, so it has to be unregistered before the test returns.
    RegisterEntryPoint<void(int)>("ShowEventEntries", [&](int process) { shown = process; });
    auto entry = FindEntryPoint<void(int)>("showevententries");
    ASSERT_TRUE(entry);
    entry(7);
    EXPECT_EQ(shown, 7);
    EXPECT_THROW(FindEntryPoint<void()>("ShowEventEntries"), qor::EInvalidCast);
    UnregisterEntryPoint("ShowEventEntries");
    EXPECT_FALSE(FindEntryPoint<void(int)>("ShowEventEntries"));
}

TEST(FormBases, MainWindowHooksOnlyWhenAMainWindowHasThem)
{
    EXPECT_EQ(QorMainWindowHooks(), nullptr);
    QMainWindow plainMain;
    EXPECT_EQ(QorMainWindowHooks(), nullptr);
    FormBasesMainWindow main;
    // The cast matters because the hooks interface is a second base at its own address. plainMain
    // is still alive and was created earlier, so the search has to pass over a main window without
    // hooks.
    EXPECT_EQ(QorMainWindowHooks(), static_cast<IQorMainWindowHooks*>(&main));
}
