#pragma once
// The splash window of the program's start: product name, copyright line
// and the program's icon; a click or a key closes it. Its display time is a
// user option that the start-up block reads and shortens at each start.
#include <memory>

#include "QORCustomFrm.h"

namespace Ui {
class QorSplashForm;
}

class TQorSplashForm : public TQORCustomForm {
    Q_OBJECT

public:
    explicit TQorSplashForm(QWidget* parent = nullptr);
    ~TQorSplashForm() override;

    // [Startup] SplashScreenDelay of the user option file, in milliseconds
    // (3000 when unset or without option files).
    static int SplashDisplayTime();
    static void StoreSplashDisplayTime(int milliseconds);
    // Stores the larger of 1000 and the present time less 500.
    static void ShortenSplashDisplayTime();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::unique_ptr<Ui::QorSplashForm> ui_;
};
