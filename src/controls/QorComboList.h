#pragma once
// Strategies that give an incremental combo its rows and rules without
// subclassing the control: a list strategy that fills the rows for a typed
// text (with a decorator that puts an add-new row on top), an add strategy
// that creates a record for a text that is in no row, a validation strategy
// that rejects such a text, and the configuration that sets a combo up for
// one table and reloads it when the table changes.
//
// Strategies are created once per table and shared by every combo of that
// table; a combo never owns them (a decorator owns what it wraps).
#include <memory>
#include <optional>
#include <string>
#include <vector>

class TIncComboEngine;
class TIncComboItems;

// Titles, column widths and width that a list strategy gives its combos.
struct TQorComboColumnLayout {
    bool Titles = false;
    std::string ColWidths;
    std::string TitleText;
    int Width = 0;
};

class TQorComboList {
public:
    virtual ~TQorComboList() = default;
    // Clears and fills the rows and the combo's key list for the filter.
    virtual void LoadRows(TIncComboEngine& combo, TIncComboItems& rows, const std::string& filter) = 0;
    // Saves the selected row's key (while the old key list is still there).
    virtual void BeforeLoad(TIncComboEngine& combo, TIncComboItems& rows, const std::string& filter);
    // Selects the saved key again (never the add-new row's "-1").
    virtual void AfterLoad(TIncComboEngine& combo, TIncComboItems& rows, const std::string& filter);
    // BeforeLoad, LoadRows, AfterLoad.
    virtual void Refill(TIncComboEngine& combo, TIncComboItems& rows, const std::string& filter);
    // Display text of the row with that key; empty here.
    virtual std::string TextOfKey(int key);
    virtual void AfterRefill(TIncComboEngine& combo);

    // An SQL LIKE literal for names beginning with `text`: cut to its first
    // n characters when n > 0, quotes doubled: O'Br, 3 -> 'O''B%'.
    static std::string LikePattern(const std::string& text, int n);

    const TQorComboColumnLayout* ColumnLayout() const { return layout_ ? &*layout_ : nullptr; }
    void SetColumnLayout(std::optional<TQorComboColumnLayout> layout) { layout_ = std::move(layout); }

protected:
    std::string SavedKey = "-1";

private:
    std::optional<TQorComboColumnLayout> layout_;
};

// Runs the wrapped strategy, then puts "<Add New>;;;" (key "-1", TInteger
// -1) first.
class TQorAddNewDecorator : public TQorComboList {
public:
    explicit TQorAddNewDecorator(std::unique_ptr<TQorComboList> wrapped);
    void LoadRows(TIncComboEngine& combo, TIncComboItems& rows, const std::string& filter) override;
    std::string TextOfKey(int key) override;

private:
    std::unique_ptr<TQorComboList> wrapped_;
};

inline constexpr const char* kQorAddNewRow = "<Add New>;;;";

class TQorComboValidate;

class TQorComboAdd {
public:
    virtual ~TQorComboAdd() = default;
    // Creates the record (normally after asking the user), adds its row and
    // key to the combo and selects it; false when refused. For the add-new
    // row `text` is "<Add New>" and the combo's text is already empty.
    virtual bool CreateRecord(TIncComboEngine& combo, const std::string& text, int& newId) = 0;
    virtual void ShowAddedRecord(int newId);
    // A row's whole text equals the text without case, or its text before
    // the first ";" equals it without case and accents.
    virtual bool ExistsInCombo(TIncComboEngine& combo, const std::string& text);
    virtual bool ExistsInDatabase(TIncComboEngine& combo, const std::string& text);
    // Creates a record for a text that is nowhere yet (or for the add-new
    // row); false when the creation was refused or failed, which leaves the
    // combo empty and focused. A failure's error goes to the application
    // exception handler.
    virtual bool AddIfNew(TIncComboEngine& combo, const std::string& text);
    bool IsCached(TIncComboEngine& combo, const std::string& text);
    bool AnyAdded() const { return added_ > 0; }
    void ForgetAdded() { added_ = 0; }
    // Set by the combo when it has both strategies.
    TQorComboValidate* Validator = nullptr;

private:
    int added_ = 0;
};

class TQorComboValidate {
public:
    virtual ~TQorComboValidate() = default;
    virtual std::string ErrorText();
    // Whether the text names a row of the storage's cached collection; false
    // here.
    virtual bool IsValueCached(TIncComboEngine& combo, const std::string& text);
    // On exit: a non-blank text that names no row (its text before the
    // first ";", compared without case and accents) clears the combo, keeps
    // the focus and raises ErrorText (cached texts pass when an add strategy
    // is attached).
    virtual void CheckValue(TIncComboEngine& combo, const std::string& text);
    void RequireListed(TIncComboEngine& combo, const std::string& message);
};

// The suite's table-change observer as a reload listener sees it.
class IQorTableObserver {
public:
    virtual ~IQorTableObserver() = default;
    virtual std::string EventName() const = 0;
};

class IQorComboReloadListener {
public:
    virtual ~IQorComboReloadListener() = default;
    virtual void ComboSourceChanged(const IQorTableObserver& observer) = 0;
};

class TQorComboConfigure {
public:
    virtual ~TQorComboConfigure() = default;
    // Base: counts the records again when the count is unknown.
    virtual void ApplyToCombo(TIncComboEngine& combo);
    virtual void RecountRecords();
    // Skips the reload caused by the strategy's own insert once.
    virtual void RefreshComboAfterAdd(TIncComboEngine& combo, TQorComboAdd* add);
    virtual void RefreshCombo(TIncComboEngine& combo);
    void ForgetRecordCount() { RecordCount = -1; }
    void AddReloadListener(IQorComboReloadListener* listener);
    void RemoveReloadListener(IQorComboReloadListener* listener);
    // The table changed: forget the count, tell every listener in order.
    void TableChanged(const IQorTableObserver& observer);
    // -1 until counted.
    int RecordCount = -1;

private:
    std::vector<IQorComboReloadListener*> listeners_;
};
