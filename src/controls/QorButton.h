#pragma once
// A push button that can align itself to an edge of its parent (or fill
// it), keeping BorderWidth pixels of room around its text.
#include <QPushButton>

enum class TAlign { alNone, alTop, alBottom, alLeft, alRight, alClient };

class TQorButton : public QPushButton {
public:
    explicit TQorButton(QWidget* parent = nullptr);

    TAlign Align() const { return align_; }
    void SetAlign(TAlign align);
    int BorderWidth() const { return borderWidth_; }
    void SetBorderWidth(int width);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void applyAlign();

    TAlign align_ = TAlign::alNone;
    int borderWidth_ = 0;
    QWidget* watchedParent_ = nullptr;
};
