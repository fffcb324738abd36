#pragma once
// The "All / Selected" list of a filter form: a multi-selection list whose
// items carry keys; the runner takes the checked keys (quoted and joined,
// ready for an "in (...)" condition) or their captions for the criteria.
// The two choices stand side by side where the frame has the room, else one
// above the other, so that a form fits a narrow screen with every caption
// read whole.
#include <QWidget>
#include <functional>
#include <memory>
#include <string>

#include "StringList.h"

class QListWidget;
class QRadioButton;

namespace Ui {
class QorListBoxFilterFrame;
}

class TQorListBoxFilterFrame : public QWidget {
    Q_OBJECT

public:
    explicit TQorListBoxFilterFrame(QWidget* parent = nullptr);
    ~TQorListBoxFilterFrame() override;

    std::string Separator = ",";
    bool QuoteValues = true;
    std::function<void(QObject* sender)> OnSelectionChange;

    void ResetToAll();
    void Clear();
    void AddCaptionWithKey(const std::string& caption, const std::string& key);
    qor::StringList ItemTexts() const;
    const qor::StringList& ItemKeys() const { return itemKeys_; }
    // The selected items' captions (or keys), each quoted when QuoteValues,
    // joined by Separator; also sent to the trace window.
    void CheckedItemTexts(std::string& text) const;
    void CheckedKeys(std::string& text) const;
    // Selects the items of the keys (split at the separator characters) and
    // checks "Selected"; a blank text checks "All".
    void CheckKeys(const std::string& keys);
    // The keys of the selected items, refilled at each call.
    const qor::StringList& CheckedKeysList();

    void rbSelAllClick();
    void lbItemsClick();

    QRadioButton* rbAll() const;
    QRadioButton* rbSelected() const;
    QListWidget* lbItems() const;

    // As narrow as the choices one above the other; as wide as they stand
    // side by side.
    QSize minimumSizeHint() const override;
    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    int choicesSideBySide() const;
    std::unique_ptr<Ui::QorListBoxFilterFrame> ui_;
    qor::StringList itemKeys_;
    qor::StringList checkedKeys_;
    bool selectingKeys_ = false;
};
