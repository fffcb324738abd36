/*
 * Keeps the caption of a disabled check box or radio button readable by laying a label with the
 * same text and font over it. The label is a child of the button's parent, made at the first show,
 * reused afterwards and made anew when the parent has changed.
 */
#include "TestQorCheckBox.h"

#include "QorScreenLook.h"

void TQorCaptionOverlay::placeOverlay(QAbstractButton& button, bool show, const QColor& color, int captionLeftOffset)
{
    if (!show) {
        if (panel_) panel_->hide();
        return;
    }
    QWidget* parent = button.parentWidget();
    if (!parent) return;
    if (!panel_ || panel_->parentWidget() != parent) {
        delete panel_;
        panel_ = new QLabel(parent);
        panel_->setFrameShape(QFrame::NoFrame);
        panel_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        panel_->setAutoFillBackground(true);
    }
    const QRect g = button.geometry();
    const bool captionLeft = button.layoutDirection() == Qt::RightToLeft;
    // The panel leaves the mark uncovered: with the caption on the right, a button at x 10 and 100
    // wide gets a panel at 28, 82 wide.
    if (captionLeft)
        panel_->setGeometry(g.left() + captionLeftOffset, g.top() - 1, g.width() - 15, g.height() + 1);
    else
        panel_->setGeometry(g.left() + 18, g.top() - 1, g.width() - 18, g.height() + 1);
    panel_->setText(button.text());
    panel_->setFont(button.font());
    colourOverlay(color);
    panel_->raise();
}

void TQorCaptionOverlay::colourOverlay(const QColor& color)
{
    if (!panel_) return;
    QPalette palette = panel_->palette();
    palette.setColor(QPalette::Window, color);
    // Setting the role without a group fills all groups, so the text keeps its active colour even
    // in a disabled parent.
    palette.setColor(QPalette::WindowText, palette.color(QPalette::Active, QPalette::WindowText));
    panel_->setPalette(palette);
}

TTestQorCheckBox::TTestQorCheckBox(QWidget* parent)
    : TQorReadOnlyButton<QCheckBox>(parent), readOnlyColor_(TQorReadOnlyColors::Defaults().background)
{
}

TTestQorCheckBox::~TTestQorCheckBox()
{
    // The parent owns the panel, so it would outlive the check box; the QPointer is null if the
    // parent has already deleted it.
    delete Panel();
}

void TTestQorCheckBox::SetReadOnly(bool readOnly)
{
    setEnabled(!readOnly);
    if (readOnly == ReadOnly()) return;
    TQorReadOnlyButton<QCheckBox>::SetReadOnly(readOnly);
    placeOverlay(*this, readOnly, readOnlyColor_, IsXPClassLook() ? 0 : 2);
    // In a window not yet shown the check box is neither visible nor hidden, and its panel must
    // still appear with it.
    if (readOnly && Panel()) Panel()->setVisible(isVisible() || !isHidden());
}

void TTestQorCheckBox::SetReadOnlyColor(const QColor& color)
{
    readOnlyColor_ = color;
    colourOverlay(color);
}

void TTestQorCheckBox::setVisible(bool visible)
{
    TQorReadOnlyButton<QCheckBox>::setVisible(visible);
    if (Panel() && ReadOnly()) Panel()->setVisible(visible);
}

TTestQorRadioButton::TTestQorRadioButton(QWidget* parent)
    : TQorReadOnlyButton<QRadioButton>(parent), readOnlyColor_(TQorReadOnlyColors::Defaults().background)
{
}

TTestQorRadioButton::~TTestQorRadioButton()
{
    delete Panel();
}

void TTestQorRadioButton::SetReadOnly(bool readOnly)
{
    setEnabled(!readOnly);
    if (readOnly == ReadOnly()) return;
    TQorReadOnlyButton<QRadioButton>::SetReadOnly(readOnly);
    placeOverlay(*this, readOnly, readOnlyColor_, 2);
    if (readOnly && Panel()) Panel()->show();
}
