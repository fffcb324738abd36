#pragma once
// The data source of a grid view bound to a collection property of a rules
// object's data object: one row per item (by position, no copies), one
// column per view column. A column bound by its name (cxgcDetails_Amount
// binds Amount) shows the item's property; an edited cell goes through the
// rules' AssignItemChecked, so a refused value is never written; a row is
// checked by the rows' own rules before the view posts it.
#include <QVariant>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "QorBusinessRules.h"
#include "QorModelsTableModel.h"

class TQorGridView;

class TQORCXGDataSource : public TQorModelsTableModel {
    Q_OBJECT

public:
    explicit TQORCXGDataSource(QObject* parent = nullptr);

    TCustomModels* Collection() const { return Models(); }
    void SetCollection(TCustomModels* collection);
    TQORCustomBindableBusinessRules* BusinessRules() const { return rules_; }
    void SetBusinessRules(TQORCustomBindableBusinessRules* rules) { rules_ = rules; }
    const std::string& CollectionPropertyName() const { return collectionName_; }
    void SetCollectionPropertyName(std::string_view name);
    // Lower-case property names; handle n stands for entry n-1.
    qor::StringList& ColumnProperties() { return columnProperties_; }
    // The view whose columns this source shows (their binding data are the
    // handles).
    TQorGridView* View() const { return view_; }
    void SetView(TQorGridView* view);
    // The view's columns changed (names, bindings, captions).
    void ColumnsChanged();

    // The grid's data operations.
    int RecordCount() const;
    int ItemHandle(int column) const;
    // Empty text for no collection, a record out of range or an unbound
    // handle; else the property's value (enumerations by ordinal).
    QVariant Value(int record, int handle) const;
    // Through the rules' AssignItemChecked; raises without rules.
    void SetValue(int record, int handle, const QVariant& value);
    // A new item (the collection's new-item event fires twice, once from the
    // collection and once more here); the new item's index.
    int AppendRecord();
    int InsertRecord(int index);
    void DeleteRecord(int index);
    // Takes the collection afresh from the rules' data object.
    void ReloadCollection();
    // After apply and cancel: rules and collection dropped, the view
    // detached.
    void Clear();

    // The view's before-post event: remembered once, then this source's row
    // check runs first.
    void HookBeforePost(TQorGridView& view);
    // Checks the focused row with the rows' own rules; a row left with
    // errors aborts the post silently (qor::EAbort) after the error was
    // routed to the screens.
    void CheckRowBeforePost(TQorGridView& view);

    // Qt's side.
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

signals:
    // A cell was written through the rules (or refused): the row is edited.
    void CellEdited(int row);

private:
    const TPropInfo* propertyOf(const TCustomModel* item, int handle) const;

    TQORCustomBindableBusinessRules* rules_ = nullptr;
    std::string collectionName_;
    qor::StringList columnProperties_;
    TQorGridView* view_ = nullptr;
    std::function<void(TQorGridView&)> previousBeforePost_;
    bool hooked_ = false;
};
