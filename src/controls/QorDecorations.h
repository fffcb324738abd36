#pragma once
// The decorative and grouping widgets that the colour rules walk: a shape, a
// plain gradient, a waiting gradient (an animated bar for long work), a
// gradient caption, a roll-out (a panel that collapses under its header) and
// a hot link. Each keeps the colours the rules set and paints with them.
#include <QBrush>
#include <QColor>
#include <QFrame>
#include <QLabel>
#include <QPen>
#include <QWidget>

class QTimer;
class QToolButton;
class QVBoxLayout;

// A rectangle filled with the brush and outlined with the pen.
class TShape : public QWidget {
public:
    explicit TShape(QWidget* parent = nullptr);
    QBrush Brush() const { return brush_; }
    void SetBrush(const QBrush& brush);
    QPen Pen() const { return pen_; }
    void SetPen(const QPen& pen);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QBrush brush_;
    QPen pen_;
};

// A gradient from StartColor to EndColor across the widget.
class TJvGradient : public QWidget {
public:
    explicit TJvGradient(QWidget* parent = nullptr);
    QColor StartColor() const { return start_; }
    void SetStartColor(const QColor& color);
    QColor EndColor() const { return end_; }
    void SetEndColor(const QColor& color);
    Qt::Orientation Orientation() const { return orientation_; }
    void SetOrientation(Qt::Orientation orientation);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor start_;
    QColor end_;
    Qt::Orientation orientation_ = Qt::Horizontal;
};

// A bar of gradient that sweeps across a background of Color while Active.
class TJvWaitingGradient : public QWidget {
public:
    explicit TJvWaitingGradient(QWidget* parent = nullptr);
    QColor StartColor() const { return start_; }
    void SetStartColor(const QColor& color);
    QColor EndColor() const { return end_; }
    void SetEndColor(const QColor& color);
    QColor Color() const { return color_; }
    void SetColor(const QColor& color);
    bool Active() const;
    void SetActive(bool active);
    // Moves the bar one step (the timer calls it; tests call it directly).
    void Step();
    int Position() const { return position_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor start_;
    QColor end_;
    QColor color_;
    QTimer* timer_ = nullptr;
    int position_ = 0;
};

// A caption written over a gradient (the title strip of panels and popups).
class TJvGradientCaption : public QWidget {
public:
    explicit TJvGradientCaption(QWidget* parent = nullptr);
    QString Caption() const { return caption_; }
    void SetCaption(const QString& caption);
    QColor StartColor() const { return start_; }
    void SetStartColor(const QColor& color);
    QColor EndColor() const { return end_; }
    void SetEndColor(const QColor& color);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString caption_;
    QColor start_;
    QColor end_;
};

// A panel under a header button; the button collapses and expands it.
// Child controls go into Body().
class TJvRollout : public QFrame {
public:
    explicit TJvRollout(QWidget* parent = nullptr);
    QString Caption() const;
    void SetCaption(const QString& caption);
    QColor ButtonColor() const { return buttonColor_; }
    void SetButtonColor(const QColor& color);
    QColor Color() const { return color_; }
    void SetColor(const QColor& color);
    bool Collapsed() const { return collapsed_; }
    void SetCollapsed(bool collapsed);
    QWidget* Body() const { return body_; }
    QToolButton* HeaderButton() const { return header_; }

private:
    static void setDisabledTextColor(QPalette& palette, const QColor& background);

    QToolButton* header_;
    QWidget* body_;
    QColor buttonColor_;
    QColor color_;
    bool collapsed_ = false;
    int expandedHeight_ = 0;
};

// A label that reads as a link; its font colour is the link colour.
class TJvHotLink : public QLabel {
public:
    explicit TJvHotLink(QWidget* parent = nullptr);
    QColor FontColor() const;
    void SetFontColor(const QColor& color);
};
