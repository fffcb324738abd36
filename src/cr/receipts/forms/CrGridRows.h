#pragma once
// The rows a dialog's grid edits, published under one collection name so
// that the grid's data source and rules reach them. Row names its
// collection with a static `CollectionName`.
#include "QorCustomModels.h"

template <class Row>
class TCrGridRows : public TCustomModel {
public:
    TCustomModels Rows{Row::Class};

    const TPropertyTable& PublishedProperties() const override
    {
        static const TPropertyTable table = [] {
            TPropInfo rows;
            rows.Name = Row::CollectionName;
            rows.Kind = TTypeKind::tkClass;
            rows.TypeName = "TCustomModels";
            rows.GetObject = [](const IQorPublished& o) -> IQorPublished* {
                return &const_cast<TCrGridRows&>(static_cast<const TCrGridRows&>(o)).Rows;
            };
            return TPropertyTable{rows};
        }();
        return table;
    }
    Row* Item(int index) const { return static_cast<Row*>(Rows.ModelAt(index)); }
    int Count() const { return Rows.Count(); }
};
