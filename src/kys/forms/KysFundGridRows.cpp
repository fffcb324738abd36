/*
 * Binds a collection of fund rows to a grid view through business rules and a data source. Bind
 * must run before Show or SetValue, since both go through the source it creates. The rows and
 * rules belong to this object, the source to the owner passed in.
 */
#include "KysFundGridRows.h"

#include "QorBusinessRules.h"
#include "QorCXGDataSource.h"
#include "QorGridView.h"

TKysFundGridRows::TKysFundGridRows(const ModelClass& rowClass) : rows_(rowClass) {}

TKysFundGridRows::~TKysFundGridRows()
{
    // The source can outlive this object, so the view is detached while the rows still exist. A
    // bound view must therefore still be alive here.
    if (view_) view_->SetDataSource(nullptr);
}

void TKysFundGridRows::Bind(TQorGridView& view, std::initializer_list<const char*> properties, QObject* owner)
{
    rules_ = std::make_unique<TQORBusinessRules>(this);
    source_ = new TQORCXGDataSource(owner);
    for (const char* property : properties) source_->ColumnProperties().add(property);
    source_->SetBusinessRules(rules_.get());
    source_->SetCollectionPropertyName("Funds");
    source_->SetCollection(&rows_);
    view.SetDataSource(source_);
    view_ = &view;
}

void TKysFundGridRows::Show()
{
    source_->SetCollection(&rows_);
}

void TKysFundGridRows::SetValue(int row, int handle, const QVariant& value)
{
    source_->SetValue(row, handle, value);
}

const TPropertyTable& TKysFundGridRows::PublishedProperties() const
{
    static const TPropertyTable table = [] {
        TPropInfo funds;
        funds.Name = "Funds";
        funds.Kind = TTypeKind::tkClass;
        funds.TypeName = "TCustomModels";
        funds.GetObject = [](const IQorPublished& o) -> IQorPublished* {
            // The table is static and shared by all instances, so the getter finds the rows
            // through the object passed to it.
            return &const_cast<TKysFundGridRows&>(static_cast<const TKysFundGridRows&>(o)).rows_;
        };
        return TPropertyTable{funds};
    }();
    return table;
}
