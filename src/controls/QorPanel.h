#pragma once
// The framed panel of most forms: no bevels, a rectangle shape filling its
// client area (black pen, clSilver brush) behind its children.
#include <QFrame>

#include "QorDecorations.h"

class TQorPanel : public QFrame {
public:
    explicit TQorPanel(QWidget* parent = nullptr);

    TShape* Shape() const { return shape_; }
    QBrush Shape_Brush() const { return shape_->Brush(); }
    void SetShape_Brush(const QBrush& brush) { shape_->SetBrush(brush); }
    bool ShapeVisible() const { return !shape_->isHidden(); }
    void SetShapeVisible(bool visible) { shape_->setVisible(visible); }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    TShape* shape_;
};
