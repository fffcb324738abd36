#pragma once
// The base of the deposit-side filters (the cash drawer report and the
// deposit slip): a payment method, a receipt date range, and the
// "All / Selected" departments and statuses, preset on start-up with the
// caller's statuses and the user's default department.
#include <QTabWidget>
#include <cstdint>
#include <string>

#include "CRTabbedFilterFrm.h"
#include "CrTypes.h"
#include "QORCalendarEdit.h"
#include "QorStrUtils.h"
#include "QorText.h"
#include "StringList.h"

class TIncCombo;
class TQorListBoxFilterFrame;

class TCRDepositFilterForm : public TCRTabbedFilterForm {
    Q_OBJECT

public:
    explicit TCRDepositFilterForm(QWidget* parent = nullptr) : TCRTabbedFilterForm(parent) {}

    void LoadLists() override;
    void InitControlStates() override;
    void CollectControlValues() override;
    void ApplyControlValues() override;

    TIncCombo* cbPayMethod() const { return controls_.PayMethod; }
    TQorListBoxFilterFrame* frameDepartments() const { return controls_.Departments; }
    TQorListBoxFilterFrame* frameStatus() const { return controls_.Statuses; }

protected:
    struct TSharedControls {
        TIncCombo* PayMethod = nullptr;
        TQORCalendarEdit* BeginDate = nullptr;
        TQORCalendarEdit* EndDate = nullptr;
        TQorListBoxFilterFrame* Departments = nullptr;
        TQorListBoxFilterFrame* Statuses = nullptr;
    };

    // Once the form's .ui is set up: the shared controls, and the captions
    // of the two lists.
    void AttachSharedControls(const TSharedControls& controls);

    // The input options' presets are kept for start-up; the first page is
    // shown and the printer choice allowed or not.
    template <typename Input>
    void ReadSharedInput(const Input& input)
    {
        allowToPrinter_ = input.AllowToPrinter;
        presetStatuses_[0] = input.PresetStatus1;
        presetStatuses_[1] = input.PresetStatus2;
        presetStatuses_[2] = input.PresetStatus3;
        presetDefaultDepartment_ = input.PresetDefaultDepartment;
        FilterPageControl()->setCurrentIndex(0);
        SetAllowPrinterChoice(allowToPrinter_);
    }

    // The screen values, the shared criteria (after clearing them) and the
    // printer choice.
    template <typename Output>
    void WriteSharedOutput(Output& output)
    {
        const qor::DateTime begin = controls_.BeginDate->DateValue();
        const qor::DateTime end = controls_.EndDate->DateValue();
        std::string screen;
        CaptureScreenValues(screen);
        output.ScreenValues.clear();
        SplitUrlQuery(screen, output.ScreenValues);
        output.Criteria.Clear();
        output.Criteria.PaymentMethod = SelectedPaymentMethod();
        output.Criteria.BeginDate = begin;
        output.Criteria.EndDate = end;
        output.Criteria.DepartmentKeys = CheckedDepartmentKeys();
        output.Criteria.StatusKeys = CheckedStatusKeys();
        output.ToPrinter = PrinterChecked();
    }

private:
    // The payment method's key as an integer; 0 when the combo is blank.
    int32_t SelectedPaymentMethod() const;
    std::string CheckedDepartmentKeys() const;
    std::string CheckedStatusKeys() const;
    bool PrinterChecked() const;

    TSharedControls controls_;
    bool allowToPrinter_ = true;
    TCrReceiptStatusEnum presetStatuses_[3] = {TCrReceiptStatusEnum::esAll, TCrReceiptStatusEnum::esAll,
                                               TCrReceiptStatusEnum::esAll};
    bool presetDefaultDepartment_ = true;
};
