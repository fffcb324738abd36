#pragma once
// The question for the database administrator's password that comes before
// a restore: whoever replaces the organisation's database with a copy must
// prove they may (the stored password is never used on their behalf).
#include <string>

constexpr const char* AdminPasswordCaption = "Administrator Password";
constexpr const char* AdminPasswordPrompt = "Enter the database administrator's password to restore:";

// Shows the question through the dialog presenter; true with the typed
// password on OK (the dialog "QorAdminPasswordDlg": edit "edtPassword",
// buttons "OKButton" and "CancelButton").
bool AskAdministratorPassword(std::string& password);
