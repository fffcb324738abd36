/*
 * Presents a model collection to Qt views by translating its observer callbacks into the begin and
 * end signals that Qt expects. Row counts and cell texts are read from the collection on demand,
 * while the column names and captions are kept here. The pointer to the collection is shared
 * state: it may be null, and the collection clears it through CollectionDestroyed when it goes
 * away first. The collection has to send its before and after callbacks in pairs around each
 * change, or the views lose track of the rows.
 */
#include "QorModelsTableModel.h"

#include "QorAnsi.h"
#include "QorPropInfo.h"

TQorModelsTableModel::TQorModelsTableModel(TCustomModels& models, std::vector<std::string> columns,
                                           std::vector<std::string> captions, QObject* parent)
    : QAbstractTableModel(parent), models_(&models), columns_(std::move(columns)), captions_(std::move(captions))
{
    models_->AddObserver(*this);
}

TQorModelsTableModel::TQorModelsTableModel(QObject* parent) : QAbstractTableModel(parent), models_(nullptr) {}

void TQorModelsTableModel::SetModels(TCustomModels* models)
{
    // The pointer changes inside a reset, so views discard their indexes into the old collection.
    // Passing null leaves the columns in place but no rows.
    beginResetModel();
    if (models_ && models_ != models) models_->RemoveObserver(*this);
    models_ = models;
    if (models_) models_->AddObserver(*this);
    endResetModel();
}

void TQorModelsTableModel::SetColumns(std::vector<std::string> columns, std::vector<std::string> captions)
{
    // Names and captions change in one reset, so no view sees new columns under old headers.
    beginResetModel();
    columns_ = std::move(columns);
    captions_ = std::move(captions);
    endResetModel();
}

TQorModelsTableModel::~TQorModelsTableModel()
{
    // Unregisters so that the collection keeps no pointer to a destroyed observer; after
    // CollectionDestroyed there is nothing left to unregister from.
    if (models_) models_->RemoveObserver(*this);
}

TCustomModel* TQorModelsTableModel::ModelAt(const QModelIndex& index) const
{
    if (!models_ || !index.isValid() || index.row() >= models_->Count()) return nullptr;
    return models_->ModelAt(index.row());
}

int TQorModelsTableModel::RowOf(const TCustomModel* model) const
{
    // The collection is compared first because Index() counts within the model's own collection:
    // index 3 elsewhere would otherwise pass for row 3 here.
    return model && models_ && model->Collection() == models_ ? model->Index() : -1;
}

int TQorModelsTableModel::rowCount(const QModelIndex& parent) const
{
    // A valid parent is a cell, and cells have no children, so it reports no rows.
    return parent.isValid() || !models_ ? 0 : models_->Count();
}

int TQorModelsTableModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : static_cast<int>(columns_.size());
}

// Asks the model for its own column text first, then falls back to a published property of the
// same name; false means neither exists. Row, column and collection must already be checked, as
// data() does.
bool TQorModelsTableModel::cellText(int row, int column, std::string& text, bool& number) const
{
    const TCustomModel* model = models_->ModelAt(row);
    const std::string& name = columns_[static_cast<size_t>(column)];
    number = false;
    if (model->ColumnDisplayText(name, text, number)) return true;
    // Business objects without columns of their own publish properties.
    const auto* published = dynamic_cast<const IQorPublished*>(model);
    const TPropInfo* prop = published ? GetPropInfo(published, name) : nullptr;
    if (!prop) return false;
    text = PropertyText(published, prop, false);
    // Dates are stored as floats but should not align as numbers. The rfind at position 0 tests
    // for a prefix, so a tkFloat property of type "TDateTime" gives false, while one of type
    // "Double" gives true.
    number = prop->Kind == TTypeKind::tkInteger || prop->Kind == TTypeKind::tkInt64 ||
             (prop->Kind == TTypeKind::tkFloat && prop->TypeName.rfind("TDate", 0) != 0 &&
              prop->TypeName.rfind("TTime", 0) != 0);
    return true;
}

QVariant TQorModelsTableModel::data(const QModelIndex& index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid) || !models_) return {};
    if (role != Qt::DisplayRole && role != Qt::TextAlignmentRole) return {};
    std::string text;
    bool number = false;
    // Alignment needs this lookup too, since only cellText knows whether the value is a number.
    if (!cellText(index.row(), index.column(), text, number)) return {};
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(Qt::Alignment(number ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter);
    return qor::ansiToQString(text);
}

QVariant TQorModelsTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole) return {};
    // Row headers count from 1, so section 0 shows 1.
    if (orientation == Qt::Vertical) return section + 1;
    if (section < 0 || section >= columnCount()) return {};
    const auto at = static_cast<size_t>(section);
    // Captions may be fewer than columns: with columns A and B and the single caption X, the
    // headers read X and B.
    return qor::ansiToQString(at < captions_.size() ? captions_[at] : columns_[at]);
}

Qt::ItemFlags TQorModelsTableModel::flags(const QModelIndex& index) const
{
    if (!index.isValid()) return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
}

void TQorModelsTableModel::BeforeInsert(TCustomModels&, int index)
{
    // Qt must be told before the row exists; first and last are the same because the callback
    // covers one row. AfterInsert closes the bracket.
    beginInsertRows(QModelIndex(), index, index);
}

void TQorModelsTableModel::AfterInsert(TCustomModels&, int)
{
    endInsertRows();
}

void TQorModelsTableModel::BeforeRemove(TCustomModels&, int index)
{
    beginRemoveRows(QModelIndex(), index, index);
}

void TQorModelsTableModel::AfterRemove(TCustomModels&, int)
{
    endRemoveRows();
}

void TQorModelsTableModel::ItemChanged(TCustomModels&, int index)
{
    // Without columns the right-hand index would have column -1 and be invalid.
    if (columns_.empty()) return;
    emit dataChanged(this->index(index, 0), this->index(index, columnCount() - 1));
}

void TQorModelsTableModel::BeforeReset(TCustomModels&)
{
    beginResetModel();
}

void TQorModelsTableModel::AfterReset(TCustomModels&)
{
    endResetModel();
}

void TQorModelsTableModel::CollectionDestroyed(TCustomModels&)
{
    beginResetModel();
    // Clearing the pointer keeps the destructor from calling RemoveObserver on a collection that
    // is gone.
    models_ = nullptr;
    endResetModel();
}
