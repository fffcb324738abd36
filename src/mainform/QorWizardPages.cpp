/*
 * Gives the wizards their shared page handling as free functions that keep no state of their own.
 * What they need is read from the tab widget passed in, so the current page and the tab texts
 * decide the captions and button states. The tab texts stay in use after the tab bar is hidden.
 */
#include "QorWizardPages.h"

#include <QAbstractButton>
#include <QAction>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

QAction* NewNamedAction(QObject* owner, const char* name, const QString& caption)
{
    auto* action = new QAction(caption, owner);
    action->setObjectName(QString::fromLatin1(name));
    return action;
}

QWidget* AddWizardPage(QTabWidget* pages, const QString& objectName, const QString& caption)
{
    auto* page = new QWidget(pages);
    page->setObjectName(objectName);
    pages->addTab(page, caption);
    return page;
}

void LinkButtonToAction(QAbstractButton* button, QAction* action)
{
    QObject::connect(button, &QAbstractButton::clicked, action, &QAction::trigger);
    // The changed signal carries the action's later state to the button, and the call below covers
    // the state it has now. The button is the connection's context, so the connection ends when
    // the button is destroyed.
    QObject::connect(action, &QAction::changed, button, [button, action] { button->setEnabled(action->isEnabled()); });
    button->setEnabled(action->isEnabled());
}

void HideWizardTabs(QTabWidget* pages)
{
    pages->tabBar()->hide();
    pages->setFocusPolicy(Qt::NoFocus);
    // An empty page control has no page to select.
    if (pages->count() > 0) pages->setCurrentIndex(0);
}

QString WizardPageCaption(const QTabWidget* pages, const QWidget* page)
{
    const int index = page ? pages->indexOf(const_cast<QWidget*>(page)) : -1;
    return index < 0 ? QString() : pages->tabText(index);
}

void SetWizardButtonStates(const QTabWidget* pages, QAction* back, QAction* next, QPushButton* nextButton,
                           QPushButton* finishButton)
{
    // With 3 pages, index 0 allows only Next, index 1 allows both directions, and index 2 allows
    // Back and Finish. Without pages the index is -1 and equals the count less one, so that counts
    // as the last page.
    const int index = pages->currentIndex();
    const bool last = index == pages->count() - 1;
    back->setEnabled(index > 0);
    next->setEnabled(!last);
    nextButton->setDefault(!last);
    finishButton->setEnabled(last);
    finishButton->setDefault(last);
}

QString WizardCaptionFor(int captionMode, const QString& wizardCaption, const QTabWidget* pages)
{
    const QString page = WizardPageCaption(pages, pages->currentWidget());
    if (captionMode == 1) return page;
    if (captionMode == 2) return wizardCaption + QStringLiteral(" - ") + page;
    return wizardCaption;
}

void KeepWizardFocusOnPage(QTabWidget* pages)
{
    QWidget* page = pages->currentWidget();
    QWidget* focused = pages->window()->focusWidget();
    // Focus already on a control deeper in the page is left alone.
    const bool onPageControl = !focused || focused == pages || focused == page || focused->parentWidget() == pages;
    if (!page || !onPageControl) return;
    // The focus chain is a ring, so the walk stops at the first widget outside the page. A nested
    // tab widget is passed over, but controls inside it can still be chosen.
    for (QWidget* w = page->nextInFocusChain(); w && page->isAncestorOf(w); w = w->nextInFocusChain()) {
        if (w->isVisible() && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus) && !qobject_cast<QTabWidget*>(w)) {
            w->setFocus(Qt::OtherFocusReason);
            return;
        }
    }
}

void PlaceInWizardPage(QWidget* content, QWidget* page)
{
    // The layout installs itself on the page, which must not have one yet, and adding the content
    // makes the page its parent.
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(6, 6, 6, 6);
    layout->addWidget(content);
}
