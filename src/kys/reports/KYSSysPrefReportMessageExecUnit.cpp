/*
 * Loads this program's report messages into an editable table and a tree, and writes the edited
 * texts back. ReadFromDatabase fills rows_ and the tree paths in the same pass, so a message node
 * can find its row again by the report's caption and the message type. MemoTextFor and
 * StoreMemoText work on rows_ alone; WriteToDatabase then copies the rows onto the storage's
 * messages by their ids. A new read empties rows_ first, so edits not yet written are lost.
 */
#include "KYSSysPrefReportMessageExecUnit.h"

#include <QTreeWidget>
#include <QTreeWidgetItemIterator>

#include "KYDao.h"
#include "KYDao_DomainValidates.h"
#include "KYSSyRptMsgReportsBusinessRules.h"
#include "QorAnsi.h"
#include "QorComCtrls.h"

namespace {

constexpr int32_t kMsgExecAllRows = 2147483647;

std::string msgExecText(const QTreeWidgetItem* node)
{
    return node ? qor::qStringToAnsi(node->text(0)) : std::string();
}

}  // namespace

TKYSSysPrefReportMessageExec::TKYSSysPrefReportMessageExec(QTreeWidget& tree) : tree_(tree) {}

void TKYSSysPrefReportMessageExec::ReadFromDatabase()
{
    KYDao::TStorage& storage = KYDao::SuiteStorage();
    rows_.clear();
    // Leaves the tree as the reader found it, even when reading failed.
    struct Finish {
        QTreeWidget& tree;
        ~Finish()
        {
            tree.collapseAll();
            // Stops at the first childless node in tree order. If that node has no parent, nothing
            // is selected; otherwise its report becomes current and each node above is opened,
            // which must follow collapseAll.
            for (QTreeWidgetItemIterator it(&tree); *it; ++it) {
                if ((*it)->childCount() > 0) continue;
                if (QTreeWidgetItem* report = (*it)->parent()) {
                    tree.setCurrentItem(report);
                    for (QTreeWidgetItem* up = report; up; up = up->parent()) up->setExpanded(true);
                    report->setExpanded(true);
                }
                break;
            }
        }
    } finish{tree_};
    TSyRptMsgReports* headers = storage.FetchSyRptMsgReportsFirstPage(
        kMsgExecAllRows, "SourceApp = " + GlTrxSourceCodeDomainToSql(ReportProgramCode()), "Report_FileName_Upper");
    qor::StringList paths;
    try {
        for (int i = 0; i < headers->Count(); ++i) {
            auto* header = dynamic_cast<TSyRptMsgReport*>(headers->ModelAt(i));
            // A header skipped here gets neither rows nor nodes, so WriteToDatabase leaves its
            // messages alone.
            if (!header || !header->DoesReportExist()) continue;
            const std::string caption = header->ReportCaption();
            const std::string alias = header->DirectoryAlias();
            TSyRptMsgDetails* messages = header->SyRptMsgDetails();
            for (int m = 0; m < messages->Count(); ++m) {
                const TCustomSyRptMsgDetail* message = messages->ModelAt(m);
                rows_.push_back({caption, message->MessageId(), message->MessageType(), message->MessageDesc()});
                // One path per message, a tree level for each part between dots: alias "Ledger",
                // caption "Trial Balance" and type "Footer" give "Ledger.Trial Balance.Footer=". A
                // custom template's alias starts with "Custom.", which puts one more level on top.
                paths.add(alias + "." + caption + "." + message->MessageType() + "=");
            }
        }
    } catch (...) {
        // The fetched collection has to be released on the failing path as well as the normal one;
        // rows_ and paths hold their own strings and do not need it afterwards.
        storage.ReleaseHeapObject(headers);
        throw;
    }
    storage.ReleaseHeapObject(headers);
    paths.sort();
    FillTreeFromLevelNames(tree_, true, ".", paths);
}

void TKYSSysPrefReportMessageExec::WriteToDatabase()
{
    KYDao::TStorage& storage = KYDao::SuiteStorage();
    const KYDao::TStorage::TWorkMark work(storage);
    for (const Row& row : rows_)
        if (TCustomSyRptMsgDetail* message = storage.FindSyRptMsgDetail(row.Message_ID))
            message->SetMessageDesc(row.MessageDsc);
    storage.ApplyUpdates();
}

const QTreeWidgetItem* TKYSSysPrefReportMessageExec::nodeOrSelected(const QTreeWidgetItem* node) const
{
    return node ? node : tree_.currentItem();
}

bool TKYSSysPrefReportMessageExec::IsMessageNode(const QTreeWidgetItem* node) const
{
    node = nodeOrSelected(node);
    return node && node->childCount() == 0 && node->parent();
}

const TKYSSysPrefReportMessageExec::Row* TKYSSysPrefReportMessageExec::rowFor(const QTreeWidgetItem* node) const
{
    node = nodeOrSelected(node);
    if (!IsMessageNode(node)) return nullptr;
    const std::string caption = msgExecText(node->parent());
    const std::string type = msgExecText(node);
    for (const Row& row : rows_)
        if (row.ReportCaption == caption && row.MessageType == type) return &row;
    return nullptr;
}

TKYSSysPrefReportMessageExec::Row* TKYSSysPrefReportMessageExec::rowFor(const QTreeWidgetItem* node)
{
    // The const overload does the search; the cast only gives back the write access this non-const
    // object already has to its own rows_.
    return const_cast<Row*>(static_cast<const TKYSSysPrefReportMessageExec*>(this)->rowFor(node));
}

std::string TKYSSysPrefReportMessageExec::MemoTextFor(const QTreeWidgetItem* node) const
{
    const Row* row = rowFor(node);
    return row ? row->MessageDsc : std::string();
}

void TKYSSysPrefReportMessageExec::StoreMemoText(const qor::StringList& lines, const QTreeWidgetItem* node)
{
    // With a folder node, a report node or no selection there is no row, and the lines are
    // dropped.
    if (Row* row = rowFor(node)) row->MessageDsc = lines.text();
}
