#pragma once
// The rows of a fund grid and their binding to the grid: the rows are
// published as the collection "Funds" of this object, the grid's rules edit
// this object, and the grid's data source shows the rows by that name.
// Each window keeps its own row class.
#include <QVariant>
#include <initializer_list>
#include <memory>

#include "QorCustomModels.h"

class QObject;
class TQorGridView;
class TQORBusinessRules;
class TQORCXGDataSource;

class TKysFundGridRows : public TCustomModel {
public:
    explicit TKysFundGridRows(const ModelClass& rowClass);
    // Detaches the grid bound by Bind.
    ~TKysFundGridRows() override;

    // Binds the rows to `view`. Handle n of the view's columns shows the row
    // property named by entry n-1 of `properties` (lower case); the data
    // source lives as long as `owner`.
    void Bind(TQorGridView& view, std::initializer_list<const char*> properties, QObject* owner);

    int Count() const { return rows_.Count(); }
    template <class Row>
    Row* At(int index) const
    {
        return static_cast<Row*>(rows_.ModelAt(index));
    }
    template <class Row>
    Row* Add()
    {
        return static_cast<Row*>(rows_.AddModel());
    }
    // Drops every row; the grid sees the change at Show.
    void Clear() { rows_.ClearModels(); }
    // The grid shows the rows as they now are.
    void Show();
    // A cell written through the rules, as an edit in the grid is.
    void SetValue(int row, int handle, const QVariant& value);

    const TPropertyTable& PublishedProperties() const override;

private:
    TCustomModels rows_;
    std::unique_ptr<TQORBusinessRules> rules_;
    TQORCXGDataSource* source_ = nullptr;
    TQorGridView* view_ = nullptr;
};
