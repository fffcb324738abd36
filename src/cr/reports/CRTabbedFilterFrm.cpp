/*
 * Saves and restores a filter as one text, the base's values before the form's own, and moves the
 * form's pages in front of the tabs already there.
 */
#include "CRTabbedFilterFrm.h"

#include <QTabWidget>

#include "QorStrUtils.h"

void TCRTabbedFilterForm::CaptureScreenValues(std::string& text)
{
    TKYSTabbedFilterForm::CaptureScreenValues(text);
    CollectControlValues();
    text = JoinUrlQuery(shScreenContents());
}

void TCRTabbedFilterForm::ApplyScreenValues()
{
    TKYSTabbedFilterForm::ApplyScreenValues();
    ApplyControlValues();
}

void TCRTabbedFilterForm::FormStartupActionExecute()
{
    TKYSTabbedFilterForm::FormStartupActionExecute();
    LoadSavedFilterNames();
    LoadLists();
    InitControlStates();
}

void TCRTabbedFilterForm::AdoptPages(QTabWidget& pages)
{
    QTabWidget& tabs = *FilterPageControl();
    int at = 0;
    // Removing page 0 moves the next one to index 0, so the loop runs until none is left.
    while (pages.count() > 0) {
        QWidget* page = pages.widget(0);
        // Read before removeTab, which drops the title with the tab.
        const QString title = pages.tabText(0);
        pages.removeTab(0);
        tabs.insertTab(at++, page, title);
    }
    tabs.setCurrentIndex(0);
}

QWidget* TCRTabbedFilterForm::NewPagesHolder()
{
    auto* holder = new QWidget(this);
    holder->hide();
    return holder;
}
