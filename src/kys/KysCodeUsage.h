#pragma once
// Whether stored rows still name a code-table row, and the refusal of its
// delete. The rules of a code table ask this before their delete question:
// a code that receipts, deposits or other codes name is never removed from
// under them (most of those columns cannot carry a foreign key, since 0
// stands for "none" there).
#include <string>
#include <vector>

// One kind of stored row that may name the code: the words a clerk knows
// those rows by ("receipts"), and the table and condition that find them.
struct TKysCodeReference {
    std::string Users;
    std::string Table;
    std::string Condition;
};

// The words of the references that have a stored row, in the order given,
// each once. Reads committed rows, in a short transaction of its own.
std::vector<std::string> KysCodeUsers(const std::vector<TKysCodeReference>& references);

// "receipts", "receipts and deposits", "receipts, deposits and summary codes".
std::string KysJoinWords(const std::vector<std::string>& words);

// "This <what> is used by <users> and may not be deleted.  Make it inactive
// instead."
std::string KysCodeInUseText(const std::string& what, const std::vector<std::string>& users);

// Raises the text above (qor::Exception) when any reference has a stored row.
void KysRefuseDeleteWhenUsed(const std::string& what, const std::vector<TKysCodeReference>& references);
