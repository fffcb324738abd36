/*
 * Cuts a DOS account text by position: three characters each for fund, activity and account, then
 * up to three for the sub-account. ToLedgerAccount builds on ParseDosAccount, so an exception
 * raised there reaches its caller too.
 */
#include "CRDosImporterUtils.h"

#include "KYAccountUtils.h"
#include "QorExceptions.h"
#include "QorText.h"

TDosAccountParts TCRDosImporterUtils::ParseDosAccount(std::string_view accountText)
{
    TDosAccountParts parts;
    std::string text = qor::Trimmed(accountText);
    if (text.empty()) return parts;
    bool hasDot = text.find('.') != std::string::npos;
    std::erase(text, '-');
    if (!hasDot) {
        // "100-200" is now "100200" and is padded to nine, leaving Account blank; "100200300010"
        // gets a dot and reads as 100, 200, 300 and 010.
        if (text.size() <= 9) {
            text.resize(9, ' ');
        } else {
            text = text.substr(0, 9) + "." + qor::Trimmed(std::string_view(text).substr(9));
            hasDot = true;
        }
    }
    // The length test comes first, so that text[9] exists. "100-200.010" raises: without its
    // hyphen the dot is at index 6.
    if (hasDot && (text.size() < 10 || text[9] != '.'))
        throw qor::Exception("ParseDosAccount: Account \"" + text + "\" does not have a main account length of 9.");
    parts.Fund = text.substr(0, 3);
    parts.Activity = text.substr(3, 3);
    parts.Account = text.substr(6, 3);
    // No dot means sub-account 000; a dot with nothing after it gives an empty one.
    parts.SubAccount = hasDot ? qor::Trimmed(std::string_view(text).substr(10, 3)) : std::string("000");
    return parts;
}

std::string TCRDosImporterUtils::ToLedgerAccount(std::string_view accountText)
{
    if (qor::TrimmedView(accountText).empty()) return {};
    TDosAccountParts p = ParseDosAccount(accountText);
    if (qor::TrimmedView(p.Fund + p.Activity + p.Account + p.SubAccount).empty()) return std::string(accountText);
    return TKYAccountUtils::AccountText(p.Fund, p.Activity, p.Account, p.SubAccount);
}
