#pragma once
// A bevel: a box, frame or single line drawn lowered (etched) or raised.
// Flat draws thin edges, Mono draws them in one colour.
#include <QWidget>

enum class TBevelShape { bsBox, bsFrame, bsTopLine, bsBottomLine, bsLeftLine, bsRightLine, bsSpacer };
enum class TBevelStyle { bsLowered, bsRaised };

class TQorBevel : public QWidget {
public:
    explicit TQorBevel(QWidget* parent = nullptr);

    TBevelShape Shape() const { return shape_; }
    void SetShape(TBevelShape shape);
    TBevelStyle Style() const { return style_; }
    void SetStyle(TBevelStyle style);
    bool Flat() const { return flat_; }
    void SetFlat(bool flat);
    bool Mono() const { return mono_; }
    void SetMono(bool mono);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    TBevelShape shape_ = TBevelShape::bsBox;
    TBevelStyle style_ = TBevelStyle::bsLowered;
    bool flat_ = true;
    bool mono_ = false;
};
