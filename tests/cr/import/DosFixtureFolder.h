#pragma once
// A DOS folder (DATA and EXE) with the .ASC files of a small town, written
// by the tests: three departments, payers, two banks, summary codes and a
// reporting category, two transaction codes per department and receipts
// with their detail rows, memo rows, checks, three cash drawers, dates
// inside and outside 2024-2025 and Windows-1252 names. CR LF lines.
#include <filesystem>
#include <fstream>
#include <initializer_list>
#include <string>
#include <vector>

#include "FbAttachment.h"
#include "FbStatement.h"
#include "FbTransaction.h"

namespace dosfixture {

// The first column of every row, joined by ","; "<null>" for a null.
inline std::string Value(fb::Attachment& db, const std::string& sql)
{
    fb::Transaction tr(db);
    tr.start();
    fb::Statement q(tr);
    q.prepare(sql);
    q.open();
    std::string value;
    for (bool first = true; !q.eof(); q.next(), first = false)
        value += (first ? "" : ",") + (q.field(0u).isNull() ? std::string("<null>") : q.field(0u).asString());
    q.close();
    tr.commit();
    return value;
}

// The event entries of a sub-category, "type|description" each, in order.
inline std::vector<std::string> Entries(fb::Attachment& db, const std::string& subCategory)
{
    std::vector<std::string> out;
    fb::Transaction tr(db);
    tr.start();
    fb::Statement q(tr);
    // The column holds 30 characters of the sub-category.
    q.prepare("select ENTRY_TYPE || '|' || ENTRY_DESCRIPTION from SY_EVT_ENTRIES where ENTRY_SUBCATEGORY = '" +
              subCategory.substr(0, 30) + "' order by ENTRY_ID");
    q.open();
    for (; !q.eof(); q.next()) out.push_back(q.field(0u).asString());
    q.close();
    tr.commit();
    return out;
}

inline void WriteAsc(const std::filesystem::path& file, const std::vector<std::string>& lines)
{
    std::ofstream out(file, std::ios::binary);
    for (const std::string& l : lines) out << l << "\r\n";
}

inline std::string ReceiptHeader()
{
    std::string h = "Prefix\tReceipt#\tAccntDate\tTransDate\tSystemDate\tTime\tCash\tCashDrawer#\tNameCode";
    for (int i = 1; i <= 4; ++i) h += "\tName#" + std::to_string(i);
    h += "\tDeptCode\tQuickCode";
    for (int i = 1; i <= 7; ++i) h += "\tCheck#" + std::to_string(i);
    h += "\tInvoice#\tComments\tTran2GL\tAmountDue$\tAmountPaid$\tChange$";
    for (int i = 1; i <= 7; ++i) h += "\tAmount#" + std::to_string(i) + "$";
    return h + "\tCash$\tCharge$\tInitials\tEnd";
}

// One RECEIPTS.ASC row; checks and amounts are the seven pairs.
struct Receipt {
    std::string Prefix, Number, AccntDate, TransDate, SystemDate, Drawer = "1", Dept;
    std::string Name[4];
    std::string Checks[7], Amounts[7];
    std::string Comments, AmountDue, Change, CashAmt, Initials = "JD";
};

inline std::string ReceiptRow(const Receipt& r)
{
    std::string row = r.Prefix + "\t" + r.Number + "\t" + r.AccntDate + "\t" + r.TransDate + "\t" + r.SystemDate +
                      "\t10:00\tY\t" + r.Drawer + "\t";
    for (const std::string& n : r.Name) row += "\t" + n;
    row += "\t" + r.Dept + "\t";
    for (const std::string& c : r.Checks) row += "\t" + c;
    row += "\t\t" + r.Comments + "\tY\t" + r.AmountDue + "\t\t" + r.Change;
    for (const std::string& a : r.Amounts) row += "\t" + a;
    return row + "\t" + r.CashAmt + "\t\t" + r.Initials + "\tx";
}

inline std::string TransHeader()
{
    std::string h = "Receipt#\tPrefix\tTranCode\tTranDescrip\tQuantity\tTotal$Amount";
    for (int i = 1; i <= 6; ++i) h += "\tBankCode" + std::to_string(i);
    return h + "\tEnd";
}

inline std::string TransRow(const std::string& number, const std::string& prefix, const std::string& code,
                            const std::string& descr, const std::string& quantity, const std::string& amount)
{
    return number + "\t" + prefix + "\t" + code + "\t" + descr + "\t" + quantity + "\t" + amount + "\t\t\t\t\t\t\tx";
}

inline std::string TranCodeHeader()
{
    std::string h = "DeptCode\tTranCode\tTranDescrip\tTotalAmt/Pct\tCalcType";
    for (const char* col : {"Debit#", "Description", "BankCode#", "DeptSumCode", "Credit#", "Amt/Pct#", "LdgrSumCode"})
        for (int i = 1; i <= 6; ++i) h += std::string("\t") + col + std::to_string(i);
    return h + "\tEnd";
}

// A percent code with one line of 100 % on the summary code.
inline std::string TranCodeRow(const std::string& dept, const std::string& code, const std::string& summary,
                               const std::string& category)
{
    std::string r = dept + "\t" + code + "\t" + code + " fee\t100\tP";
    const std::string values[7] = {"", summary + " line", "", category, "", "100", summary};
    for (int col = 0; col < 7; ++col)
        for (int line = 0; line < 6; ++line) r += "\t" + (line == 0 ? values[col] : std::string());
    return r + "\tx";
}

// The code files of the town.
inline void WriteCodeFiles(const std::filesystem::path& data)
{
    WriteAsc(data / "DEPTCODE.ASC", {"DeptCode\tDeptName\tDeptPrefix\tNextRcptNumb", "01\tClerk\tC\t100",
                                     "02\tWater\tW\t100", "03\tParks\tP\t100"});
    WriteAsc(
        data / "NAMES.ASC",
        {"NameCode\tName-Line1\tName-Line2\tStreet Name\tDirection\tAddress\tCity\tState\tZipCode\tPhone",
         "N1\tFIRST BANK\t\tMain St\tN\t12\tTown\tOH\t44000\t555-1000",
         "N2\tMU\xD1OZ,\tANA\tOak Ave\t\t\tTown\tOH\t44001\t0", "N3\tSECOND BANK\t\tElm St\t\t9\tTown\tOH\t44002\t0"});
    WriteAsc(data / "BANKS.ASC", {"BankCode\tNameCode\tAccount#", "B1\tN1\t1234", "B2\tN3\t5678", "B9\tN2\t9999"});
    WriteAsc(data / "SUMMARY.ASC",
             {"SummaryCode\tDescription\tDebit#\tCredit#\tBankCode\tEnd",
              "S1\tGeneral cash\t100-000-101.000\t100-000-400.000\tB1\t.",
              "S2\tWater cash\t100-000-101.000\t100-000-401.000\tB2\t.", "CAT\tPermits\t\t\t\t."});
    std::vector<std::string> codes{TranCodeHeader()};
    for (const char* dept : {"01", "02", "03"}) {
        codes.push_back(TranCodeRow(dept, "T1", "S1", "CAT"));
        codes.push_back(TranCodeRow(dept, "T2", "S2", "CAT"));
    }
    WriteAsc(data / "TRANCODE.ASC", codes);
    WriteAsc(data / "QUIKCODE.ASC", {"DeptCode\tQuickCode\tCodeDescrip\tTranCode", "01\tQ1\tDog license\tT1"});
}

// `count` receipts of the three departments and three drawers: receipt i
// has a T1 line of 10.00 and a T2 line of 5.00 (every fifth with a memo row
// under T1), every fourth pays 10.00 by check, every tenth is dated 2019.
inline void WriteReceiptFiles(const std::filesystem::path& data, int count)
{
    static const char* depts[3] = {"01", "02", "03"};
    static const char* prefixes[3] = {"C", "W", "P"};
    std::vector<std::string> receipts{ReceiptHeader()};
    std::vector<std::string> trans{TransHeader()};
    receipts.reserve(static_cast<size_t>(count) + 1);
    trans.reserve(static_cast<size_t>(count) * 3 + 1);
    for (int i = 1; i <= count; ++i) {
        Receipt r;
        r.Dept = depts[i % 3];
        r.Prefix = prefixes[i % 3];
        r.Number = std::to_string(i);
        const bool old = i % 10 == 0;
        r.AccntDate = old ? "06/30/2019" : "01/15/2025";
        r.TransDate = r.AccntDate;
        r.SystemDate = old ? "07/01/2019" : "01/16/2025";
        r.Drawer = std::to_string(1 + i % 3);
        r.Name[0] = i % 7 == 0 ? "MU\xD1OZ, ANA" : "Payer " + std::to_string(i);
        r.Name[1] = "12 Main St";
        r.Name[3] = "Town, OH 44000";
        r.AmountDue = "15.00";
        if (i % 4 == 0) {
            r.Checks[0] = std::to_string(1000 + i);
            r.Amounts[0] = "10.00";
            r.CashAmt = "5.00";
        } else {
            r.CashAmt = "15.00";
        }
        receipts.push_back(ReceiptRow(r));
        trans.push_back(TransRow(r.Number, r.Prefix, "T1", "Permit", "1", "10.00"));
        if (i % 5 == 0) trans.push_back(TransRow(r.Number, r.Prefix, "", "Paid at counter", "", ""));
        trans.push_back(TransRow(r.Number, r.Prefix, "T2", "Water", "2", "5.00"));
    }
    WriteAsc(data / "RECEIPTS.ASC", receipts);
    WriteAsc(data / "TRANSACT.ASC", trans);
}

// DATA and EXE under `root`, with the pass-through file in EXE.
inline void WriteTown(const std::filesystem::path& root, int receipts)
{
    std::filesystem::create_directories(root / "DATA");
    std::filesystem::create_directories(root / "EXE");
    WriteAsc(root / "EXE" / "crpass", {"CR PASS"});
    WriteCodeFiles(root / "DATA");
    WriteReceiptFiles(root / "DATA", receipts);
}

}  // namespace dosfixture
