#pragma once
// The payer search criteria: exact name, status, a name range, categories
// and extra customer keys, turned into the condition over CR_LIST_CUSTOMERS
// that the payer window's list pages through.
//
// Names reach the condition only through the literal writer. The category
// list is copied into the condition as it stands, so it is made from integer
// keys only: a text with anything else is refused.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "QorExceptions.h"

// A category key list that is not a comma-separated list of integers.
class ECrCategoryKeyListError : public qor::Exception {
public:
    using qor::Exception::Exception;
};

class TCrMCWSearchCriteria {
public:
    enum Status { ActiveOnly = 0, InactiveOnly = 1, AllPayers = 2 };

    std::string ExactName;
    int StatusIndex = ActiveOnly;
    std::string NameFrom;
    std::string NameTo;

    // Clears names, categories and extra keys; active payers only.
    void ResetToDefaults();
    // Clears the same; every status.
    void ClearAll();
    // A newly saved payer that the list must show whatever else is asked.
    void AddKey(int64_t key);
    const std::vector<std::string>& ExtraKeys() const { return extraKeys_; }

    // The category keys as the condition lists them ("3,7"); empty for any.
    const std::string& Categories() const { return categories_; }
    void SetCategoryKeys(const std::vector<int64_t>& keys);
    // A comma-separated text of integer keys (blanks around them allowed);
    // ECrCategoryKeyListError for anything else, and nothing changes.
    void SetCategories(std::string_view keyList);

    std::string WhereClause() const;

private:
    std::string categories_;
    std::vector<std::string> extraKeys_;
};
