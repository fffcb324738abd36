#pragma once
// What the cash-receipts filter forms share: filling and reading their
// "All / Selected" lists, and the end field of a range taking the begin
// value when the clerk enters it blank.
#include <initializer_list>
#include <string>
#include <vector>

#include "CrTypes.h"
#include "QorDialogs.h"

class QLineEdit;
class TIncCombo;
class TQorListBoxFilterFrame;
namespace qor {
class StringList;
}

void CrFilterListCaptions(TQorListBoxFilterFrame& frame, const char* selected, const char* all);
void CrFillFilterList(TQorListBoxFilterFrame& frame, const std::vector<std::string>& items,
                      const std::vector<std::string>& keys);
// An integer key, quoted or not; 0 for anything else.
int CrFilterKey(const std::string& key);
bool CrFilterListHolds(const TQorListBoxFilterFrame& frame, int key);
// The checked keys as the frame quotes them; the captions unquoted.
std::string CrCheckedKeys(TQorListBoxFilterFrame& frame);
std::string CrCheckedCaptions(TQorListBoxFilterFrame& frame);
// Every department and the receipt statuses (Voided among them or not).
void CrLoadDepartmentsAndStatuses(TQorListBoxFilterFrame& departments, TQorListBoxFilterFrame& statuses,
                                  bool withVoided);
// "DEPARTMENTIDS=", "DEPARTMENTNAMES=", "STATUSCODES=", "STATUSNAMES=", in this
// order; and back from a saved filter.
void CrCollectDepartmentsAndStatuses(qor::StringList& values, TQorListBoxFilterFrame& departments,
                                     TQorListBoxFilterFrame& statuses);
void CrApplyDepartmentsAndStatuses(const qor::StringList& values, TQorListBoxFilterFrame& departments,
                                   TQorListBoxFilterFrame& statuses);
// A saved filter's keys: exactly those the list holds are checked (a blank
// text leaves the list at All).
void CrApplyCheckedKeys(TQorListBoxFilterFrame& frame, const std::string& keys);
// Checks the listed statuses of the presets that are not esAll.
void CrCheckPresetStatuses(TQorListBoxFilterFrame& frame, std::initializer_list<TCrReceiptStatusEnum> presets);
// Checks the user's default department when the list holds it.
void CrCheckDefaultDepartment(TQorListBoxFilterFrame& frame);
// The begin text into a blank end edit, selected.
void CrCopyBlankEnd(const QLineEdit& begin, QLineEdit& end);
void CrCopyBlankEnd(const TIncCombo& begin, TIncCombo& end);

// The show operation of a filter form: made, shaped by the input, shown
// modally; on OK the output is filled and the answer is true. The form goes
// in every case.
template <typename Form, typename Input, typename Output>
bool CrRunFilterForm(const Input& input, Output& output)
{
    Form form;
    form.ReadInputOptions(input);
    if (DialogPresenter().ExecModal(form) != mrOk) return false;
    form.WriteOutputOptions(output);
    return true;
}
