/*
 * Serves a grid view from a collection of models by position, without keeping copies of the rows.
 * A view column carries a handle in its Binding, counted from 1, which is turned into a property
 * name here for reading and writing. Reads go straight to the item's property, while edits pass
 * through the rules object and can be refused there. ReloadCollection finds the collection through
 * the rules' data object, so the rules and the collection name have to be set before it runs.
 * Before the view posts a row, the hooked handler checks it and then hands over to the handler
 * that was there earlier.
 */
#include "QorCXGDataSource.h"

#include <memory>

#include "QorAnsi.h"
#include "QorApplicationExceptions.h"
#include "QorGridView.h"
#include "QorText.h"
#include "QorUIBinder.h"

namespace {

// Sync-cache off for a check and back on however it ends, the temporary
// row removed again.
class CXGSourceTemporaryRow {
public:
    explicit CXGSourceTemporaryRow(TCustomModels& models) : models_(models), syncCache_(models.SyncCache())
    {
        // The old setting is already saved by the initializer list, so it has to be read before
        // this line switches the cache off.
        models_.SetSyncCache(false);
        row_ = models_.Adopt(models_.ItemClass().Create());
    }
    ~CXGSourceTemporaryRow()
    {
        // The position is asked for now, because it may have moved since the row was added. A
        // negative index means the row is no longer in the collection, and then nothing is
        // deleted. The row goes while the sync cache is still off.
        const int at = row_->Index();
        if (at >= 0) models_.DeleteModel(at);
        models_.SetSyncCache(syncCache_);
    }
    // A copy would remove the row a second time and restore the cache setting twice.
    CXGSourceTemporaryRow(const CXGSourceTemporaryRow&) = delete;
    CXGSourceTemporaryRow& operator=(const CXGSourceTemporaryRow&) = delete;
    TCustomModel* Row() const { return row_; }

private:
    TCustomModels& models_;
    bool syncCache_;
    TCustomModel* row_;
};

}  // namespace

TQORCXGDataSource::TQORCXGDataSource(QObject* parent) : TQorModelsTableModel(parent) {}

void TQORCXGDataSource::SetCollection(TCustomModels* collection)
{
    SetModels(collection);
}

void TQORCXGDataSource::SetCollectionPropertyName(std::string_view name)
{
    // Only the name is stored; the rows change at the next ReloadCollection.
    collectionName_ = qor::LowerAscii(std::string(name));
}

void TQORCXGDataSource::SetView(TQorGridView* view)
{
    view_ = view;
    ColumnsChanged();
}

void TQORCXGDataSource::ColumnsChanged()
{
    std::vector<std::string> names, captions;
    if (view_) {
        for (int c = 0; c < view_->ColumnCount(); ++c) {
            // Names and captions must stay parallel to the view's columns, so an unbound column
            // gets an empty name instead of being skipped. With three properties, handle 3 reads
            // entry 2, while handles 0 and 4 give an empty name.
            const int handle = view_->Column(c)->Binding;
            names.push_back(handle >= 1 && handle <= columnProperties_.count() ? columnProperties_[handle - 1]
                                                                               : std::string());
            captions.push_back(qor::qStringToAnsi(view_->Column(c)->Caption));
        }
    }
    SetColumns(std::move(names), std::move(captions));
}

int TQORCXGDataSource::RecordCount() const
{
    return Collection() ? Collection()->Count() : 0;
}

int TQORCXGDataSource::ItemHandle(int column) const
{
    // Handle 0 stands for unbound: Value answers it with empty text and SetValue ignores it.
    return view_ && column >= 0 && column < view_->ColumnCount() ? view_->Column(column)->Binding : 0;
}

const TPropInfo* TQORCXGDataSource::propertyOf(const TCustomModel* item, int handle) const
{
    if (!item || handle < 1 || handle > columnProperties_.count()) return nullptr;
    return GetPropInfo(item, columnProperties_[handle - 1]);
}

QVariant TQORCXGDataSource::Value(int record, int handle) const
{
    TCustomModels* models = Collection();
    if (!models || models->Count() == 0 || record < 0 || record >= models->Count() || handle < 1)
        return QVariant(QByteArray());
    const TCustomModel* item = models->ModelAt(record);
    const TPropInfo* prop = propertyOf(item, handle);
    if (!prop || !prop->Get) return QVariant(QByteArray());
    return prop->Get(*item);
}

void TQORCXGDataSource::SetValue(int record, int handle, const QVariant& value)
{
    // Checked before the handle, so missing rules raise even for an unbound column.
    if (!rules_) throw qor::EAssertionFailed("self.Businessrules is nil - would cause AV on next line");
    if (handle < 1 || handle > columnProperties_.count()) return;
    rules_->AssignItemChecked(collectionName_, columnProperties_[handle - 1], value, record);
}

int TQORCXGDataSource::AppendRecord()
{
    TCustomModels* models = Collection();
    if (!models) return -1;
    TCustomModel* item = models->AddModel();
    models->FireNewItem(item);
    // Read after the event, so the index is right even if a handler moved the item.
    return item->Index();
}

int TQORCXGDataSource::InsertRecord(int index)
{
    TCustomModels* models = Collection();
    if (!models) return -1;
    TCustomModel* item = models->InsertModel(index);
    models->FireNewItem(item);
    return item->Index();
}

void TQORCXGDataSource::DeleteRecord(int index)
{
    if (TCustomModels* models = Collection(); models && index >= 0 && index < models->Count())
        models->DeleteModel(index);
}

void TQORCXGDataSource::ReloadCollection()
{
    TCustomModels* collection = nullptr;
    // The collection stays null without rules, data object or matching property, and also when the
    // property holds some other class. SetModels then receives null and the grid loses its rows.
    if (rules_ && rules_->DataObject()) {
        IQorPublished* owner = rules_->DataObject();
        const TPropInfo* prop = FindNestedPropInfo(owner, collectionName_, {TTypeKind::tkClass});
        if (prop && prop->GetObject) collection = dynamic_cast<TCustomModels*>(prop->GetObject(*owner));
    }
    // The same rows again (the binder shows every bound property after a
    // cell was written): their values may have changed, their number and
    // order have not, since the rows report that themselves. A reset would
    // close the open editor and lose the current cell, so Tab would start
    // the row over.
    if (collection && collection == Collection()) {
        // Without rows or columns there is no valid corner index to report. Five rows and three
        // columns report (0,0) to (4,2).
        if (rowCount() > 0 && columnCount() > 0)
            emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
        if (view_) view_->RefreshNavigator();
        return;
    }
    // Other rows: resetting tells the view that everything changed.
    SetModels(collection);
}

void TQORCXGDataSource::Clear()
{
    rules_ = nullptr;
    SetModels(nullptr);
    // A view that has been given another source in the meantime keeps it. The before-post handler
    // stays installed; with rules_ null it only calls the earlier handler.
    if (view_ && view_->DataSource() == this) view_->SetDataSource(nullptr);
    view_ = nullptr;
}

void TQORCXGDataSource::HookBeforePost(TQorGridView& view)
{
    // A second call must not save this source's own handler as the previous one, since
    // CheckRowBeforePost would then call itself without end. The handler captures this, so the
    // source has to outlive its use.
    if (!hooked_) {
        previousBeforePost_ = view.OnBeforePost;
        hooked_ = true;
    }
    view.OnBeforePost = [this](TQorGridView& v) { CheckRowBeforePost(v); };
}

void TQORCXGDataSource::CheckRowBeforePost(TQorGridView& view)
{
    TCustomModels* models = Collection();
    if (rules_ && models) {
        if (TQORRulesClass rowRules = rules_->ItemRulesClass(collectionName_)) {
            std::string text;
            {
                // The inner scope ends before errors are routed, so by then the temporary row is
                // gone and the sync cache is restored. The rules object is declared after the
                // temporary row and is therefore destroyed before it.
                const int focused = view.PostingRow();
                std::unique_ptr<CXGSourceTemporaryRow> temporary;
                TCustomModel* row = nullptr;
                // A posting row outside the collection, such as -1 or 5 with five rows, is checked
                // on a freshly created item instead.
                if (focused >= 0 && focused < models->Count()) {
                    row = models->ModelAt(focused);
                } else {
                    temporary = std::make_unique<CXGSourceTemporaryRow>(*models);
                    row = temporary->Row();
                }
                // The cells are the row's own values (edits went through the
                // rules), so only the columns' properties are checked for.
                for (int i = 0; i < columnProperties_.count(); ++i)
                    if (!GetPropInfo(row, columnProperties_[i])) throw qor::EAssertionFailed("Assertion failure");
                std::unique_ptr<TQORCustomBindableBusinessRules> check = rowRules(*row);
                try {
                    check->CheckAll();
                } catch (const qor::Exception&) {
                    // Rules report their list by raising it; the list is what counts.
                    if (check->ErrorList().empty()) throw;
                }
                // Copied out because the rules object ends with this scope.
                text = check->CreationErrorsText();
            }
            if (!text.empty() && rules_->HasPublisher()) {
                bool handled = false;
                std::string result;
                // The answer replaces the text: if the result comes back empty, the post goes on,
                // otherwise it is aborted below. The property name in the error is first rewritten
                // with the collection name.
                rules_->ChangePublisher().RouteError(TQORUIBinder::RenameErrorProperty(text, collectionName_),
                                                      handled, result);
                text = result;
            }
            if (!text.empty()) throw qor::EAbort("");
        }
    }
    // Reached only when the row check did not raise, so an aborted post never gets to the earlier
    // handler.
    if (previousBeforePost_) previousBeforePost_(view);
}

QVariant TQORCXGDataSource::data(const QModelIndex& index, int role) const
{
    // Editors get the property's raw value, not the display text of the base class. The number
    // formatting below relies on this by calling back with this role, and it skips blank cells,
    // which would otherwise turn into 0.
    if (role == Qt::EditRole) {
        if (!index.isValid()) return {};
        return Value(index.row(), ItemHandle(index.column()));
    }
    const QVariant shown = TQorModelsTableModel::data(index, role);
    // A number cell (a count, a rate) shows every decimal it holds, where
    // the item's text would be money rounded to cents.
    if (role == Qt::DisplayRole && view_ && index.column() < view_->ColumnCount() &&
        view_->Column(index.column())->EditorKind == TQorGridEditorKind::Number && !shown.toString().isEmpty())
        return qor::ansiToQString(GridNumberText(qor::Money::fromDouble(data(index, Qt::EditRole).toDouble())));
    return shown;
}

bool TQORCXGDataSource::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (role != Qt::EditRole || !index.isValid()) return false;
    const int row = index.row();
    // The guard keeps an error raised by the rules from passing into Qt's editing code. The write
    // may also change the number of rows, hence the new comparison with rowCount() before the cell
    // is reported.
    const bool written = qor::CallGuarded([&] { SetValue(row, ItemHandle(index.column()), value); });
    // A refused value shows the item's own value again.
    if (index.row() < rowCount()) emit dataChanged(index, index);
    emit CellEdited(row);
    return written;
}

Qt::ItemFlags TQORCXGDataSource::flags(const QModelIndex& index) const
{
    Qt::ItemFlags f = TQorModelsTableModel::flags(index);
    if (!index.isValid() || !view_ || index.column() >= view_->ColumnCount()) return f;
    const TQorGridColumn* column = view_->Column(index.column());
    // Without these two flags the cell can neither be selected nor entered.
    if (!column->Focusable) f &= ~(Qt::ItemIsSelectable | Qt::ItemIsEnabled);
    const TCustomModels* models = Collection();
    // Column, collection and view must all allow editing. The flag is only added here, so one
    // already granted by the base class would stay.
    if (column->Binding >= 1 && column->Editable && !column->ReadOnly && models && !models->ReadOnly() &&
        view_->EditOptions().editing)
        f |= Qt::ItemIsEditable;
    return f;
}
