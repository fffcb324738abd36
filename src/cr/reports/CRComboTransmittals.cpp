/*
 * Fills a combo with the deposits of transmittal status, read from the database at the time of the
 * call. SetUpCombo drives the work: ReadEntries queries the rows, BuildItems turns them into
 * parallel caption and key lists, and the combo's engine takes both under its own settings.
 * BuildItems touches neither database nor combo, and no list is kept between calls, so a new
 * deposit shows once SetUpCombo runs again.
 */
#include "CRComboTransmittals.h"

#include <memory>
#include <unordered_map>

#include "CrTypes.h"
#include "FbStatement.h"
#include "FbTransaction.h"
#include "IncCombo.h"
#include "KYDao.h"
#include "KYDao_DomainValidates.h"
#include "Money.h"
#include "QorConversions.h"

void TCrComboConfigureTranmittal::BuildItems(const std::vector<TCrTransmittalEntry>& entries,
                                             std::vector<std::string>& captions, std::vector<std::string>& keys)
{
    captions.clear();
    keys.clear();
    // The three parts, each closed by a semicolon, must stay in step with the titles and column
    // widths set in SetUpCombo. The amount is a raw count of ten-thousandths: 1250000 means
    // 125.00.
    auto captionOf = [](const TCrTransmittalEntry& entry, const std::string& department) {
        return department + ";" + DateToDisplay(qor::DateTime(entry.DepositDate)) + ";" +
               CurrToDisplay(qor::Money::fromRaw(entry.AmountTenThousandths)) + ";";
    };
    // A first pass counts the captions, so that the first of several equal rows already gets its
    // number. Two entries of Clerk with the same date and amount and the keys 61 and 62 give a
    // count of 2, and both are numbered; a lone entry stays plain. The count goes by the displayed
    // text, not by the raw values.
    std::unordered_map<std::string, int> uses;
    for (const TCrTransmittalEntry& entry : entries) ++uses[captionOf(entry, entry.DeptName)];
    for (const TCrTransmittalEntry& entry : entries) {
        const std::string key = std::to_string(entry.Key);
        // Transmittals of one department, date and amount each keep their
        // row; their numbers tell them apart in the list and in the edit.
        if (uses[captionOf(entry, entry.DeptName)] > 1)
            captions.push_back(captionOf(entry, entry.DeptName + " (Transmittal " + key + ")"));
        else
            captions.push_back(captionOf(entry, entry.DeptName));
        keys.push_back(key);
    }
}

std::vector<TCrTransmittalEntry> TCrComboConfigureTranmittal::ReadEntries()
{
    // One statement: the department is that of the deposit's first receipt,
    // as the deposit rules give it, without a read per deposit.
    const std::string sql =
        "select d.CR_DEPOSIT_ID, d.CR_DEPOSIT_DATE, d.CR_DEPOSIT_AMOUNT, "
        "(select first 1 p.DEPT_NAME from CR_DEPOSIT_DETAILS dd "
        "join CR_RECEIPTS r on r.CR_RECEIPT_ID = dd.CR_RECEIPT_ID "
        "left join CR_DEPARTMENTS p on p.CR_DEPT_ID = r.CR_DEPT_ID "
        "where dd.CR_DEPOSIT_ID = d.CR_DEPOSIT_ID order by dd.CR_DEPOSIT_DETAIL_ID) "
        "from CR_DEPOSITS d where d.Status = " +
        kydao::textLiteral(TCrConvertEnum::DepositStatusCode(TCrDepositStatus::dsTransmittal)) +
        " order by d.cr_deposit_date desc, d.cr_deposit_amount, d.cr_deposit_id";
    // The fields below are read by position, in the order of the select list. The deposit id comes
    // last in the sort, which keeps deposits of equal date and amount in number order.
    std::vector<TCrTransmittalEntry> entries;
    KYDao::TStorage& storage = KYDao::SuiteStorage();
    std::unique_ptr<fb::Transaction> transaction = storage.CreateTransaction();
    transaction->start();
    try {
        std::unique_ptr<TQorIbxQuery> query = storage.CreateQuery(transaction.get());
        query->prepare(sql);
        for (query->open(); !query->eof(); query->next()) {
            TCrTransmittalEntry entry;
            entry.Key = query->field(0u).asInt32();
            entry.DepositDate = query->field(1u).isNull() ? 0 : query->field(1u).asDateTime().days();
            entry.AmountTenThousandths = query->field(2u).isNull() ? 0 : query->field(2u).asMoney().raw();
            // Null when the deposit has no receipts or its first receipt has no matching
            // department; the row is kept with an empty name.
            entry.DeptName = query->field(3u).isNull() ? std::string() : query->field(3u).asTrimmedString();
            entries.push_back(std::move(entry));
        }
        query->close();
        transaction->commit();
    } catch (...) {
        // The error may come when the transaction has already ended, so its state is asked first.
        // The exception then goes on to the caller, who gets no partial list.
        if (transaction->inTransaction()) transaction->rollback();
        throw;
    }
    return entries;
}

void TCrComboConfigureTranmittal::SetUpCombo(TIncCombo& combo)
{
    TQorComboConfigure::ApplyToCombo(combo.Engine());
    TIncComboEngine& e = combo.Engine();
    e.UseValues = false;
    e.Values().Clear();
    e.AutoDropDown = TAutoDropDown::adChanged;
    e.DropDownOptions.Titles = true;
    e.DropDownOptions.TitleText = "Department;Date;Amount";
    e.DropDownOptions.ColWidths = "40;15;20";
    e.DropDownOptions.Width = 500;
    std::vector<std::string> captions, keys;
    BuildItems(ReadEntries(), captions, keys);
    e.ReplaceItems([&] {
        for (size_t i = 0; i < captions.size(); ++i) e.AddItemWithKey(captions[i], keys[i]);
    });
    // Sorting by caption would order the rows by department and lose the newest-first order of the
    // query.
    e.SetListSorted(false);
    e.CanBeBlank = true;
    e.AttachComboAdd(nullptr);
    e.AttachComboValidate(nullptr);
}

TCrComboConfigureTranmittal& CrTransmittalsConfigure()
{
    static TCrComboConfigureTranmittal configure;
    return configure;
}
