#pragma once
// The suite database of the fuzzers that read through the program's storage
// (the filter forms, the utility-billing import): the database the filter
// and import tests use, built once in the fuzzer's scratch folder by the
// schema manager, with the engine confined to that folder and the process,
// every thread of it, confined to writing there and in libFuzzer's folders.
#include <string>

#include "CrFilterTestDb.h"
#include "FbStatement.h"
#include "FbTransaction.h"

namespace fuzzsuite {

class SuiteDb : public crtest::CrFilterFormsDb {
public:
    // Departments 5 and 6 with their codes (NONE, FLAT, ... of 5; OTHER of
    // 6), payment types 6 to 8, users ANNE, BOB and CARL, reporting
    // categories 1 and 2, receipt numbers of department 5 from 100.
    void Open();
    void TestBody() override {}

    KYDao::TStorage& Storage() { return storage; }
    TQorScriptedDialogPresenter& Presenter() { return presenter; }
    qortest::SchemaDatabase& Db() { return db; }
    void Execute(const std::string& sql) { Exec(sql); }
    std::string Query(const std::string& sql) { return Value(sql); }
};

// Confines the process's writes, then makes the Qt application, confines
// the engine and builds the database, and proves that no thread can write
// outside. Call from LLVMFuzzerInitialize, before anything starts a thread.
SuiteDb& OpenSuite(int argc, char** argv);

}  // namespace fuzzsuite
