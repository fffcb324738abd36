#pragma once
// A read-only table over a model collection, for list windows: one row per
// model in the collection's order, one column per column name. It watches
// the collection as one of its observers, so that views follow additions,
// changes, deletions and reloads as they happen; it never copies rows.
#include <QAbstractTableModel>
#include <string>
#include <vector>

#include "QorCustomModels.h"

class TQorModelsTableModel : public QAbstractTableModel, private IModelsObserver {
    Q_OBJECT

public:
    // `columns` name the models' columns (or their properties); the headers
    // show `captions` where given, else the column names.
    TQorModelsTableModel(TCustomModels& models, std::vector<std::string> columns,
                         std::vector<std::string> captions = {}, QObject* parent = nullptr);
    ~TQorModelsTableModel() override;
    TQorModelsTableModel(const TQorModelsTableModel&) = delete;
    TQorModelsTableModel& operator=(const TQorModelsTableModel&) = delete;

    // The collection shown; null once it is gone (the table is then empty).
    TCustomModels* Models() const { return models_; }
    // The model of a row; null for an invalid index.
    TCustomModel* ModelAt(const QModelIndex& index) const;
    // The row of a model of the collection; -1 for any other.
    int RowOf(const TCustomModel* model) const;
    const std::vector<std::string>& Columns() const { return columns_; }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    // Display text (the model's own display of the column) and alignment
    // (numbers to the right).
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

protected:
    // No collection and no columns yet (an editable descendant sets them).
    explicit TQorModelsTableModel(QObject* parent);
    // Another collection (or none), or other columns: the views reset.
    void SetModels(TCustomModels* models);
    void SetColumns(std::vector<std::string> columns, std::vector<std::string> captions);

private:
    void BeforeInsert(TCustomModels& sender, int index) override;
    void AfterInsert(TCustomModels& sender, int index) override;
    void BeforeRemove(TCustomModels& sender, int index) override;
    void AfterRemove(TCustomModels& sender, int index) override;
    void ItemChanged(TCustomModels& sender, int index) override;
    void BeforeReset(TCustomModels& sender) override;
    void AfterReset(TCustomModels& sender) override;
    void CollectionDestroyed(TCustomModels& sender) override;

    bool cellText(int row, int column, std::string& text, bool& number) const;

    TCustomModels* models_;
    std::vector<std::string> columns_;
    std::vector<std::string> captions_;
};
