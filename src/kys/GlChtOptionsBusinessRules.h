#pragma once
// The one row of the ledger's chart options (gl_cht_options).
#include "KYDao_Models.h"

// The loaded row when exactly one is loaded, else the first row read; an
// empty table is a programming error (qor::EAssertionFailed).
TCustomGlChtOption& CurrentGlChtOption();
// The same row, or null when the table is empty (a database the wizard made
// holds none until the ledger's options are set).
TCustomGlChtOption* FindGlChtOption();
