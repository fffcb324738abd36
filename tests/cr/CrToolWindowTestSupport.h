#pragma once
// What the tool-window tests do to the windows and their controls: open and
// close a window, pick a list row, type into a field as a user would, read
// one column of a window's list, and watch the record a window's rules stand
// over.
#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QStringList>
#include <QTest>
#include <QTreeWidget>

#include "QorCustomModels.h"
#include "QorPopuptoolWIndowFrm.h"
#include "QorViewService.h"

namespace crtest {

// A new tool window of that class, shown at that size (none: its own) with
// its start-up work done.
template <class Window>
Window* openToolWindow(int width = 0, int height = 0)
{
    auto* window = new Window();
    if (width > 0) window->resize(width, height);
    window->show();
    window->FormCore().RunPendingStartup();
    QApplication::processEvents();
    return window;
}

// Deletes a window still open; a tool window is put back in view mode first,
// since it closes only there.
inline void closeToolWindow(QWidget* window)
{
    if (!window) return;
    if (auto* tool = dynamic_cast<TQorPopupToolWindowForm*>(window)) tool->Mode = 0;
    delete window;
}

// The user expands the list and picks a row.
template <class Window>
void pickRow(Window* window, int row)
{
    window->Rollout().Expand();
    window->ListView()->setCurrentItem(window->ListView()->topLevelItem(row));
}

// Replaces the field's text by typing.
inline void type(QLineEdit* edit, const QString& text)
{
    edit->clear();
    QTest::keyClicks(edit, text);
}

// The texts of one column, top to bottom.
inline QStringList column(QTreeWidget* list, int c)
{
    QStringList texts;
    for (int i = 0; i < list->topLevelItemCount(); ++i) texts << list->topLevelItem(i)->text(c);
    return texts;
}

// Whether the window still held rules when the storage let go of the record
// they stand over (its rows cleared, or the rows read by key freed), and
// whether rules still held once it is gone know it is gone: rules let go
// afterwards must not touch the freed record.
class RecordFreedWatch : public IModelsObserver {
public:
    RecordFreedWatch(const TQORViewService& rules, TCustomModels& rows) : rules_(rules), rows_(&rows)
    {
        rows.AddObserver(*this);
    }
    ~RecordFreedWatch() override
    {
        if (rows_) rows_->RemoveObserver(*this);
    }
    void BeforeReset(TCustomModels& /*sender*/) override { note(); }
    void BeforeRemove(TCustomModels& /*sender*/, int /*index*/) override { note(); }
    void AfterReset(TCustomModels& /*sender*/) override { noteGone(); }
    void AfterRemove(TCustomModels& /*sender*/, int /*index*/) override { noteGone(); }
    void CollectionDestroyed(TCustomModels& /*sender*/) override
    {
        note();
        rows_ = nullptr;
    }
    bool freed = false;
    bool rulesHeld = false;
    // Rules still held once the record is gone, and whether they know it.
    bool rulesHeldAfter = false;
    bool rulesKnowItIsGone = false;

private:
    void noteGone()
    {
        if (rulesHeldAfter || !rules_.CurrentRules()) return;
        rulesHeldAfter = true;
        rulesKnowItIsGone = !rules_.CurrentRules()->ModelAlive();
    }
    void note()
    {
        if (freed) return;
        freed = true;
        rulesHeld = !rules_.HasNoRules();
    }
    const TQORViewService& rules_;
    TCustomModels* rows_;
};

}  // namespace crtest
