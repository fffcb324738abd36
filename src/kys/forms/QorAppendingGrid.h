#pragma once
// The wiring of a detail grid whose rows the user appends: the grid
// utilities attached with their focus target, a row appended when the user
// enters an empty grid, the editor's keys handed to the utilities, and the
// navigator's append button refused while the current row is blank.
#include <QObject>
#include <functional>

class QWidget;
class TQorGridView;
class TQorDevExGridUtils;

// `editable`: whether the grid takes the editor's keys now. `mayAppend`:
// whether a row may be added now (entering the grid, the append button);
// while false the append button is refused. The connections live as long
// as `context`.
void QorWireAppendingGrid(TQorGridView& view, TQorDevExGridUtils& utils, QWidget* focusTarget, QObject* context,
                          std::function<bool()> editable, std::function<bool()> mayAppend);
