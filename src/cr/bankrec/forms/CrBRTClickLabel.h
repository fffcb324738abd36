#pragma once
// A label that acts as a link: underlined, a pointing hand over it, and a
// click announced (the reconciliation grids' "Select All" and "Unselect
// All").
#include <QLabel>
#include <QMouseEvent>

class TCrBRTClickLabel : public QLabel {
    Q_OBJECT

public:
    explicit TCrBRTClickLabel(QWidget* parent = nullptr) : QLabel(parent)
    {
        setCursor(Qt::PointingHandCursor);
        setStyleSheet(QStringLiteral("color: #0645ad; text-decoration: underline;"));
    }

signals:
    void clicked();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) emit clicked();
        QLabel::mouseReleaseEvent(event);
    }
};
