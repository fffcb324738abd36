// Refusable focus exits: Tab, Backtab, mnemonics, mouse presses and changes
// made by code, and the application exception handler that shows why.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWidget>
#include <QWindow>
#include <functional>
#include <stdexcept>
#include <utility>
#include <vector>

#include "HeldKeyAndTripleClick.h"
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
        // Once the visit has ended an exit does nothing and chose nothing.
        if (!inVisit) {
            choseAnotherRow = false;
            return;
        }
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

    // A dialog, as the tool windows are: Return clicks its default button.
    QDialog form;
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
// refused exit or one that chose another row. The stop holds for the whole
// gesture that started the command, however it is given: a click on a
// button that takes the focus (as the button gets it, and as the window
// gets it), a double click or a triple click, a button that takes no focus,
// the mnemonic (also with a key pressed before its animated click), Return
// on the default button or the mnemonic held until the keyboard repeats
// them, or a call with no gesture at all; the clerk's next click goes on,
// also after a press whose release a question took.
TEST_F(FocusExitTest, ACommandStopsForTheWholeGestureAfterAnExitThatChoseAnotherRow)
{
    auto* toolButton = new QToolButton(&form);
    toolButton->setText("Save");
    toolButton->setFocusPolicy(Qt::NoFocus);
    form.layout()->addWidget(toolButton);
    QApplication::processEvents();
    std::vector<bool> handedOver;
    const auto command = [&handedOver] { handedOver.push_back(TQorFocusExit::HandOverBeforeCommand()); };
    QObject::connect(button, &QPushButton::clicked, command);
    QObject::connect(toolButton, &QToolButton::clicked, command);
    button->setDefault(true);

    const auto atWindow = [this](QWidget* w) { return w->mapTo(&form, w->rect().center()); };
    using Gesture = std::function<void()>;
    const Gesture call = command;
    const Gesture click = [this] { QTest::mouseClick(button, Qt::LeftButton); };
    const Gesture clickAtWindow = [&] { QTest::mouseClick(form.windowHandle(), Qt::LeftButton, {}, atWindow(button)); };
    const Gesture doubleClickAtWindow = [&] {
        QTest::mouseDClick(form.windowHandle(), Qt::LeftButton, {}, atWindow(button));
    };
    const Gesture toolDoubleClick = [&] {
        QTest::mouseDClick(form.windowHandle(), Qt::LeftButton, {}, atWindow(toolButton));
    };
    const Gesture mnemonic = [this] {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_S, Qt::AltModifier);
        QTest::qWait(300);  // the button's animated click
    };
    // A question asked by the exit took the release: no command.
    const Gesture pressOnly = [this] { QTest::mousePress(button, Qt::LeftButton); };
    const Gesture keyBeforeTheAnimatedClick = [this] {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_S, Qt::AltModifier);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_D);
        QTest::qWait(300);
    };
    const Gesture returnHeld = [this] { qortest::holdKey(form.windowHandle(), Qt::Key_Return); };
    const Gesture mnemonicHeld = [this] { qortest::holdKey(form.windowHandle(), Qt::Key_S, Qt::AltModifier); };
    const Gesture tripleClick = [&] { qortest::tripleClick(form.windowHandle(), atWindow(button)); };
    const Gesture toolTripleClick = [&] { qortest::tripleClick(form.windowHandle(), atWindow(toolButton)); };
    struct Case {
        const char* name;
        FocusExitTestRefusal refusal;
        bool chooses;
        Gesture gesture;
        std::vector<bool> handedOver;  // the gesture's commands, then the next click's
        // The keyboard's timing decides how many animated clicks a held
        // mnemonic makes: each one more is another of the gesture's first.
        bool timed = false;
    };
    const Case cases[] = {
        {"a call, nothing chosen", FocusExitTestRefusal::None, false, call, {true, true}},
        {"a call, another row chosen", FocusExitTestRefusal::None, true, call, {false, true}},
        {"a call, the exit refused", FocusExitTestRefusal::Silent, false, call, {false, true}},
        {"a click, nothing chosen", FocusExitTestRefusal::None, false, click, {true, true}},
        {"a click, another row chosen", FocusExitTestRefusal::None, true, click, {false, true}},
        {"a click at the window", FocusExitTestRefusal::None, true, clickAtWindow, {false, true}},
        {"a double click at the window", FocusExitTestRefusal::None, true, doubleClickAtWindow, {false, false, true}},
        {"a double click, nothing chosen", FocusExitTestRefusal::None, false, doubleClickAtWindow, {true, true, true}},
        {"a tool button's double click", FocusExitTestRefusal::None, true, toolDoubleClick, {false, false, true}},
        {"the mnemonic", FocusExitTestRefusal::None, true, mnemonic, {false, true}},
        {"a press whose release was taken", FocusExitTestRefusal::None, true, pressOnly, {true}},
        {"a key before the animated click", FocusExitTestRefusal::None, true, keyBeforeTheAnimatedClick, {false, true}},
        {"Return held", FocusExitTestRefusal::None, true, returnHeld, {false, false, false, false, true}},
        {"Return held, nothing chosen", FocusExitTestRefusal::None, false, returnHeld, {true, true, true, true, true}},
        {"the mnemonic held", FocusExitTestRefusal::None, true, mnemonicHeld, {false, false, true}, true},
        {"a triple click", FocusExitTestRefusal::None, true, tripleClick, {false, false, false, true}},
        {"a triple click, nothing chosen", FocusExitTestRefusal::None, false, tripleClick, {true, true, true, true}},
        {"a tool button's triple click", FocusExitTestRefusal::None, true, toolTripleClick, {false, false, false, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        first->setFocus();
        QApplication::processEvents();
        ASSERT_TRUE(first->hasFocus());
        handedOver.clear();
        first->refusal = c.refusal;
        first->choosesAnotherRow = c.chooses;
        c.gesture();
        QApplication::processEvents();
        first->refusal = FocusExitTestRefusal::None;
        // The clerk's next, separate Save.
        QTest::mouseClick(button, Qt::LeftButton);
        QApplication::processEvents();
        std::vector<bool> expected = c.handedOver;
        if (c.timed && handedOver.size() > expected.size())
            expected.insert(expected.begin(), handedOver.size() - expected.size(), expected.front());
        EXPECT_EQ(expected, handedOver);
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
