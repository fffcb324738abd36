#pragma once
// The editor behind the report-message preferences panel: the messages of
// this program's templates in a tree (folder, report, message type) and in a
// table of its own; nothing reaches the database before WriteToDatabase.
#include <string>
#include <vector>

#include "StringList.h"

class QTreeWidget;
class QTreeWidgetItem;

class TKYSSysPrefReportMessageExec {
public:
    // One message as the editor holds it.
    struct Row {
        std::string ReportCaption;
        int32_t Message_ID = 0;
        std::string MessageType;
        std::string MessageDsc;
    };

    // The panel's tree; the editor fills and reads it.
    explicit TKYSSysPrefReportMessageExec(QTreeWidget& tree);

    // Every header of this program whose template exists, with its
    // messages; the tree rebuilt from them, collapsed, with the report of
    // the first message selected and expanded.
    void ReadFromDatabase();
    // Each row's text into its message (rows whose message is gone are
    // skipped), then one apply.
    void WriteToDatabase();
    // A message node: no children, and a report above it.
    bool IsMessageNode(const QTreeWidgetItem* node = nullptr) const;
    // The text of the message node; empty for any other node.
    std::string MemoTextFor(const QTreeWidgetItem* node = nullptr) const;
    // The lines become the text of the message node (null: the selected one).
    void StoreMemoText(const qor::StringList& lines, const QTreeWidgetItem* node = nullptr);

    const std::vector<Row>& Rows() const { return rows_; }

private:
    const QTreeWidgetItem* nodeOrSelected(const QTreeWidgetItem* node) const;
    Row* rowFor(const QTreeWidgetItem* node);
    const Row* rowFor(const QTreeWidgetItem* node) const;

    QTreeWidget& tree_;
    // Full texts: a caption or type longer than a fixed field would no
    // longer match its node.
    std::vector<Row> rows_;
};
