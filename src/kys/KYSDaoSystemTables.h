#pragma once
// Business classes of the system tables behind user-defined report columns
// (named totals, formulas and their terms, report columns) and user-defined
// fields with their allowed values, and of their list views. Each exposes its
// key; most add texts for binding ("n/a" reads as empty, an empty text is
// stored as "n/a"), a few add lookups, defaults and validation.
//
// Lookups go through the suite storage; every value they put into SQL is
// written by the column domains' literal writers.
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "KYDao_Models.h"
#include "QorExposePkInterface.h"

class TQORUIPublisher;

// The TotalType column of a total: "p", "r", "h".
enum class TTotalType { ttPayType, ttReportCategory, ttHour };
// The FieldEntryRule column of a user-defined field: "O" lookup only, "L"
// lookup and edit; anything else (the empty text included) is free entry.
enum class TFieldEntryRule { feEdit, feLookupOnly, feLookupandEdit };

// One row of SY_VIEW_TOTAL_FORMULA_NAMES.
struct TKysTotalFormulaName {
    int32_t Id = 0;
    std::string Name;
    std::string NameKind;
    std::string Kind;  // "total" or "formula"
};

// With a non-blank name: the row whose NameKind_Upper is the upper-cased
// name; otherwise the total (not formula) with the id.
std::optional<TKysTotalFormulaName> FindTotalFormulaName(int32_t id, std::string_view nameKind = {});
// One more than the largest execution order of the formula terms loaded in
// the storage; with none loaded (or all 0), one more than the database's
// largest, read in a short transaction of its own (1 for an empty table).
int32_t NextExecuteOrder();

class TSYTotalName : public TCustomSyTotalName, public IQorExposePK {
public:
    static const ModelClass Class;
    int32_t PrimaryKeyValue() const override { return TotalsNameId(); }

    std::string TotalnameStr() const;
    // Also writes the upper-case copy of the stored name ("N/A" for an empty one).
    void SetTotalnameStr(std::string_view value);
    std::string TotaldescrStr() const;
    void SetTotaldescrStr(std::string_view value);
    const std::string& TotaltypeStr() const { return TotalType(); }
    void SetTotaltypeStr(std::string_view value) { SetTotalType(value); }
    TTotalType TotalTypeTT() const;
    void SetTotalTypeTT(TTotalType value);
};

class TSYRptFormulaName : public TCustomSyRptFormulaName, public IQorExposePK {
public:
    static const ModelClass Class;
    TSYRptFormulaName();
    ~TSYRptFormulaName() override;
    int32_t PrimaryKeyValue() const override { return FormulaId(); }

    // The formula's terms, read on first use; a term added to them belongs
    // to this formula, and the storage's rows follow every change.
    TSyRptFormulaDetails* SyRptFormulaDetails();

private:
    std::unique_ptr<TSyRptFormulaDetails> details_;
};

class TSYRptFormulaDetail : public TCustomSyRptFormulaDetail, public IQorExposePK {
public:
    static const ModelClass Class;
    int32_t PrimaryKeyValue() const override { return FormulaDetailId(); }

    // A term without an execution order takes the next one.
    void DataLoaded() override;

    std::string SignStr() const;
    void SetSignStr(std::string_view value);
    // The operand: a total's name with its kind, or a formula's name
    // followed by " - formula" (cut to 60 characters).
    std::string TotalsNameStr() const;
    // Finds the operand by that text: a total of the view, else a formula.
    void SetTotalsNameStr(std::string_view value);
    // "Formula", or the kind of the total.
    std::string TotalTypeStr() const;

    // The operand must be named, and not be the term's own formula.
    bool CheckFields(qor::StringList* messages) override;
};

class TSYRptColumn : public TCustomSyRptColumn, public IQorExposePK {
public:
    static const ModelClass Class;
    int32_t PrimaryKeyValue() const override { return ReportDetailId(); }

    std::string ColumnHeadingStr() const;
    void SetColumnHeadingStr(std::string_view value);
    std::string FormulaNameStr() const;
    void SetFormulaNameStr(std::string_view value);
    // Empty for 0; a text that is no number stores 1.
    std::string ColumnNbrStr() const;
    void SetColumnNbrStr(std::string_view value);
    // No other column of the same report in the storage has the number.
    bool ColumnNumberIsUnique() const;

    bool CheckFields(qor::StringList* messages) override;
};

class TSyListRptColumnCollection : public TCustomSyListRptColumnCollection, public IQorExposePK {
public:
    static const ModelClass Class;
    int32_t PrimaryKeyValue() const override { return ReportId(); }
    bool SystemBool() const;
};

class TSyListRptFormulaName : public TCustomSyListRptFormulaName, public IQorExposePK {
public:
    static const ModelClass Class;
    int32_t PrimaryKeyValue() const override { return FormulaId(); }
};

class TSYListTotalName : public TCustomSyListTotalName, public IQorExposePK {
public:
    static const ModelClass Class;
    int32_t PrimaryKeyValue() const override { return TotalsNameId(); }
    // "Report Category", "Hours", or empty (pay types).
    std::string TotalTypeStr() const;
};

class TSyUdfField : public TCustomSyUdfField, public IQorExposePK {
public:
    static const ModelClass Class;
    TSyUdfField();
    ~TSyUdfField() override;
    int32_t PrimaryKeyValue() const override { return SyUdfFieldId(); }

    // The field's allowed values in value order, read on first use; a value
    // added to them belongs to this field, and the storage's rows follow
    // every change.
    TSyUdfVals* SysFVals();
    TFieldEntryRule FldEntryRule() const;
    void SetFldEntryRule(TFieldEntryRule value);

    // The change publisher of the rules that edit the field (not owned);
    // null while no rules edit it.
    TQORUIPublisher* Publisher() const { return publisher_; }
    void SetPublisher(TQORUIPublisher* publisher) { publisher_ = publisher; }

    // The entry rule keeps its first character; with a publisher attached the
    // allowed values are reported changed and the controls refreshed.
    void SetColText(int column, std::string_view value) override;

private:
    std::unique_ptr<TSyUdfVals> values_;
    TQORUIPublisher* publisher_ = nullptr;
};

class TSYUdfTable : public TCustomSyUdfTable, public IQorExposePK {
public:
    static const ModelClass Class;
    int32_t PrimaryKeyValue() const override { return SyUdfTableId(); }
};

class TSYUdfVal : public TCustomSyUdfVal, public IQorExposePK {
public:
    static const ModelClass Class;
    int32_t PrimaryKeyValue() const override { return SyUdfValId(); }
};

class TSyListUdfField : public TCustomSyListUdfField, public IQorExposePK {
public:
    static const ModelClass Class;
    int32_t PrimaryKeyValue() const override { return SyUdfFieldId(); }
    // "Lookup Only", "Lookup and Edit" or "Edit".
    std::string FieldEntryRuleStr() const;
};
