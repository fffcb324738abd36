#pragma once
// The list form base of the suite's list windows: one report-style list
// lvDisplay (row select, read-only, selection kept visible) filling the form.
// It has no behaviour of its own: the window that places the list form in its
// roll-out drives lvDisplay. Descendants give the list its columns.
#include <QStringList>
#include <initializer_list>
#include <memory>
#include <utility>

#include "KYSChildFrm.h"

namespace Ui {
class KYSListViewForm;
}
class QTreeWidget;

class TKYSListViewForm : public TKYSChildForm {
    Q_OBJECT

public:
    explicit TKYSListViewForm(QWidget* parent = nullptr);
    ~TKYSListViewForm() override;

    QTreeWidget* lvDisplay() const;
    // Column captions with their widths in pixels, in order.
    void SetColumns(std::initializer_list<std::pair<const char*, int>> columns);

private:
    std::unique_ptr<Ui::KYSListViewForm> ui_;
};
