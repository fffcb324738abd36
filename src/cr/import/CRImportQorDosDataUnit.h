#pragma once
// The steps of the DOS conversion that turn the rows read from the .ASC
// files into rows of the suite database. Every DOS row is one apply of the
// suite storage; a row that fails is dropped with what it made, logged with
// its DOS codes and counted, and the step goes on with the next row. Each
// saved row leaves its DOS code and new key in a map that later steps read.
#include <cstdint>
#include <exception>
#include <functional>
#include <string>
#include <string_view>

#include "CRQorDosCRModels.h"
#include "QorClasses.h"
#include "QorCodeToKeyMapper.h"
#include "QorCustomModels.h"
#include "QorExceptions.h"
#include "QorLoggers.h"

namespace KYDao {
class TStorage;
}
namespace kydao {
struct TableInfo;
}

// A conversion failure whose own message is the whole story (logged as an
// error entry, not as an exception).
class ECRConversionException : public qor::Exception {
public:
    using qor::Exception::Exception;
};

inline constexpr const char* kDosBankAccountNotFound = "Dos Bank Account Code %1 not found.";
inline constexpr const char* kDosBankAccountSwitched = "Dos Bank Account Code %1 not found.  Switched to %2.";
inline constexpr const char* kDosTextCut = "%1 cut to %2 characters: '%3'";
inline constexpr const char* kDosDepartmentPrefix = " for DOS Department: ";
inline constexpr const char* kDosCustomerPrefix = " for DOS Customer: ";

// The maps of one conversion run, made with the driver and read by the
// later steps. "CalcType" holds the fixed keys of the calculation types.
struct TDosConversionMaps {
    TDosConversionMaps();
    TCodeToKeyMapper Department{"Department"};
    TCodeToKeyMapper CalcType{"CalcType"};
    // Transaction and quick codes belong to a department (AddDeptCode).
    TCodeToKeyMapper TranCode{"TranCode"};
    TCodeToKeyMapper SummmaryCode{"SummmaryCode"};
    TCodeToKeyMapper ReportingCat{"ReportingCat"};
    TCodeToKeyMapper QuickCode{"QuickCode"};
    TCodeToKeyMapper Name1{"Name1"};
    // DOS bank name (as the bank grid shows it) to the chosen existing bank's name.
    TDosToVelnorMapper BankNameChoices;
    // DOS bank code to the chosen existing bank account code.
    TDosToVelnorMapper BankAccountChoices;
    // DOS bank code to the bank account code finally used for it.
    TDosToVelnorMapper BankAccountResults;
};

// "%1", "%2" ... filled with the arguments in order.
std::string DosFormatText(std::string_view format, std::initializer_list<std::string_view> args);

class TCRImportQorDosData {
public:
    TCRImportQorDosData(TDosCRStorage& dos, TDosConversionMaps& maps, IQorLogger& logger);
    virtual ~TCRImportQorDosData() = default;
    TCRImportQorDosData(const TCRImportQorDosData&) = delete;
    TCRImportQorDosData& operator=(const TCRImportQorDosData&) = delete;

    // Never raises for a failing row, only for errors outside the row loops
    // (a progress handler that raises ends the step).
    virtual void Run() = 0;

    std::function<void(TCRImportQorDosData&)> OnProgress;
    int RowsImported = 0;
    int RowsFailed = 0;
    std::string StepName;
    int RowsTotal = 0;
    int RowsProcessed = 0;
    int StepNumber = 0;
    int QuestionErrors = 0;
    int64_t DefaultBankId = 0;
    std::string DefaultBankAccountCode;

    IQorLogger& Logger() const { return *logger_; }
    void ReportProgress();
    // Message, prefix and the keys joined by "/" (blank keys 2 and 3 left out).
    void AddWarning(std::string_view message, std::string_view prefix, std::string_view key1,
                    std::string_view key2 = {}, std::string_view key3 = {});
    // A conversion error as an error entry with its own message; anything
    // else as an exception entry with the prefix and FailureText.
    void LogFailure(const std::exception& error, std::string_view prefix, std::string_view key1,
                    std::string_view key2 = {}, std::string_view key3 = {});
    // The user text of a database error (when it has one) above the error's
    // message, then the keys.
    static std::string FailureText(const std::exception& error, std::string_view keys);
    static std::string JoinKeys(std::string_view key1, std::string_view key2, std::string_view key3);
    // The cycle of the default bank account's fund; blank without one.
    std::string DefaultCycleCode() const;
    // A warning entry when `text` is longer than the table's column holds,
    // so that a name is never cut without a word; written once the row is
    // saved.
    void WarnIfCut(const kydao::TableInfo& table, const char* column, std::string_view label, std::string_view text,
                   std::string_view prefix, std::string_view key1, std::string_view key2 = {});

protected:
    // One DOS row inside its own guard: `fill` makes the pending rows and
    // answers the key to record (0: nothing to record, -1: nothing to save);
    // then the row is counted, progress reported and the storage applied.
    // After the apply `saved` gets the key. On failure the pending rows are
    // dropped, `failed` logs and the row counts as failed. False on failure.
    bool RunRow(const std::function<int32_t()>& fill, const std::function<void(int32_t)>& saved,
                const std::function<void(const std::exception&)>& failed);

    // Saves the categories and sets the sub-category; restores them when it
    // ends, also when the step ends by an error (pending rows are dropped).
    class CategoryScope {
    public:
        CategoryScope(TCRImportQorDosData& step, const std::string& subCategory);
        ~CategoryScope();

    private:
        TCRImportQorDosData& step_;
    };

    // A new row of the table's working collection, its defaults loaded.
    template <class T>
    static T& NewRow(auto& working)
    {
        TCustomModel* row = working.AddModel();
        row->DataLoaded();
        return *ModelCast<T>(row);
    }

    TDosCRStorage& Dos;
    TDosConversionMaps& Maps;
    KYDao::TStorage& Storage;

private:
    IQorLogger* logger_;
};

class TCRImportQorDosDataDepartmentsExec : public TCRImportQorDosData {
public:
    using TCRImportQorDosData::TCRImportQorDosData;
    void Run() override;
};

class TCRImportQorDosDataStandardNamesExec : public TCRImportQorDosData {
public:
    using TCRImportQorDosData::TCRImportQorDosData;
    // The first and second name lines, each trimmed, joined by a blank.
    static std::string CustomerName(const TDosCRName& dos);
    void Run() override;
};

class TCRImportQorDosDataBanksExec : public TCRImportQorDosData {
public:
    using TCRImportQorDosData::TCRImportQorDosData;
    void Run() override;
    // The name the bank grid shows for a DOS bank: its standard name, else its name code.
    static std::string ShownBankName(const TDosCRBank& bank);

private:
    std::string AssignBank(const TDosCRBank& bank);
};

class TCRImportQorDosDatasmryCodesExec : public TCRImportQorDosData {
public:
    TCRImportQorDosDatasmryCodesExec(TDosCRStorage& dos, TDosConversionMaps& maps, IQorLogger& logger);
    void Run() override;

private:
    void runSummaryCodes();
    void runReportingCategories();
    void FillSummaryCode(const TDosCRSummaryCode& code, int32_t key);
    TCodeMapper codes_;
};

// Receives the pass-through file's name; nothing of it is converted.
class TCRImportQorDosDataPreferencesExec : public TCRImportQorDosData {
public:
    using TCRImportQorDosData::TCRImportQorDosData;
    void Run() override {}
    std::string PassThruFileName;
};
