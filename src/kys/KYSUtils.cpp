/*
 * Joins and splits ledger account text and looks up a fund's cycle code in the suite storage. The
 * lookup goes through KysOpenStorage, so a closed database gives an empty answer instead of a
 * read. The text functions use no storage and keep no state. Joined text splits back into the same
 * trimmed parts as long as no part holds a separator or three blanks in a row.
 */
#include "KYSUtils.h"

#include "KYDao.h"
#include "KYDao_Models.h"
#include "KYDao_StorageLookups.h"
#include "QorText.h"

KYDao::TStorage* KysOpenStorage()
{
    KYDao::TStorage& storage = KYDao::SuiteStorage();
    return storage.Active() && storage.CollectionsOpen() ? &storage : nullptr;
}

TKysModelHeapScope::TKysModelHeapScope(KYDao::TStorage& storage) : storage_(storage)
{
    storage_.PushModelHeap();
}

// Runs on an exception too, so each push is matched; pointers to rows fetched inside the scope
// must not be used after it.
TKysModelHeapScope::~TKysModelHeapScope()
{
    storage_.PopModelHeap();
}

std::string CycleCodeOfFund(std::string_view fund)
{
    KYDao::TStorage* storage = KysOpenStorage();
    const std::string code = qor::Trimmed(fund);
    if (!storage || code.empty()) return {};
    const TCustomGlChtFund* row = storage->FindGlChtFund(code);
    return row ? row->CycleCode() : std::string();
}

std::string LedgerAccountText(std::string_view fund, std::string_view activity, std::string_view account,
                              std::string_view subaccount)
{
    const std::string_view parts[] = {qor::TrimmedView(fund), qor::TrimmedView(activity), qor::TrimmedView(account),
                                      qor::TrimmedView(subaccount)};
    std::string text;
    text.reserve(parts[0].size() + parts[1].size() + parts[2].size() + parts[3].size() + 3);
    text.append(parts[0]).append(1, '-').append(parts[1]).append(1, '-').append(parts[2]).append(1, '.').append(
        parts[3]);
    return text;
}

void SplitLedgerAccountText(std::string_view text, std::string& fund, std::string& activity, std::string& account,
                            std::string& subaccount)
{
    // Cleared first so that every early return leaves the unfilled parts empty. For that reason
    // text must not view one of the four output strings.
    fund.clear();
    activity.clear();
    account.clear();
    subaccount.clear();
    std::string_view rest = qor::TrimmedView(text);
    if (rest.empty()) return;
    // The cut comes before the search for dashes, so a dash that stands only in the description
    // does not count as a separator.
    if (const size_t description = rest.find("   "); description != std::string_view::npos)
        rest = qor::TrimmedView(rest.substr(0, description));
    if (rest.find('-') == std::string_view::npos) return;

    std::string_view pieces[3];
    for (int i = 0; i < 3; ++i) {
        const size_t dash = rest.find('-');
        pieces[i] = rest.substr(0, dash);
        if (dash == std::string_view::npos) {
            // Too few dashes: "01-02" gives fund 01 and activity 02, and the empty third piece
            // then ends the split at the missing dot.
            rest = {};
            for (int j = i + 1; j < 3; ++j) pieces[j] = {};
            break;
        }
        rest.remove_prefix(dash + 1);
    }
    fund = qor::Trimmed(pieces[0]);
    activity = qor::Trimmed(pieces[1]);
    // The first dot divides, so "300.1.2" gives account 300 and subaccount "1.2".
    const size_t dot = pieces[2].find('.');
    if (dot == std::string_view::npos) return;
    account = qor::Trimmed(pieces[2].substr(0, dot));
    subaccount = qor::Trimmed(pieces[2].substr(dot + 1));
}
