/*
 * Connects a grid view to its utilities and asks the two conditions anew at each event, so a
 * change of mode takes effect without wiring again.
 */
#include "QorAppendingGrid.h"

#include <utility>

#include "QorDevExGridUtils.h"
#include "QorGridView.h"

namespace {

constexpr int kAppendingGridAppendButton = 7;

}  // namespace

void QorWireAppendingGrid(TQorGridView& view, TQorDevExGridUtils& utils, QWidget* focusTarget, QObject* context,
                          std::function<bool()> editable, std::function<bool()> mayAppend)
{
    utils.AttachTableView(&view);
    utils.FocusTarget = focusTarget;
    // The handlers refer to utils without owning it, so it must outlive them.
    QObject::connect(&view, &TQorGridView::Entering, context, [&utils, mayAppend] {
        if (mayAppend()) utils.AppendRowIfEmpty(true);
    });
    QObject::connect(&view, &TQorGridView::EditorKeyDown, context,
                     [&utils, editable = std::move(editable)](int key, int column) {
                         if (editable()) utils.HandleGridKey(key, column);
                     });
    view.OnNavigatorButtonClick = [&utils, mayAppend](TQorGridView&, int button, bool& handled) {
        if (button != kAppendingGridAppendButton) return;
        // Setting handled keeps the view from appending; otherwise it is left untouched.
        if (!mayAppend() || !utils.CanAddRow()) handled = true;
    };
}
