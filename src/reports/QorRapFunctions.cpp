/*
 * Implements the routines that report templates can call, and registers them by name with the
 * report language. A routine reads its arguments from the call's value list by position and writes
 * results back into the same list, a function's result following its parameters. Changes to the
 * report go through the call's Change, and page or device facts come from its host. The notation
 * and the stored starting label live in one state object for the process, so they outlast a single
 * call. The two dialogs can be replaced by hooks.
 */
#include "QorRapFunctions.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QPushButton>
#include <QSpinBox>
#include <cmath>
#include <filesystem>

#include "QorDebug.h"
#include "QorDialogs.h"
#include "QorReportModel.h"
#include "QorStrUtils.h"
#include "QorText.h"
#include "QorWidgetDialogs.h"

namespace qor::reports {

// The state is a local static, created on first use, and callers get a reference to that one
// object.
TQorRapSharedState& RapSharedState()
{
    static TQorRapSharedState state;
    return state;
}

void ClearRapSharedState()
{
    RapSharedState() = TQorRapSharedState{};
}

// The text and ReuseNotation stay as they are, so a run that starts with ReuseNotation set still
// gets the kept notation without a question.
void ResetNotationAskCount()
{
    RapSharedState().NotationAskCount = 0;
}

namespace {

// An empty function here means that the built-in spin box dialog is used.
StartingLabelDialog& rapStartingLabelDialog()
{
    static StartingLabelDialog dialog;
    return dialog;
}

ReportLetterDialog& rapLetterDialog()
{
    static ReportLetterDialog dialog;
    return dialog;
}

// The sheet position to start at, asked with two spin boxes.
bool rapAskStartingLabel(int rows, int columns, int& row, int& column)
{
    QDialog dialog;
    dialog.setObjectName("StartingLabelForm");
    dialog.setWindowTitle("Starting Label");
    auto* form = new QFormLayout(&dialog);
    auto* rowBox = new QSpinBox(&dialog);
    rowBox->setObjectName("edtRow");
    // The upper bound is at least 1, so a sheet reported with 0 rows still gives a usable range of
    // 1 to 1.
    rowBox->setRange(1, std::max(rows, 1));
    auto* columnBox = new QSpinBox(&dialog);
    columnBox->setObjectName("edtColumn");
    columnBox->setRange(1, std::max(columns, 1));
    form->addRow("Row:", rowBox);
    form->addRow("Column:", columnBox);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    buttons->button(QDialogButtonBox::Ok)->setObjectName("btnOK");
    buttons->button(QDialogButtonBox::Cancel)->setObjectName("btnCancel");
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    form->addRow(buttons);
    // On cancel the function returns before row and column are written, so the caller's starting
    // values stand.
    if (DialogPresenter().ExecModal(dialog) != QDialog::Accepted) return false;
    row = rowBox->value();
    column = columnBox->value();
    return true;
}

// AssignReportNotation and AssignCheckMessage: asked once a run.
std::string rapAskNotation(const char* caption, const char* prompt)
{
    TQorRapSharedState& st = RapSharedState();
    std::string result;
    // The first call of a run finds a count of 0, asks, and leaves the count at 1; the second call
    // finds 1 and returns the kept text. With ReuseNotation set, the first call skips the question
    // and also raises the count to 1, so later calls still take this branch once the flag is
    // cleared below.
    if (st.ReuseNotation || st.NotationAskCount != 0) {
        result = st.ReportNotation;
        // A redraw of the kept result uses its notation on every page.
        st.NotationAskCount = std::max(st.NotationAskCount, 1);
    } else {
        st.ReportNotation = AskTextDialog(caption, prompt, TMsgDlgButtons{TMsgDlgBtn::mbOK}, "N");
        ++st.NotationAskCount;
        result = st.ReportNotation;
    }
    // The flag serves one call; from then on the count alone keeps the question away until it is
    // reset.
    st.ReuseNotation = false;
    return result;
}

class TmyAssignReportNotation : public TmyQORRoutinesFunction {
public:
    std::string Signature() const override { return "function AssignReportNotation: string;"; }
    void ExecuteFunction(TQorRapCall& call) override
    {
        call.values[0] = rapAskNotation("Report Notation",
                                        "If you would like to add a notation to this report, please enter it now.");
    }
};

class TmyQorTrace : public TmyQORRoutinesFunction {
public:
    std::string Signature() const override { return "procedure QorTrace(AValue: string);"; }
    void ExecuteFunction(TQorRapCall& call) override { SendTrace(RapText(call.values[0]), 0); }
};

class TmyQorStartingLabelForm : public TmyQORRoutinesFunction {
public:
    std::string Signature() const override
    {
        return "procedure GetStartingLabel(var Report: TppReport;var FColumntoStartAt: integer);";
    }
    void ExecuteFunction(TQorRapCall& call) override
    {
        ReportDefinition& report = RapReport(call.values[0]);
        const int rows = RapLabelRows(report);
        // The answer is not tested: when the built-in dialog is cancelled, row and column are
        // still 1, and the report starts at the first label.
        int row = 1, column = 1;
        RunStartingLabelDialogHook(rows, report.columns, row, column);
        call.Change(report.traversal, ColumnTraversal::TopToBottom);
        // Labels are numbered down each column, which is why the traversal is set to top to
        // bottom. With 10 rows, column 2 and row 3 give 10 * (2 - 1) + 3 = 13.
        const int start = rows * (column - 1) + row;
        call.Change(report.bandsPerRecord, std::max(start, 1));
        call.values[1] = static_cast<int64_t>(start);
    }
};

class TmyQorSetStartingLabelForm : public TmyQORRoutinesFunction {
public:
    std::string Signature() const override { return "procedure SetStartingLabel(var Report: TppReport);"; }
    void ExecuteFunction(TQorRapCall& call) override
    {
        ReportDefinition& report = RapReport(call.values[0]);
        call.Change(report.traversal, ColumnTraversal::TopToBottom);
        // A count of 0 would print nothing; the engine prints a record at least once.
        call.Change(report.bandsPerRecord, std::max(RapSharedState().StoredStartingLabel, 1));
    }
};

class TmySetLabelControlsVisible : public TmyQORRoutinesFunction {
public:
    std::string Signature() const override
    {
        return "procedure SetLabelControlsVisible(var Report: TppReport; FColumntoStartAt: integer; OnePerPage: "
               "boolean);";
    }
    void ExecuteFunction(TQorRapCall& call) override
    {
        ReportDefinition& report = RapReport(call.values[0]);
        int64_t start = RapInteger(call.values[1]);
        // A negative start asks for the stored label number instead of one passed by the template.
        if (start < 0) start = RapSharedState().StoredStartingLabel;
        const int rows = RapLabelRows(report);
        bool show = true;
        // True while the current label lies before the starting one on the first page. With 10
        // rows and a start of 13, a detail count of 0 in column 1 gives 1, so the label is hidden;
        // a count of 2 in column 2 gives 2 + 10 + 1 = 13, so it shows. From page 2 on nothing is
        // skipped.
        if (call.host->DetailCount() + rows * (call.host->CurrentColumn() - 1) + 1 < start && call.host->PageNo() < 2) {
            call.Change(report.bandsPerRecord, static_cast<int>(start));
            show = false;
        } else {
            // OnePerPage repeats one record over the whole sheet, for example 10 rows * 3 columns
            // = 30 times; otherwise a record prints once.
            call.Change(report.bandsPerRecord, RapBoolean(call.values[2]) ? rows * report.columns : 1);
        }
        if (!report.detail) return;
        // Regions stay visible even while labels are skipped, and a component named
        // ReportSortOrder, in any case, stays hidden even when labels show. The others follow the
        // result above.
        for (ReportComponent& c : report.detail->components) {
            if (c.kind == ComponentKind::Region)
                call.Change(c.visible, true);
            else if (qor::UpperAscii(c.userName) == "REPORTSORTORDER")
                call.Change(c.visible, false);
            else
                call.Change(c.visible, show);
        }
    }
};

class TmyQorReportLetterForm : public TmyQORRoutinesFunction {
public:
    std::string Signature() const override
    {
        return "procedure GetReportLetter(ReportName: string; var LetterName: string);";
    }
    void ExecuteFunction(TQorRapCall& call) override
    {
        const std::string name = RapText(call.values[0]);
        // The dialog runs before the file check, so a letter file that exists by the time it
        // returns is found.
        if (rapLetterDialog()) rapLetterDialog()(name);
        // The letter sits beside the report under the same name: "Due.rtm" gives "Due.rtf". An
        // empty name would become plain ".rtf", which is why the name is tested before the file is
        // looked up.
        const std::string letter = std::filesystem::path(name).replace_extension(".rtf").string();
        std::error_code ec;
        call.values[1] = !name.empty() && std::filesystem::exists(letter, ec) ? letter : std::string();
    }
};

class TmyInputBox : public TmyQORRoutinesFunction {
public:
    std::string Signature() const override
    {
        return "function InputBox(const ACaption, APrompt, ADefault: string): string;";
    }
    void ExecuteFunction(TQorRapCall& call) override
    {
        std::string text = RapText(call.values[2]);
        // QueryText works on text in place, so a refused question sets it back to the default the
        // template passed.
        if (!QueryText(RapText(call.values[0]), RapText(call.values[1]), text)) text = RapText(call.values[2]);
        call.values[3] = text;
    }
};

class TmyReplace : public TmyQORRoutinesFunction {
public:
    std::string Signature() const override
    {
        return "function Replace(const Source: string; const OldString: string;const NewString: string): string;";
    }
    void ExecuteFunction(TQorRapCall& call) override
    {
        call.values[3] = ReplaceEvery(RapText(call.values[0]), RapText(call.values[1]), RapText(call.values[2]));
    }
};

class TmyReportPrintingTo : public TmyQORRoutinesFunction {
public:
    TmyReportPrintingTo(const char* name, const char* device) : name_(name), device_(device) {}
    std::string Signature() const override { return "function " + name_ + "(const Report: TppReport): boolean;"; }
    void ExecuteFunction(TQorRapCall& call) override
    {
        // The answer comes from the host, not from the report argument. Both parts are needed:
        // without a print dialog the result is false whatever the device name.
        call.values[1] = call.host->HasPrintDialog() && call.host->DeviceName() == device_;
    }

private:
    std::string name_, device_;
};

class TmyReportPrintingToCSV : public TmyReportPrintingTo {
public:
    TmyReportPrintingToCSV() : TmyReportPrintingTo("ReportPrintingToCSV", "Comma Separated Values") {}
};

class TmyReportPrintingToExcel : public TmyReportPrintingTo {
public:
    TmyReportPrintingToExcel() : TmyReportPrintingTo("ReportPrintingToExcel", "Excel File") {}
};

class TmyAddDrawCommandToReport : public TmyQORRoutinesFunction {
public:
    std::string Signature() const override
    {
        return "procedure AddDrawCommandToReport(OverflowCaption: string; const Report: TppReport);";
    }
    void ExecuteFunction(TQorRapCall& call) override
    {
        std::string caption = RapText(call.values[0]);
        // The left edge is the box width short of the right print position, so the text box ends
        // there: with a right position of 200 it runs from 180 to 200.
        if (qor::Trimmed(caption).empty()) caption = "Continued...";
        // 20000 by 10000 thousandths of a millimetre.
        call.host->AddDrawText(caption, call.host->PrintPositionRight() - 20, call.host->PrintPositionTop(), 20, 10);
    }
};

// Registers a factory rather than an object; each call of the factory makes a new T.
template <typename T>
void rapRegister(const char* name)
{
    RegisterRapFunction(name, [] { return std::make_unique<T>(); });
}

// UnregisterQorRoutines goes by this list, so a routine added to RegisterQorRoutines must be named
// here too, or it stays registered after shut-down.
const char* const rapQorNames[] = {
    "AssignReportNotation",  "QorTrace", "GetStartingLabel", "SetStartingLabel",    "SetLabelControlsVisible",
    "GetReportLetter",       "InputBox", "Replace",          "ReportPrintingToCSV", "ReportPrintingToExcel",
    "AddDrawCommandToReport"};

}  // namespace

void SetStartingLabelDialog(StartingLabelDialog dialog)
{
    rapStartingLabelDialog() = std::move(dialog);
}

bool RunStartingLabelDialogHook(int rows, int columns, int& row, int& column)
{
    if (rapStartingLabelDialog()) return rapStartingLabelDialog()(rows, columns, row, column);
    return rapAskStartingLabel(rows, columns, row, column);
}

void SetReportLetterDialog(ReportLetterDialog dialog)
{
    rapLetterDialog() = std::move(dialog);
}

int RapLabelRows(const ReportDefinition& report)
{
    // The rows are whole bands that fit between the margins: a page height of 280 with margins of
    // 10 and 10 and a band of 50 gives 260 / 50 = 5.2, so 5. A band taller than that space gives
    // 0, which is answered as 10, so callers do not multiply by zero rows.
    const double band = report.detail ? report.detail->height : 0;
    if (band <= 0) return 10;  // no height: as the starting-label question assumes
    const int rows =
        static_cast<int>(std::trunc((report.pageHeight() - report.marginTop - report.marginBottom) / band));
    return rows == 0 ? 10 : rows;
}

void RegisterQorRoutines()
{
    rapRegister<TmyAssignReportNotation>("AssignReportNotation");
    rapRegister<TmyQorTrace>("QorTrace");
    rapRegister<TmyQorStartingLabelForm>("GetStartingLabel");
    rapRegister<TmyQorSetStartingLabelForm>("SetStartingLabel");
    rapRegister<TmySetLabelControlsVisible>("SetLabelControlsVisible");
    rapRegister<TmyQorReportLetterForm>("GetReportLetter");
    rapRegister<TmyInputBox>("InputBox");
    rapRegister<TmyReplace>("Replace");
    rapRegister<TmyReportPrintingToCSV>("ReportPrintingToCSV");
    rapRegister<TmyReportPrintingToExcel>("ReportPrintingToExcel");
    rapRegister<TmyAddDrawCommandToReport>("AddDrawCommandToReport");
    ClearRapSharedState();
}

void UnregisterQorRoutines()
{
    for (const char* n : rapQorNames) UnregisterRapFunction(n);
}

}  // namespace qor::reports
