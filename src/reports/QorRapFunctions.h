#pragma once
// The program's functions of the report language ("QOR Routines") and the
// state they share for the whole process: the notation asked once per run.
#include <functional>
#include <string>

#include "QorReportLanguage.h"

namespace qor::reports {

// What the notation functions remember between calls and runs.
struct TQorRapSharedState {
    std::string ReportNotation;
    int NotationAskCount = 0;
    bool ReuseNotation = false;
    bool DetailChoice = false;
    bool TotalsChoice = false;
    int StoredStartingLabel = 0;
};
TQorRapSharedState& RapSharedState();
// Back to empty, 0 and False (start-up, shut-down).
void ClearRapSharedState();
// Before each run and each re-filter: the notation is asked again.
void ResetNotationAskCount();

// Base of the first category.
class TmyQORRoutinesFunction : public TQorRapFunction {
public:
    std::string Category() const override { return "QOR Routines"; }
};

// The starting-label question: rows and columns of the sheet; false when
// cancelled. Shown through the dialog presenter; the letter dialog likewise.
using StartingLabelDialog = std::function<bool(int rows, int columns, int& row, int& column)>;
void SetStartingLabelDialog(StartingLabelDialog dialog);
bool RunStartingLabelDialogHook(int rows, int columns, int& row, int& column);
using ReportLetterDialog = std::function<void(const std::string& reportName)>;
void SetReportLetterDialog(ReportLetterDialog dialog);

// Label rows per column of a report's detail band; 10 when the band has no
// height.
int RapLabelRows(const ReportDefinition& report);

// Registers the eleven functions in their order and clears the shared state.
void RegisterQorRoutines();
void UnregisterQorRoutines();

}  // namespace qor::reports
