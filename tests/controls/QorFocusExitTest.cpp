// Refusable focus exits: Tab, Backtab, mnemonics, mouse presses and changes
// made by code, and the application exception handler that shows why.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>
#include <stdexcept>
#include <utility>
#include <vector>

#include "QorApplicationExceptions.h"
#include "QorExceptions.h"
#include "QorFocusExit.h"
#include "QorScriptedDialogPresenter.h"

namespace {

enum class FocusExitTestRefusal { None, Silent, WithMessage };

// A line edit with an exit protocol: one visit from entry to exit.
class FocusExitTestEdit : public QLineEdit, public IQorFocusExitControl {
public:
    explicit FocusExitTestEdit(const QString& name)
    {
        setObjectName(name);
        TQorFocusExit::Install();
    }
    void QorFocusEnter(Qt::FocusReason) override
    {
        if (inVisit) return;
        inVisit = true;
        ++enters;
    }
    void QorFocusExit() override
    {
        if (!inVisit) return;
        ++exits;
        if (refusal == FocusExitTestRefusal::Silent) throw qor::EAbort("");
        if (refusal == FocusExitTestRefusal::WithMessage)
            throw std::runtime_error("Value does not exist in the drop down list.");
        inVisit = false;
        choseAnotherRow = std::exchange(choosesAnotherRow, false);
    }
    bool QorExitChoseAnotherRow() const override { return choseAnotherRow; }
    FocusExitTestRefusal refusal = FocusExitTestRefusal::None;
    // The next exit chooses another row than the visit began on.
    bool choosesAnotherRow = false;
    bool choseAnotherRow = false;
    bool inVisit = false;
    int enters = 0;
    int exits = 0;
};

class FocusExitTest : public ::testing::Test {
public:
    void SetUp() override
    {
        auto* layout = new QVBoxLayout(&form);
        first = new FocusExitTestEdit("edtFirst");
        second = new FocusExitTestEdit("edtSecond");
        auto* label = new QLabel("&Name:");
        label->setBuddy(second);
        button = new QPushButton("&Save");
        QObject::connect(button, &QPushButton::clicked, [this] { ++clicks; });
        layout->addWidget(first);
        layout->addWidget(label);
        layout->addWidget(second);
        layout->addWidget(button);
        form.show();
        form.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
        first->setFocus();
        QApplication::processEvents();
        ASSERT_TRUE(first->hasFocus());
        ASSERT_EQ(1, first->enters);
    }

    QWidget form;
    FocusExitTestEdit* first = nullptr;
    FocusExitTestEdit* second = nullptr;
    QPushButton* button = nullptr;
    int clicks = 0;
    qor::TScopedRecordingExceptionHandler handler;
};

// Each way the user can leave a control, pressed at it.
struct FocusExitTestMove {
    const char* name;
    std::function<void(FocusExitTest&)> leave;
    // A button's mnemonic clicks it without taking the focus.
    bool clicksInPlace = false;
};

class FocusExitMoveTest : public FocusExitTest, public ::testing::WithParamInterface<FocusExitTestMove> {};

TEST_P(FocusExitMoveTest, ARefusedExitKeepsTheFocusAndShowsTheMessageOnce)
{
    first->refusal = FocusExitTestRefusal::WithMessage;
    GetParam().leave(*this);
    QApplication::processEvents();
    EXPECT_TRUE(first->hasFocus());
    EXPECT_EQ(1, first->exits);
    EXPECT_EQ(0, second->enters);
    EXPECT_EQ(0, clicks);
    ASSERT_EQ(1u, handler.Messages.size());
    EXPECT_EQ("Value does not exist in the drop down list.", handler.Messages[0]);
    EXPECT_EQ(1, first->enters) << "the visit goes on";
}

TEST_P(FocusExitMoveTest, ASilentAbortKeepsTheFocusWithoutAMessage)
{
    first->refusal = FocusExitTestRefusal::Silent;
    GetParam().leave(*this);
    QApplication::processEvents();
    EXPECT_TRUE(first->hasFocus());
    EXPECT_TRUE(handler.Messages.empty());
}

TEST_P(FocusExitMoveTest, AnAcceptedExitRunsOnceAndTheFocusMoves)
{
    GetParam().leave(*this);
    QApplication::processEvents();
    EXPECT_EQ(1, first->exits);
    EXPECT_TRUE(handler.Messages.empty());
    if (GetParam().clicksInPlace) {
        EXPECT_EQ(1, clicks);
        EXPECT_TRUE(first->hasFocus());
        EXPECT_EQ(2, first->enters) << "the focus stayed, so a new visit begins";
    } else {
        EXPECT_FALSE(first->hasFocus());
        EXPECT_FALSE(first->inVisit);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Moves, FocusExitMoveTest,
    ::testing::Values(
        FocusExitTestMove{"Tab", [](FocusExitTest& t) { QTest::keyClick(t.first, Qt::Key_Tab); }},
        FocusExitTestMove{"Backtab", [](FocusExitTest& t) { QTest::keyClick(t.first, Qt::Key_Backtab); }},
        FocusExitTestMove{"LabelMnemonic",
                          [](FocusExitTest& t) { QTest::keyClick(t.first, Qt::Key_N, Qt::AltModifier); }},
        FocusExitTestMove{"ButtonMnemonic",
                          [](FocusExitTest& t) {
                              QTest::keyClick(t.first, Qt::Key_S, Qt::AltModifier);
                              QTest::qWait(300);  // the button's animated click
                          },
                          true},
        FocusExitTestMove{"MouseOnAnEdit", [](FocusExitTest& t) { QTest::mouseClick(t.second, Qt::LeftButton); }},
        FocusExitTestMove{"MouseOnAButton", [](FocusExitTest& t) { QTest::mouseClick(t.button, Qt::LeftButton); }},
        FocusExitTestMove{"Code", [](FocusExitTest& t) { t.second->setFocus(Qt::OtherFocusReason); }}),
    [](const ::testing::TestParamInfo<FocusExitTestMove>& info) { return info.param.name; });

TEST_F(FocusExitTest, AChangeByCodeIsUndoneWithoutAVisitToTheOtherControl)
{
    first->refusal = FocusExitTestRefusal::WithMessage;
    second->setFocus(Qt::OtherFocusReason);
    EXPECT_TRUE(TQorFocusExit::RefocusPending());
    QApplication::processEvents();
    EXPECT_FALSE(TQorFocusExit::RefocusPending());
    EXPECT_TRUE(first->hasFocus());
    EXPECT_EQ(0, second->enters);
    EXPECT_EQ(0, second->exits);
    EXPECT_EQ(1u, handler.Messages.size());
}

TEST_F(FocusExitTest, TheNextControlStartsItsVisitAfterAnAcceptedExit)
{
    QTest::keyClick(first, Qt::Key_Tab);
    QApplication::processEvents();
    EXPECT_TRUE(second->hasFocus());
    EXPECT_EQ(1, second->enters);
    QTest::keyClick(second, Qt::Key_Backtab);
    QApplication::processEvents();
    EXPECT_TRUE(first->hasFocus());
    EXPECT_EQ(2, first->enters);
}

TEST_F(FocusExitTest, ClickingTheControlItselfIsNoExit)
{
    first->refusal = FocusExitTestRefusal::WithMessage;
    QTest::mouseClick(first, Qt::LeftButton);
    EXPECT_EQ(0, first->exits);
    EXPECT_TRUE(handler.Messages.empty());
}

TEST_F(FocusExitTest, ACommandCanRunTheExitWithoutMovingTheFocus)
{
    first->refusal = FocusExitTestRefusal::WithMessage;
    EXPECT_FALSE(TQorFocusExit::HandOverBeforeCommand());
    EXPECT_EQ(1u, handler.Messages.size());
    first->refusal = FocusExitTestRefusal::None;
    EXPECT_TRUE(TQorFocusExit::HandOverBeforeCommand());
    QApplication::processEvents();
    EXPECT_TRUE(first->inVisit) << "still focused, so a new visit begins";
    EXPECT_EQ(2, first->enters);
}

// A command that reads the controls (Save) leaves the control being edited
// first. It goes on after an exit that chose nothing new, and stops after a
// refused exit or one that chose another row, whether the command's button
// took no focus or the click on it ran the exit; the next command goes on.
TEST_F(FocusExitTest, ACommandStopsAfterAnExitThatChoseAnotherRow)
{
    std::vector<bool> handedOver;
    QObject::connect(button, &QPushButton::clicked,
                     [&handedOver] { handedOver.push_back(TQorFocusExit::HandOverBeforeCommand()); });
    const auto refocus = [this] {
        first->setFocus();
        QApplication::processEvents();
        ASSERT_TRUE(first->hasFocus());
    };
    struct Case {
        const char* name;
        FocusExitTestRefusal refusal;
        bool chooses;
        bool click;  // the button clicked, else a command that takes no focus
        std::vector<bool> handedOver;
    };
    const Case cases[] = {
        {"nothing chosen", FocusExitTestRefusal::None, false, false, {true, true}},
        {"another row chosen", FocusExitTestRefusal::None, true, false, {false, true}},
        {"the exit refused", FocusExitTestRefusal::Silent, false, false, {false, false}},
        {"a click, nothing chosen", FocusExitTestRefusal::None, false, true, {true, true}},
        {"a click, another row chosen", FocusExitTestRefusal::None, true, true, {false, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NO_FATAL_FAILURE(refocus());
        handedOver.clear();
        first->refusal = c.refusal;
        first->choosesAnotherRow = c.chooses;
        for (int command = 0; command < 2; ++command) {
            if (c.click) {
                QTest::mouseClick(button, Qt::LeftButton);
            } else {
                handedOver.push_back(TQorFocusExit::HandOverBeforeCommand());
            }
            QApplication::processEvents();
        }
        EXPECT_EQ(c.handedOver, handedOver);
        first->refusal = FocusExitTestRefusal::None;
    }
}

TEST(ApplicationExceptionsTest, TheDefaultHandlerShowsTheErrorThroughThePresenterAndDropsAborts)
{
    TQorScriptedDialogPresenter presenter;
    TScopedDialogPresenter scope(presenter);
    qor::HandleApplicationException(std::make_exception_ptr(qor::EAbort("Operation aborted")));
    EXPECT_TRUE(presenter.Messages.empty());
    EXPECT_FALSE(qor::CallGuarded([] { throw qor::EConvertError("'x' is not a valid integer value"); }));
    ASSERT_EQ(1u, presenter.Messages.size());
    EXPECT_EQ("'x' is not a valid integer value", presenter.Messages[0].Text);
    EXPECT_EQ(TMsgDlgType::mtError, presenter.Messages[0].Type);
    EXPECT_TRUE(presenter.Messages[0].Buttons.contains(TMsgDlgBtn::mbOK));
}

TEST(ApplicationExceptionsTest, AnInstalledHandlerGetsTheErrorAndTheOldOneComesBack)
{
    TQorScriptedDialogPresenter presenter;
    TScopedDialogPresenter scope(presenter);
    {
        qor::TScopedRecordingExceptionHandler recording;
        EXPECT_TRUE(qor::CallGuarded([] {}));
        qor::CallGuarded([] { throw 42; });
        qor::HandleApplicationException(nullptr);
        ASSERT_EQ(1u, recording.Messages.size());
        EXPECT_EQ("Unknown exception", recording.Messages[0]);
    }
    qor::HandleApplicationException(std::make_exception_ptr(std::runtime_error("shown")));
    EXPECT_EQ(1u, presenter.Messages.size());
}

TEST(ApplicationExceptionsTest, AFailingHandlerDoesNotThrowOn)
{
    auto saved = qor::SetApplicationExceptionHandler([](std::exception_ptr) { throw std::runtime_error("broken"); });
    EXPECT_NO_THROW(qor::HandleApplicationException(std::make_exception_ptr(std::runtime_error("x"))));
    qor::SetApplicationExceptionHandler(saved);
}

}  // namespace
