/*
 * Records the geometry of a control and those nested in it as one flat list, parent before
 * children, to be read back by index or by name.
 */
#include "QorControlPositions.h"

#include <QWidget>

#include "QorAnsi.h"
#include "QorControlKinds.h"
#include "QorExceptions.h"
#include "QorText.h"

void TQorControlPositions::CaptureLayout(QWidget* control)
{
    // A null control is passed over without an entry.
    if (!control) return;
    auto position = std::make_unique<TQorControlPosition>();
    position->Name = qor::UpperAscii(qor::qStringToAnsi(control->objectName()));
    // Left and Top are relative to the parent widget, not to the window.
    const QRect geometry = control->geometry();
    position->Left = geometry.left();
    position->Top = geometry.top();
    position->Width = geometry.width();
    position->Height = geometry.height();
    items_.push_back(std::move(position));
    const TQorControlKind kind = ControlKindOf(control);
    if (!IsContainerKind(kind) && kind != TQorControlKind::Panel) return;
    // Child windows such as dialogs are left out.
    for (QObject* child : control->children())
        if (auto* widget = qobject_cast<QWidget*>(child); widget && !widget->isWindow()) CaptureLayout(widget);
}

const TQorControlPosition* TQorControlPositions::PositionAt(int index) const
{
    if (index < 0 || index >= Count()) return nullptr;
    return items_[static_cast<size_t>(index)].get();
}

const TQorControlPosition& TQorControlPositions::PositionByName(const std::string& name) const
{
    // Both sides are trimmed and upper-cased, so " pnlRanges " finds "PNLRANGES".
    const std::string key = qor::UpperAscii(qor::Trimmed(name));
    for (const auto& item : items_)
        if (qor::UpperAscii(qor::Trimmed(item->Name)) == key) return *item;
    throw qor::Exception("Control Position " + name + " not found");
}
