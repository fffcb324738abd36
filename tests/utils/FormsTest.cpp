// Form helpers: the cursor stack, modal forms, four-digit years, focus
// handling and focusing the control of an error message.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCursor>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>
#include <QWidget>

#include "QorDialogs.h"
#include "QorFormatSettings.h"
#include "QorForms.h"
#include "QorScriptedDialogPresenter.h"

namespace {

// Checks the form helpers against the state Qt really holds: the override cursor, the widget with
// the focus and the focus events sent. The cursor is shared by the whole application, so its
// fixture sets the default before and after each test. Modal forms are answered by callbacks
// queued beforehand on a scripted presenter, which must be in scope before a form runs. The focus
// tests need a shown, active window and skip themselves where the platform gives no keyboard
// focus.
Qt::CursorShape overrideShape()
{
    const QCursor* cursor = QGuiApplication::overrideCursor();
    return cursor ? cursor->shape() : Qt::BitmapCursor;  // BitmapCursor: no override
}

class CursorStackTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        InitializeForms();
        SetScreenCursor(crDefault);
    }
    void TearDown() override
    {
        // The cursor is reset while the form helpers are still initialized, mirroring the order in
        // SetUp.
        SetScreenCursor(crDefault);
        FinalizeForms();
    }
};

TEST_F(CursorStackTest, RestoreOnAnEmptyStackSetsTheDefaultCursor)
{
    SetScreenCursor(crHandPoint);
    EXPECT_EQ(Qt::PointingHandCursor, overrideShape());
    // The hand cursor was set directly and never stacked, so there is nothing to return to and the
    // default is used.
    RestoreCursor();
    EXPECT_EQ(crDefault, ScreenCursor());
    EXPECT_EQ(Qt::BitmapCursor, overrideShape());
}

TEST_F(CursorStackTest, NestedHourglassesRestoreWhatWasThere)
{
    // ShowHourglass stacks the cursor it finds, first the I-beam and then the cross. The two
    // restores hand them back in reverse, so the direct change in between is kept.
    SetScreenCursor(crIBeam);
    ShowHourglass();
    EXPECT_EQ(crHourGlass, ScreenCursor());
    EXPECT_EQ(Qt::WaitCursor, overrideShape());
    SetScreenCursor(crCross);  // changed directly between the two
    ShowHourglass();
    EXPECT_EQ(2, CursorStackDepth());
    RestoreCursor();
    EXPECT_EQ(crCross, ScreenCursor());
    EXPECT_EQ(Qt::CrossCursor, overrideShape());
    RestoreCursor();
    EXPECT_EQ(crIBeam, ScreenCursor());
    EXPECT_EQ(0, CursorStackDepth());
}

TEST_F(CursorStackTest, HourglassScopeRestoresAlsoAfterAnError)
{
    try {
        // Leaving the block by the exception destroys the scope before the handler runs, and that
        // puts the cursor back.
        THourglassScope hourglass;
        EXPECT_EQ(crHourGlass, ScreenCursor());
        throw std::runtime_error("failed");
    } catch (const std::runtime_error&) {
    }
    EXPECT_EQ(crDefault, ScreenCursor());
    EXPECT_EQ(Qt::BitmapCursor, overrideShape());
}

class OkForm : public QDialog {
public:
    OkForm()
    {
        // Without Q_OBJECT Qt knows this class only as QDialog, so the object name carries the
        // text that the test expects in the presenter's list.
        setObjectName("OkForm");
        ++alive;
    }
    ~OkForm() override { --alive; }
    // Counts living forms; a value of 0 after the runs shows that each form was destroyed.
    static inline int alive = 0;
};

TEST_F(CursorStackTest, RunModalFormAnswersOkAndFreesTheForm)
{
    TQorScriptedDialogPresenter presenter;
    TScopedDialogPresenter scope(presenter);
    TCursor during = crDefault;
    // Each queued callback answers one dialog, in order: the first accepts, the second rejects.
    // The cursor is read here because it is restored by the time RunModalForm returns.
    presenter.QueueDialog([&](QDialog& d) {
        during = ScreenCursor();
        d.accept();
    });
    presenter.QueueDialog([](QDialog& d) { d.reject(); });
    EXPECT_TRUE(RunModalForm<OkForm>());
    EXPECT_EQ(crHourGlass, during);
    EXPECT_FALSE(RunModalForm<OkForm>());
    EXPECT_EQ(0, OkForm::alive);
    EXPECT_EQ(crDefault, ScreenCursor());
    EXPECT_EQ(0, CursorStackDepth());
    EXPECT_EQ((std::vector<std::string>{"OkForm", "OkForm"}), presenter.Dialogs);

    // A form that fails while it is created leaves the cursor as it was.
    EXPECT_THROW(RunModalForm([]() -> std::unique_ptr<QDialog> { throw std::runtime_error("no"); }),
                 std::runtime_error);
    EXPECT_EQ(crDefault, ScreenCursor());
}

TEST(FourDigitYearFormat, WidensTwoDigitYearsOnly)
{
    // A year already written as yyyy is not widened again, and a format without a year stays as it
    // is.
    const struct {
        const char* before;
        const char* after;
    } cases[] = {{"M/d/yy", "M/d/yyyy"},
                 {"dd.MM.yy", "dd.MM.yyyy"},
                 {"dd/MM/yyyy", "dd/MM/yyyy"},
                 {"yy-MM-dd", "yyyy-MM-dd"},
                 {"MM/dd", "MM/dd"}};
    for (const auto& c : cases) {
        qor::FormatSettings settings;
        settings.shortDateFormat = c.before;
        // FourDigitYearFormat changes the current settings in place, so each case works on its own
        // pinned copy.
        qor::ScopedFormatSettings pinned(settings);
        FourDigitYearFormat();
        EXPECT_EQ(c.after, qor::formatSettings().shortDateFormat) << c.before;
    }
}

TEST(IsMappableError, NamesWarningsAndOptionalWarnings)
{
    // An error text has one "name=message" per line, and a single line with a bound name is
    // enough, in any case of letters. After a leading "?" only the name before "@@" counts:
    // "?Amount@@BigAmount" matches through Amount, while "?Code@@Amount" does not. Without the "?"
    // the whole of "Amount@@Big" is the name.
    qor::StringList bound{"amount", "Date"};
    EXPECT_TRUE(IsMappableError(bound, "Code=bad\r\nAMOUNT=required"));
    EXPECT_TRUE(IsMappableError(bound, "?date=old"));
    EXPECT_TRUE(IsMappableError(bound, "?Amount@@BigAmount=large"));
    EXPECT_FALSE(IsMappableError(bound, "Code=bad\r\n?Code@@Amount=x"));
    EXPECT_FALSE(IsMappableError(bound, "Amount@@Big=no leading ?"));
    EXPECT_FALSE(IsMappableError(bound, ""));
}

// A shown, active window with two edits and a label.
class FocusTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto* layout = new QVBoxLayout(&window);
        first = new QLineEdit(&window);
        second = new QLineEdit(&window);
        label = new QLabel("label", &window);
        layout->addWidget(first);
        layout->addWidget(second);
        layout->addWidget(label);
        window.show();
        window.activateWindow();
        QApplication::setActiveWindow(&window);
        // The window must be shown and active before an edit can take the focus; the second call
        // delivers the focus events before the test looks.
        QApplication::processEvents();
        first->setFocus();
        QApplication::processEvents();
    }

    QWidget window;
    QLineEdit* first = nullptr;
    QLineEdit* second = nullptr;
    QLabel* label = nullptr;
};

class ExitCounter : public QObject {
public:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::FocusOut) ++exits;
        // Passes the event on, so the edit still handles its own loss of focus.
        return false;
    }
    int exits = 0;
};

TEST_F(FocusTest, FocusOrLeaveFocusesAControlOrRunsTheExitOfTheFocusedOne)
{
    if (!first->hasFocus()) GTEST_SKIP() << "the platform gives no keyboard focus";
    ExitCounter counter;
    // Installed once the focus is already here, so the count starts with the exit caused below.
    first->installEventFilter(&counter);
    FocusOrLeave(second);
    EXPECT_TRUE(second->hasFocus());
    EXPECT_EQ(1, counter.exits);

    // The same counter now watches both edits, so the counts add up.
    second->installEventFilter(&counter);
    FocusOrLeave(second);  // already focused: nothing
    EXPECT_EQ(1, counter.exits);
    // The edit receives a FocusOut and yet has the focus at the end, which lets its exit handling
    // run without moving to another control.
    FocusOrLeave(label);  // never takes the focus: the focused control is left
    EXPECT_EQ(2, counter.exits);
    FocusOrLeave(nullptr);
    EXPECT_EQ(3, counter.exits);
    EXPECT_TRUE(second->hasFocus());

    first->setEnabled(false);
    // Unlike the label, a disabled edit could take the focus at other times, so the focused
    // control is not left for it.
    FocusOrLeave(first);  // cannot take the focus now: nothing
    EXPECT_EQ(3, counter.exits);
    EXPECT_TRUE(second->hasFocus());
}

TEST_F(FocusTest, FocusErrorControlTakesTheFirstNamedControlInMapOrder)
{
    if (!first->hasFocus()) GTEST_SKIP() << "the platform gives no keyboard focus";
    QLineEdit loose;  // a control without a form
    qor::StringList map;
    map.add("Label", static_cast<QObject*>(label));
    map.add("Loose", static_cast<QObject*>(&loose));
    map.add("amount", static_cast<QObject*>(second));
    map.add("Date", static_cast<QObject*>(first));
    // The order of the map decides, not that of the message, so amount wins over Date. Label and
    // Loose come earlier and are named too, but the label takes no focus and the loose edit has no
    // form.
    EXPECT_TRUE(FocusErrorControl(map, "Date=old\r\nLabel=x\r\nLoose=y\r\nAMOUNT=required"));
    EXPECT_TRUE(second->hasFocus());
    // Warning names do not match.
    first->setFocus();
    // amount appears only as a warning, Label cannot take the focus and Code is not in the map, so
    // the focus stays where it is.
    EXPECT_FALSE(FocusErrorControl(map, "?amount=large\r\nLabel=x\r\nCode=z"));
    EXPECT_TRUE(first->hasFocus());
}

}  // namespace
