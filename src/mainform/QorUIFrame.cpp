/*
 * Moves values between a frame's widgets and its binder, and remaps controls as tab pages change.
 * The page control turns one tab switch into two signals: the frame answers the first by pushing
 * the old page's controls and the second by remapping. The lazily created binder_ is the shared
 * state, and pushes and refreshes do nothing until Binder() has been called once.
 */
#include "QorUIFrame.h"

#include <QStackedWidget>
#include <QTabBar>

#include "QorApplicationExceptions.h"
#include "QorCXGDataSource.h"
#include "QorGridView.h"

TQorPageControl::TQorPageControl(QWidget* parent) : QTabWidget(parent)
{
    // Connected ahead of the tab widget's own page switch, so that the old
    // page is still the current one while Changing runs.
    auto* bar = new QTabBar(this);
    connect(bar, &QTabBar::currentChanged, this, [this](int) {
        shown_ = currentWidget();
        if (shown_) emit Changing(shown_);
    });
    setTabBar(bar);
    // Runs after the page switch. shown_ is taken and cleared first, so one Changing leads to at
    // most one Changed, and to none when the same page is still current.
    connect(this, &QTabWidget::currentChanged, this, [this](int) {
        QWidget* old = shown_;
        shown_ = nullptr;
        if (old && old != currentWidget()) emit Changed(old);
    });
}

TQORUIFrame::TQORUIFrame(QWidget* parent) : TQORFrame(parent) {}

TQORUIBinder& TQORUIFrame::Binder()
{
    if (!binder_) {
        binder_ = new TQORUIBinder(this);
        // Only page controls that exist at this moment are connected; later calls skip this block.
        for (TQorPageControl* pages : findChildren<TQorPageControl*>()) {
            connect(pages, &TQorPageControl::Changing, this,
                    [this](QWidget* old) { qor::CallGuarded([&] { pageChanging(old); }); });
            connect(pages, &TQorPageControl::Changed, this,
                    [this, pages](QWidget* old) { qor::CallGuarded([&] { pageChanged(pages, old); }); });
        }
    }
    return *binder_;
}

void TQORUIFrame::BindPropAndValidate(QWidget* sender)
{
    if (binder_) binder_->PushControlValue(sender);
}

void TQORUIFrame::ValidateGridRowBeforePost(TQorGridView& view)
{
    TQORCXGDataSource* source = view.DataSource();
    const int row = view.PostingRow();
    // A row outside the collection, such as row 3 of 3, has no item to check and passes without a
    // message.
    if (!source || !source->Collection() || row < 0 || row >= source->Collection()->Count()) return;
    qor::StringList messages;
    source->Collection()->ModelAt(row)->CheckFields(&messages);
    if (!messages.empty()) RaiseRowErrors(messages);
}

void TQORUIFrame::BindContainer(QWidget* container)
{
    if (!container) return;
    for (QObject* child : container->children()) {
        auto* w = qobject_cast<QWidget*>(child);
        if (!w || w->inherits("TQorGridView")) continue;
        const QMetaObject* meta = w->metaObject();
        // The exact class is compared, so a plain QFrame is descended into while a QLabel, which
        // derives from it, goes on to the test below. A tab widget keeps its pages in an inner
        // stacked widget, hence both are descended into.
        if (meta == &QWidget::staticMetaObject || meta == &QFrame::staticMetaObject || qobject_cast<QTabWidget*>(w) ||
            qobject_cast<QStackedWidget*>(w)) {
            BindContainer(w);
            continue;
        }
        if (binder_ && TQORUIBinder::IsWindowed(w) &&
            binder_->ControlOf(TQORUIBinder::ControlKey(w->objectName().toStdString())) == w)
            BindPropAndValidate(w);
    }
}

void TQORUIFrame::RaiseRowErrors(const qor::StringList& messages)
{
    throw qor::Exception(messages.text());
}

void TQORUIFrame::RefreshControls(QObject* sender, const qor::StringList* names)
{
    if (binder_) binder_->ShowValues(sender, names);
}

void TQORUIFrame::RefreshControlMetadata(QObject* sender)
{
    if (binder_) binder_->ShowMetadata(sender);
}

void TQORUIFrame::pageChanging(QWidget* oldPage)
{
    BindContainer(oldPage);
}

void TQORUIFrame::pageChanged(TQorPageControl* pages, QWidget* oldPage)
{
    Binder().UnmapControls(oldPage);
    Binder().MapControlsAndMark(pages->currentWidget());
    if (TQORCustomBindableBusinessRules* rules = Binder().BoundRules()) rules->ChangePublisher().RefreshSubscribers();
    RefreshControlMetadata(this);
}
