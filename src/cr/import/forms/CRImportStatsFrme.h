#pragma once
// The statistics of a DOS conversion: one row per converted table with
// whether any of its rows were refused, in alternating row colours.
#include <QWidget>
#include <vector>

#include "CRImportQorDosDataExecUnit.h"

class QTreeWidget;

class TCRImportStatsFrame : public QWidget {
    Q_OBJECT

public:
    explicit TCRImportStatsFrame(QWidget* parent = nullptr);

    QTreeWidget* lvStats() const { return lvStats_; }
    // True when a listed step had failures.
    bool HasErrors = false;
    void Load(const std::vector<TDosStatisticsRow>& rows);
    // Paints the rows' alternating backgrounds.
    void lvStatsCustomDrawItem();

protected:
    void showEvent(QShowEvent* event) override;

private:
    QTreeWidget* lvStats_;
};
