/*
 * Runs a report filter dialog with four dependent sort levels and named filters that save and
 * restore the contents of the screen. Saving collects the controls into screenContents_, joins
 * them into one query-style text and stores it under a filter name and context; restoring splits
 * that text and puts it back, sort levels first. The levels form a chain in which one showing
 * NoneItem closes the next, and FormUpdateUIActionExecute works out the enabled and read-only
 * states from the shown texts. While a filter is being restored, applying_ keeps the sort combos'
 * own handler from interfering.
 */
#include "KYSTabbedFilterFrm.h"

#include <QCheckBox>
#include <QPushButton>
#include <QTabWidget>

#include "IncCombo.h"
#include "KYDao.h"
#include "KYDao_DomainValidates.h"
#include "KYDao_Models.h"
#include "QORComboBox.h"
#include "QORExceptionDialogFrm.h"
#include "QorAnsi.h"
#include "QorApplicationExceptions.h"
#include "QorDecorations.h"
#include "QorDialogs.h"
#include "QorScreenControls.h"
#include "QorSetControlEditMode.h"
#include "QorStrUtils.h"
#include "QorText.h"
#include "QorWidgetDialogs.h"
#include "TestQorCheckBox.h"
#include "TestQorRadioButtonv3.h"
#include "ui_KYSTabbedFilterFrm.h"

namespace {

// Storing and searching both cut names and contexts to this width, so a name longer than the
// column still finds the row saved under its shortened form.
std::string tabbedFilterCut(const std::string& text)
{
    return LeftChars(text, TKYSTabbedFilterForm::FilterColumnWidth);
}

std::string tabbedFilterText(const QComboBox& combo)
{
    return qor::qStringToAnsi(combo.currentText());
}

}  // namespace

TKYSTabbedFilterForm::TKYSTabbedFilterForm(QWidget* parent)
    : TKysReportFilterForm(parent), ui_(std::make_unique<Ui::KYSTabbedFilterForm>())
{
    ui_->setupUi(this);
    setObjectName(QStringLiteral("KYSTabbedFilterForm"));
    ui_->DialogHeaderGradientLabel->SetCaption(QStringLiteral("  Report Filter"));
    ui_->lblVelnor->setText(qor::ansiToQString(ApplicationTitleWithoutMaker()));
    QFont bold = ui_->lblVelnor->font();
    bold.setBold(true);
    ui_->lblVelnor->setFont(bold);
    ui_->lblReportFilter->setFont(bold);
    // Pressing Enter must not add the typed text to the list; SaveFilterButtonClick adds a name
    // itself once it has been stored.
    ui_->FilterComboBox->setInsertPolicy(QComboBox::NoInsert);
    SetButtonModalResult(ui_->OKButton, mrOk);
    SetButtonModalResult(ui_->CancelButton, mrCancel);
    SetCancelButton(ui_->CancelButton);

    // Every handler runs from the event loop: a failure is reported there
    // and leaves the form as it was.
    auto guarded = [this](void (TKYSTabbedFilterForm::*handler)()) {
        return [this, handler] { qor::CallGuarded([this, handler] { (this->*handler)(); }); };
    };
    connect(ui_->SaveFilterButton, &QPushButton::clicked, this, guarded(&TKYSTabbedFilterForm::SaveFilterButtonClick));
    connect(ui_->DeleteFilterButton, &QPushButton::clicked, this,
            guarded(&TKYSTabbedFilterForm::DeleteFilterButtonClick));
    connect(ui_->FilterComboBox, &QComboBox::activated, this, guarded(&TKYSTabbedFilterForm::FilterComboBoxCloseUp));
    connect(ui_->FilterComboBox, &QComboBox::editTextChanged, this,
            guarded(&TKYSTabbedFilterForm::FilterComboBoxChange));
    for (int level = 1; level <= 4; ++level) {
        TIncCombo* combo = SortByIncCombo(level);
        // Gives every level the entry that selectNone later looks up by its text; on a level
        // without it selectNone changes nothing.
        combo->AddItemWithKey(NoneItem, "");
        combo->OnChange = [this](TIncCombo&) { qor::CallGuarded([this] { SortByIncComboChange(); }); };
        combo->OnCloseUp = [this](TIncCombo&) { qor::CallGuarded([this] { SortByIncComboChange(); }); };
    }
}

TKYSTabbedFilterForm::~TKYSTabbedFilterForm() = default;

TQORComboBox* TKYSTabbedFilterForm::FilterComboBox() const
{
    return ui_->FilterComboBox;
}
QTabWidget* TKYSTabbedFilterForm::FilterPageControl() const
{
    return ui_->FilterPageControl;
}
QWidget* TKYSTabbedFilterForm::OrderTabSheet() const
{
    return ui_->OrderTabSheet;
}
QPushButton* TKYSTabbedFilterForm::SaveFilterButton() const
{
    return ui_->SaveFilterButton;
}
QPushButton* TKYSTabbedFilterForm::DeleteFilterButton() const
{
    return ui_->DeleteFilterButton;
}
QPushButton* TKYSTabbedFilterForm::OKButton() const
{
    return ui_->OKButton;
}
QPushButton* TKYSTabbedFilterForm::CancelButton() const
{
    return ui_->CancelButton;
}
QCheckBox* TKYSTabbedFilterForm::ckbToPrinter() const
{
    return ui_->ckbToPrinter;
}

// The level must be 1 to 4: the array is indexed with level - 1 and no range check. The same holds
// for the two radio button accessors below.
TIncCombo* TKYSTabbedFilterForm::SortByIncCombo(int level) const
{
    TIncCombo* combos[] = {ui_->SortBy1IncCombo, ui_->SortBy2IncCombo, ui_->SortBy3IncCombo, ui_->SortBy4IncCombo};
    return combos[level - 1];
}

TTestQorRadioButtonv3* TKYSTabbedFilterForm::rbAscending(int level) const
{
    TTestQorRadioButtonv3* buttons[] = {ui_->rbAscending1, ui_->rbAscending2, ui_->rbAscending3, ui_->rbAscending4};
    return buttons[level - 1];
}

TTestQorRadioButtonv3* TKYSTabbedFilterForm::rbDescending(int level) const
{
    TTestQorRadioButtonv3* buttons[] = {ui_->rbDescending1, ui_->rbDescending2, ui_->rbDescending3, ui_->rbDescending4};
    return buttons[level - 1];
}

std::string TKYSTabbedFilterForm::FilterContext() const
{
    // Without a context of its own a form uses its runtime class name, so forms of different
    // classes keep separate sets of saved filters.
    return filterContext_.empty() ? std::string(metaObject()->className()) : filterContext_;
}

// ---------------------------------------------------------------------------
// Saved filters

TCustomSyRptFilter* TKYSTabbedFilterForm::FindSavedFilter(const std::string& name)
{
    KYDao::TStorage& storage = KYDao::SuiteStorage();
    TSyRptFilters* rows = storage.FetchSyRptFiltersBySql(
        "from Sy_Rpt_Filters WHERE Filter_Name = " + SyReportFilterNameValueToSql(tabbedFilterCut(name)) +
        " and Filter_Context = " + SyReportFilterContextValueToSql(tabbedFilterCut(FilterContext())));
    const bool found = rows->Count() > 0;
    // The key is copied out because the fetched rows are released before the lookup. The 0 merely
    // fills the variable when nothing was found and is not looked up.
    const int32_t key = found ? rows->ModelAt(0)->FilterId() : 0;
    storage.ReleaseHeapObject(rows);
    // The row itself stays in the storage's working collection.
    return found ? storage.SyRptFiltersWorking().FindByKey(key) : nullptr;
}

void TKYSTabbedFilterForm::ListSavedFilters(const std::string& context, qor::StringList& names)
{
    names.clear();
    KYDao::TStorage& storage = KYDao::SuiteStorage();
    std::string tail = "from Sy_Rpt_Filters";
    // A blank context adds no condition, so the filters of all contexts are listed.
    if (!qor::Trimmed(context).empty())
        tail += " WHERE Filter_Context = " + SyReportFilterContextValueToSql(tabbedFilterCut(context));
    tail += " Order By Filter_Name";
    TSyRptFilters* rows = storage.FetchSyRptFiltersBySql(tail);
    for (int i = 0; i < rows->Count(); ++i) names.add(rows->ModelAt(i)->FilterName());
    storage.ReleaseHeapObject(rows);
}

void TKYSTabbedFilterForm::ReadSavedFilterValues(const std::string& name, std::string& text)
{
    const TCustomSyRptFilter* row = FindSavedFilter(name);
    // NoFilter stands for a filter that does not exist; RestoreFilter recognises it and leaves the
    // form untouched.
    text = row ? row->FilterText() : std::string(NoFilter);
}

void TKYSTabbedFilterForm::setComboItems()
{
    // "< New >" heads the list: choosing it starts a filter afresh.
    QComboBox& combo = *ui_->FilterComboBox;
    // Clearing and refilling would otherwise raise editTextChanged and run UpdateUI on a
    // half-built list. The typed text is kept aside because clear() removes it as well.
    const QSignalBlocker blocker(combo);
    const QString text = combo.currentText();
    combo.clear();
    combo.addItem(QString::fromLatin1(NewFilterItem));
    for (int i = 0; i < filterNames_.count(); ++i) combo.addItem(qor::ansiToQString(filterNames_[i]));
    // Adding the first item to an empty combo selects it, so the selection is taken back. The text
    // comes last because changing the index rewrites the edit field.
    combo.setCurrentIndex(-1);
    combo.setEditText(text);
}

void TKYSTabbedFilterForm::LoadSavedFilterNames()
{
    ListSavedFilters(FilterContext(), filterNames_);
    setComboItems();
}

void TKYSTabbedFilterForm::StoreFilter(const std::string& name)
{
    // A destructor does the refresh, so it also happens after the early return for the reserved
    // name and when the store throws.
    struct UpdateAtEnd {
        TKYSTabbedFilterForm& form;
        ~UpdateAtEnd() { form.UpdateUI(); }
    } updateAtEnd{*this};
    std::string text;
    CaptureScreenValues(text);
    // Only the name is lower-cased, so NoFilter itself has to be lower-case for this to match. The
    // reserved name is turned away without a message, since it is also the text that marks a
    // missing filter.
    if (qor::LowerAscii(name) == NoFilter) return;
    KYDao::TStorage& storage = KYDao::SuiteStorage();
    const KYDao::TStorage::TWorkMark work(storage);
    try {
        TCustomSyRptFilter* row = FindSavedFilter(name);
        // Saving under a name that exists in this context overwrites that filter's text; only a
        // new name gets a new row, with a provisional key.
        if (!row) {
            row = storage.SyRptFiltersWorking().AddModel();
            row->SetFilterId(storage.NextProvisionalSyRptFiltersKey());
        }
        row->SetFilterContext(tabbedFilterCut(FilterContext()));
        row->SetFilterName(tabbedFilterCut(name));
        row->SetFilterText(text);
        storage.ApplyUpdates();
    } catch (...) {
        // Nothing of the failed store waits for a later apply.
        storage.CancelUpdates();
        throw;
    }
    ShowMsgDialog("Filter was successfully saved.", TMsgDlgType::mtInformation, {TMsgDlgBtn::mbOK});
}

void TKYSTabbedFilterForm::RemoveSavedFilter(const std::string& name)
{
    KYDao::TStorage& storage = KYDao::SuiteStorage();
    const KYDao::TStorage::TWorkMark work(storage);
    TCustomSyRptFilter* row = FindSavedFilter(name);
    // An unknown name ends here, with the list and the form unchanged and no message shown.
    if (!row) return;
    try {
        storage.SyRptFiltersWorking().DeleteByModelKey(*row);
        storage.ApplyUpdates();
    } catch (...) {
        storage.CancelUpdates();
        throw;
    }
    {
        // The edit text has to go before setComboItems runs, because that method carries the
        // current text over and would bring the deleted name back.
        const QSignalBlocker blocker(*ui_->FilterComboBox);
        ui_->FilterComboBox->clearEditText();
        ui_->FilterComboBox->clear();
    }
    // The name is taken out of the list held in memory, so the names need not be read again from
    // the database.
    for (int i = 0; i < filterNames_.count(); ++i)
        if (filterNames_[i] == name) {
            filterNames_.remove(i);
            break;
        }
    setComboItems();
    ResetForm();
    ShowMsgDialog("Filter was successfully deleted.", TMsgDlgType::mtInformation, {TMsgDlgBtn::mbOK});
}

void TKYSTabbedFilterForm::RestoreFilter(const std::string& name)
{
    std::string text;
    ReadSavedFilterValues(name, text);
    // Checked before ResetForm, so a missing filter does not cost the user what is on the screen.
    if (qor::LowerAscii(text) == NoFilter) return;
    ResetForm();
    // Must come after ResetForm, which empties screenContents_ through ClearControlValues.
    SplitUrlQuery(text, screenContents_);
    // While this is set SortByIncComboChange returns at once; otherwise a level still showing
    // NoneItem would reset the levels below it in the middle of the restore. The guard object
    // clears the flag even when applying throws.
    applying_ = true;
    struct ApplyingEnd {
        bool& flag;
        ~ApplyingEnd() { flag = false; }
    } applyingEnd{applying_};
    ApplyScreenValues();
}

void TKYSTabbedFilterForm::CaptureScreenValues(std::string& text)
{
    screenContents_.clear();
    TQorGetScreenContents::CollectScreenContents(screenContents_, this);
    text = JoinUrlQuery(screenContents_);
}

void TKYSTabbedFilterForm::ApplyScreenValues()
{
    // A sort level is its item, not only its text; and its rows depend on
    // the level above, which is given its value and fills them first. A
    // level the form locks keeps the form's own choice, and so does a level
    // that does not offer the saved one (a filter saved where the form was
    // shaped otherwise, under the same class name); a level saved blank
    // stays blank.
    auto selectShownItem = [](TIncCombo& combo) {
        const int item = combo.IndexOfText(combo.Text());
        if (item >= 0) combo.SelectItem(item);
    };
    // A copy, so the replacements made for locked or unavailable levels do not alter
    // screenContents_.
    qor::StringList contents = screenContents_;
    for (int level = 1; level <= 4; ++level) {
        TIncCombo& combo = *SortByIncCombo(level);
        const std::string key = qor::UpperAscii(qor::qStringToAnsi(combo.objectName()));
        const std::string saved = contents.value(key);
        // With "City" saved and only "Date" and "Amount" offered, IndexOfText is negative, and the
        // combo's present text replaces "City" in the copy. An empty saved value skips that test
        // and is restored as blank.
        if (combo.ComboReadOnly() || (!saved.empty() && combo.IndexOfText(saved) < 0))
            contents.setValue(key, combo.Text());
        TQorSetScreenContents::RestoreScreenContents(contents, &combo);
        selectShownItem(combo);
        RefillSortLevelsBelow(level);
    }
    // The copy already holds the corrected sort values, so this pass over the whole form cannot
    // bring a rejected one back. It covers the sort combos again, so their items are selected once
    // more afterwards.
    TQorSetScreenContents::RestoreScreenContents(contents, this);
    for (int level = 1; level <= 4; ++level) selectShownItem(*SortByIncCombo(level));
}

// Does nothing here. ApplyScreenValues calls it when a level has its value and before the next
// level is checked against its items, which is the moment to refill lists that depend on that
// value.
void TKYSTabbedFilterForm::RefillSortLevelsBelow(int) {}

void TKYSTabbedFilterForm::ClearControlValues()
{
    screenContents_.clear();
}

void TKYSTabbedFilterForm::ResetForm()
{
    // Blanking comes first, since InitControlStates then sets defaults that a later blanking would
    // wipe out.
    ModeSetter().BlankControls(ui_->FilterPageControl);
    ClearControlValues();
    InitControlStates();
    UpdateUI();
}

// ---------------------------------------------------------------------------
// Sort levels

void TKYSTabbedFilterForm::setSortLevelReadOnly(int level, bool readOnly) const
{
    rbAscending(level)->SetReadOnly(readOnly);
    rbDescending(level)->SetReadOnly(readOnly);
}

bool TKYSTabbedFilterForm::showsNone(int level) const
{
    // An empty text is not NoneItem, so a blank level does not close the levels below it.
    return SortByIncCombo(level)->Text() == NoneItem;
}

void TKYSTabbedFilterForm::selectNone(int level) const
{
    TIncCombo& combo = *SortByIncCombo(level);
    const int item = combo.IndexOfText(NoneItem);
    if (item >= 0) combo.SelectItem(item);
}

void TKYSTabbedFilterForm::InitControlStates()
{
    if (SortByIncCombo(1)->Items().Count() > 0) SortByIncCombo(1)->SelectItem(0);
    rbAscending(1)->setChecked(true);
    for (int level = 2; level <= 4; ++level) {
        selectNone(level);
        rbAscending(level)->setChecked(true);
        // Ascending is chosen but locked: a direction means nothing for a level that sorts by
        // nothing.
        setSortLevelReadOnly(level, true);
    }
    SortByIncCombo(3)->setEnabled(false);
    SortByIncCombo(4)->setEnabled(false);
    UpdateUI();
    ui_->ckbToPrinter->setChecked(false);
}

void TKYSTabbedFilterForm::LockSortControls()
{
    // Only the direction buttons of level 1 are locked; its combo keeps its state, while the
    // combos of levels 2 to 4 are disabled.
    for (int level = 1; level <= 4; ++level) setSortLevelReadOnly(level, true);
    for (int level = 2; level <= 4; ++level) SortByIncCombo(level)->setEnabled(false);
}

void TKYSTabbedFilterForm::SortByIncComboChange()
{
    if (applying_) return;
    // The order lets the reset run down the chain. With "Date", NoneItem, "Amount", "Name" the
    // first line sets level 3 to NoneItem, and the second then sees that and clears level 4.
    if (showsNone(2)) selectNone(3);
    if (showsNone(3)) selectNone(4);
    UpdateUI();
}

void TKYSTabbedFilterForm::sortOrderBy(std::string& text, bool keys) const
{
    text.clear();
    for (int level = 1; level <= 4; ++level) {
        TIncCombo& combo = *SortByIncCombo(level);
        const int item = combo.ItemIndex();
        // Leaves out a level with no item, with NoneItem or, when keys are wanted, without a key.
        // The loop goes on, so a later level still counts.
        if (item < 0 || combo.Text() == NoneItem || (keys && !combo.HasSelectedKey())) continue;
        if (!text.empty()) text += ",";
        // Level 1 with key "NAME" descending and level 2 with "CITY" ascending give "NAME desc
        // ,CITY". The comma is added only once something precedes it, so a skipped first level
        // leaves none at the front.
        text += keys ? combo.SelectedKey() : combo.Items()[item];
        if (rbDescending(level)->isChecked()) text += " desc ";
    }
}

void TKYSTabbedFilterForm::SortKeyOrderBy(std::string& text) const
{
    sortOrderBy(text, true);
}

void TKYSTabbedFilterForm::SortCaptionOrderBy(std::string& text) const
{
    sortOrderBy(text, false);
}

void TKYSTabbedFilterForm::SetAllowPrinterChoice(bool value)
{
    ui_->ckbToPrinter->setVisible(value);
    // Unticked when hidden, so an earlier choice does not stay behind in a box the user cannot
    // see.
    if (!value) ui_->ckbToPrinter->setChecked(false);
}

// ---------------------------------------------------------------------------
// Start-up, update UI and buttons

void TKYSTabbedFilterForm::FormStartupActionExecute()
{
    TKysReportFilterForm::FormStartupActionExecute();
    ui_->OKButton->setDefault(true);
    // OK is enabled only while level 1 has an item selected, so the first one is preselected when
    // there is one.
    if (SortByIncCombo(1)->Items().Count() > 0) SortByIncCombo(1)->SelectItem(0);
    for (int level = 2; level <= 4; ++level) selectNone(level);
}

void TKYSTabbedFilterForm::FormUpdateUIActionExecute()
{
    ui_->OKButton->setEnabled(SortByIncCombo(1)->ItemIndex() >= 0);
    // Goes from level 4 up to level 2, opening each level before the level above it may close it
    // again; working downwards, the later enabling would undo the closing. With "Date" followed by
    // three NoneItem levels, combo 2 stays open for the next choice, combos 3 and 4 are disabled,
    // and the direction buttons of levels 2 to 4 are read-only.
    const bool none4 = showsNone(4);
    SortByIncCombo(4)->setEnabled(true);
    setSortLevelReadOnly(4, none4);
    SortByIncCombo(3)->setEnabled(true);
    setSortLevelReadOnly(3, false);
    if (showsNone(3)) {
        SortByIncCombo(4)->setEnabled(false);
        setSortLevelReadOnly(3, true);
    }
    SortByIncCombo(2)->setEnabled(true);
    setSortLevelReadOnly(2, false);
    if (showsNone(2)) {
        SortByIncCombo(3)->setEnabled(false);
        setSortLevelReadOnly(2, true);
    }
    if (showsNone(1)) SortByIncCombo(2)->setEnabled(false);
    ui_->DeleteFilterButton->setEnabled(FilterNameListed(ui_->FilterComboBox, tabbedFilterText(*ui_->FilterComboBox)));
}

bool TKYSTabbedFilterForm::FilterNameListed(const QWidget* combo, const std::string& name)
{
    const auto* box = dynamic_cast<const TQORComboBox*>(combo);
    // The empty name needs its own test, because every text contains the empty string and would
    // count as a match.
    if (!box || name.empty()) return false;
    const QString wanted = qor::ansiToQString(name);
    for (int i = 0; i < box->count(); ++i)
        if (box->itemText(i).contains(wanted, Qt::CaseSensitive)) return true;
    return false;
}

void TKYSTabbedFilterForm::SaveFilterButtonClick()
{
    std::string name = qor::Trimmed(tabbedFilterText(*ui_->FilterComboBox));
    if (name.empty()) {
        std::string typed;
        // Cancelling the prompt ends the save with the combo and the stored filters unchanged.
        if (!QueryText("Save Filter", "Enter a Name for your New Filter", typed)) return;
        name = typed;
    }
    ui_->FilterComboBox->setEditText(qor::ansiToQString(name));
    if (!name.empty() && name != NewFilterItem) {
        StoreFilter(name);
    } else if (name == NewFilterItem) {
        ShowMsgDialog("You cannot save a filter with the name \"< New >.\"  Please enter a new one.",
                      TMsgDlgType::mtError, {TMsgDlgBtn::mbOK});
    } else {
        ShowMsgDialog("You have not specified a filter name, please enter one.", TMsgDlgType::mtError,
                      {TMsgDlgBtn::mbOK});
    }
    const QString item = qor::ansiToQString(name);
    // A failed StoreFilter throws past this point, so its name is not listed. The exact,
    // case-sensitive search keeps a filter that is saved again from appearing twice.
    if (!name.empty() && ui_->FilterComboBox->findText(item, Qt::MatchExactly | Qt::MatchCaseSensitive) < 0) {
        const QSignalBlocker blocker(*ui_->FilterComboBox);
        // Kept with the saved names, so that a later delete does not drop it.
        if (name != NewFilterItem && qor::LowerAscii(name) != NoFilter) filterNames_.add(name);
        ui_->FilterComboBox->addItem(item);
        ui_->FilterComboBox->setCurrentIndex(ui_->FilterComboBox->count() - 1);
    }
    UpdateUI();
}

void TKYSTabbedFilterForm::DeleteFilterButtonClick()
{
    const std::string name = tabbedFilterText(*ui_->FilterComboBox);
    const std::string question = "Are you sure you wish to delete the selected filter \"" + name + "\"?";
    if (ShowMsgDialog(question, TMsgDlgType::mtConfirmation, {TMsgDlgBtn::mbYes, TMsgDlgBtn::mbNo}) == mrYes)
        RemoveSavedFilter(name);
}

void TKYSTabbedFilterForm::FilterComboBoxCloseUp()
{
    QComboBox& combo = *ui_->FilterComboBox;
    // Takes the chosen item and not the edit text. Without a chosen item the text is empty and
    // neither branch below runs.
    const std::string text = combo.currentIndex() >= 0 ? qor::qStringToAnsi(combo.itemText(combo.currentIndex())) : "";
    if (text == NewFilterItem) {
        ResetForm();
        // "< New >" is only a command, so it is removed from the edit field, where
        // SaveFilterButtonClick would refuse it as a name. Signals are held back because UpdateUI
        // follows below anyway.
        const QSignalBlocker blocker(combo);
        combo.setCurrentIndex(-1);
        combo.clearEditText();
    } else if (FilterNameListed(&combo, text)) {
        RestoreFilter(text);
    }
    UpdateUI();
}

void TKYSTabbedFilterForm::FilterComboBoxChange()
{
    UpdateUI();
}
