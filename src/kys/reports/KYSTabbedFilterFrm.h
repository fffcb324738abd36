#pragma once
// The base of the tabbed report filter forms: criteria pages, an Order page
// with four sort levels, "Print Directly to Printer", and saved filters
// (SY_RPT_FILTERS) that the user stores, recalls and deletes by name. Each
// form keeps its own filters under its class name (the filter context). A
// saved filter is the form's control values as NAME=value items,
// URL-encoded and joined by "&".
#include <memory>
#include <string>

#include "KysReportFilterFrm.h"
#include "StringList.h"

class QCheckBox;
class QPushButton;
class QTabWidget;
class QWidget;
class TCustomSyRptFilter;
class TIncCombo;
class TQORComboBox;
class TTestQorRadioButtonv3;

namespace Ui {
class KYSTabbedFilterForm;
}

class TKYSTabbedFilterForm : public TKysReportFilterForm {
    Q_OBJECT

public:
    static constexpr const char* NewFilterItem = "< New >";
    static constexpr const char* NoneItem = "<None>";
    static constexpr const char* NoFilter = "no filter";
    // Names and contexts are stored in columns of this width.
    static constexpr int FilterColumnWidth = 60;

    explicit TKYSTabbedFilterForm(QWidget* parent = nullptr);
    ~TKYSTabbedFilterForm() override;

    // The saved filter of the name in the form's context (a storage row), or null.
    TCustomSyRptFilter* FindSavedFilter(const std::string& name);
    static void ListSavedFilters(const std::string& context, qor::StringList& names);
    // The form's class name unless set.
    std::string FilterContext() const;
    void SetFilterContext(const std::string& context) { filterContext_ = context; }
    static bool FilterNameListed(const QWidget* combo, const std::string& name);
    // The chosen sort levels as keys ("a desc ,b") for the runner, or as captions.
    void SortKeyOrderBy(std::string& text) const;
    void SortCaptionOrderBy(std::string& text) const;
    void SetAllowPrinterChoice(bool value);

    virtual void RestoreFilter(const std::string& name);
    virtual void ResetForm();
    virtual void ClearControlValues();
    virtual void RemoveSavedFilter(const std::string& name);
    virtual void LockSortControls();
    virtual void CaptureScreenValues(std::string& text);
    virtual void ReadSavedFilterValues(const std::string& name, std::string& text);
    virtual void CollectControlValues() = 0;
    virtual void LoadSavedFilterNames();
    virtual void ApplyScreenValues();
    virtual void StoreFilter(const std::string& name);
    virtual void ApplyControlValues() = 0;
    virtual void InitControlStates();
    // A sort level was given its value: the levels whose rows depend on it
    // are filled again, as closing its list fills them.
    virtual void RefillSortLevelsBelow(int level);

    void SaveFilterButtonClick();
    void DeleteFilterButtonClick();
    void FilterComboBoxCloseUp();
    void FilterComboBoxChange();
    void SortByIncComboChange();

    // The held screen contents and saved filter names.
    qor::StringList& shScreenContents() { return screenContents_; }
    qor::StringList& shFilter() { return filterNames_; }
    bool Applying() const { return applying_; }

    TQORComboBox* FilterComboBox() const;
    QTabWidget* FilterPageControl() const;
    QWidget* OrderTabSheet() const;
    QPushButton* SaveFilterButton() const;
    QPushButton* DeleteFilterButton() const;
    QPushButton* OKButton() const;
    QPushButton* CancelButton() const;
    QCheckBox* ckbToPrinter() const;
    // Sort level 1 to 4.
    TIncCombo* SortByIncCombo(int level) const;
    TTestQorRadioButtonv3* rbAscending(int level) const;
    TTestQorRadioButtonv3* rbDescending(int level) const;

protected:
    void FormStartupActionExecute() override;
    void FormUpdateUIActionExecute() override;

private:
    void sortOrderBy(std::string& text, bool keys) const;
    void setSortLevelReadOnly(int level, bool readOnly) const;
    bool showsNone(int level) const;
    void selectNone(int level) const;
    void setComboItems();

    std::unique_ptr<Ui::KYSTabbedFilterForm> ui_;
    std::string filterContext_;
    qor::StringList screenContents_;
    qor::StringList filterNames_;
    bool applying_ = false;
};
