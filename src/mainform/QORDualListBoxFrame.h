#pragma once
// Picks a subset of items (rights, groups, users) by moving them between
// the sorted "All" list and the list of this record's items; with
// PairViewAndEdit, adding an "edit" right brings its "view" right along and
// removing a "view" right takes its "edit" rights back.
#include <QWidget>
#include <memory>

#include "StringList.h"

namespace Ui {
class QORDualListBoxFrame;
}
class QAction;
class QListWidget;
class QMenu;

class TQORDualListBoxFrame : public QWidget {
    Q_OBJECT

public:
    explicit TQORDualListBoxFrame(QWidget* parent = nullptr);
    ~TQORDualListBoxFrame() override;

    // The "All" list gets the name part (before "=") of every line; a line
    // without "=" gives an empty entry.
    void SetAllItems(const qor::StringList& lines);
    // This record's entries, in their order.
    qor::StringList ThisRecordItems() const;
    // Appends the lines to this record's list (what is there stays), then
    // drops them from the "All" list.
    void SetThisRecordItems(const qor::StringList& lines);
    void SetAllCaption(const QString& caption);
    void SetThisRecordCaption(const QString& caption);
    bool PairViewAndEdit() const { return pairViewAndEdit_; }
    void SetPairViewAndEdit(bool pair) { pairViewAndEdit_ = pair; }

    QListWidget* AllList() const;
    QListWidget* ThisRecordList() const;

    void actAddButtonExecute();
    void actRemoveButtonExecute();
    void actAddAllExecute();
    void actRemoveAllExecute();
    void actUpdateUIExecute();

    QAction* actAddButton;
    QAction* actRemoveButton;
    QAction* actAddAll;
    QAction* actRemoveAll;
    QAction* actProperty;
    QAction* actUpdateUI;

private:
    void moveMatching(QListWidget* from, QListWidget* to, const QString& partner);

    std::unique_ptr<Ui::QORDualListBoxFrame> ui_;
    QMenu* pmAll;
    QMenu* pmThisRecord;
    bool pairViewAndEdit_ = true;
};
