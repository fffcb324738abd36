#pragma once
// What the code-table tool windows share: the detail frame placed in the
// window's detail area, the questions of the bound rules relayed to the
// user, and the texts of a list row.
#include <QTreeWidgetItem>
#include <QVBoxLayout>
#include <initializer_list>
#include <string>

#include "CRCodeTableLists.h"
#include "QorAnsi.h"
#include "QorDialogs.h"

// The caption template of a tool window's list: the plural and the singular.
inline constexpr const char* kCrToolListCaption = "%1 &List (Double-Click the %2 you wish to view/edit)";

// The detail frame fills the window's detail area; with `stretch` it keeps
// its own height at the top.
template <class Frame>
Frame* CrPlaceToolFrame(QWidget* detailArea, const char* name, bool stretch = false)
{
    auto* layout = new QVBoxLayout(detailArea);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* frame = new Frame(detailArea);
    frame->setObjectName(name);
    layout->addWidget(frame);
    if (stretch) layout->addStretch(1);
    return frame;
}

// The questions of the bound rules (the edit rules of the chosen row) go to
// the user like those of the list rules.
template <class Window>
void CrRelayToolQuestions(Window& window, TCRListFromListViewService& service)
{
    service.OnQuestion = [&window](const void*, const std::string& text, TMsgDlgButtons buttons, int& answer) {
        window.AskUser(text, answer, buttons);
    };
}

// The caption and the sub-items of a list row, in column order.
inline QTreeWidgetItem& CrToolListText(QTreeWidgetItem& item, std::initializer_list<std::string> texts)
{
    int column = 0;
    for (const std::string& text : texts) item.setText(column++, qor::ansiToQString(text));
    return item;
}
