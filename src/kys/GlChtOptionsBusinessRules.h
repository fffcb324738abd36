#pragma once
// The one row of the ledger's chart options (gl_cht_options).
#include "KYDao_Models.h"

// The loaded row when exactly one is loaded, else the first row read; an
// empty table is a programming error (qor::EAssertionFailed).
TCustomGlChtOption& CurrentGlChtOption();
