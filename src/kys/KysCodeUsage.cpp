/*
 * Finds which kinds of stored rows name a code and words the refusal of its delete.
 * KysRefuseDeleteWhenUsed collects the users first and raises only when there are some, so the
 * joined text is never built from an empty list there.
 */
#include "KysCodeUsage.h"

#include <algorithm>

#include "KysShortQuery.h"
#include "QorExceptions.h"

std::vector<std::string> KysCodeUsers(const std::vector<TKysCodeReference>& references)
{
    std::vector<std::string> users;
    for (const TKysCodeReference& reference : references) {
        // Several references may share one word; once a row is found for it, the rest are not
        // queried. A word without a row so far is still tried with its next reference.
        if (std::find(users.begin(), users.end(), reference.Users) != users.end()) continue;
        if (KysReadFirstField("select first 1 1 from " + reference.Table + " where " + reference.Condition).Found)
            users.push_back(reference.Users);
    }
    return users;
}

std::string KysJoinWords(const std::vector<std::string>& words)
{
    std::string text;
    for (size_t i = 0; i < words.size(); ++i) {
        // For three words, the second gets ", " before it and the third " and ".
        if (i > 0) text += i + 1 == words.size() ? " and " : ", ";
        text += words[i];
    }
    return text;
}

std::string KysCodeInUseText(const std::string& what, const std::vector<std::string>& users)
{
    return "This " + what + " is used by " + KysJoinWords(users) +
           " and may not be deleted.  Make it inactive instead.";
}

void KysRefuseDeleteWhenUsed(const std::string& what, const std::vector<TKysCodeReference>& references)
{
    const std::vector<std::string> users = KysCodeUsers(references);
    if (!users.empty()) throw qor::Exception(KysCodeInUseText(what, users));
}
