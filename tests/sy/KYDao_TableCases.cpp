/*
 * Turns generated table rows into comparable text and back, so that tests can state their
 * expectations as family name, column name and string. Each helper looks its family or column up
 * by name, and an unknown name records a test failure and then throws. ExpectSetCases ties the
 * rest together: it makes a new row, sets one column from text, reads it back as text and compares
 * what validation says about that column's property.
 */
#include "KYDao_TableCases.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

#include "KYDao.h"
#include "KYDao_Domains.h"
#include "QorDateTime.h"

namespace qortest {

const kydao::TableInfo& FamilyInfo(std::string_view name)
{
    // Tables are searched before list families, so a table wins if both hold the name.
    for (const kydao::TableInfo* info : KYDao::TStorage::Tables())
        if (name == info->name) return *info;
    for (const kydao::TableInfo* info : KYDao::TStorage::ListFamilies())
        if (name == info->name) return *info;
    ADD_FAILURE() << "no family " << name;
    throw std::runtime_error("unknown family");
}

NewRow MakeRow(std::string_view family)
{
    const kydao::TableInfo& info = FamilyInfo(family);
    NewRow r;
    // The row pointer does not own its row, so keep the whole NewRow while using it.
    r.list = info.makeList(*info.defaultClass, nullptr);
    r.row = r.list->AddModel();
    return r;
}

namespace {

int ColumnIndex(const kydao::TTableModel& row, std::string_view column)
{
    const int i = row.Info().columnIndex(column);
    if (i < 0) {
        ADD_FAILURE() << row.Info().name << " has no column " << column;
        throw std::runtime_error("unknown column");
    }
    return i;
}

}  // namespace

std::string ColumnText(const kydao::TTableModel& row, std::string_view column)
{
    const int i = ColumnIndex(row, column);
    const kydao::ColumnInfo& c = row.Info().column(i);
    switch (c.kind) {
        case kydao::ColKind::Text:
        case kydao::ColKind::Memo:
            return IsNullString(row.ColText(i)) ? "<null>" : row.ColText(i);
        case kydao::ColKind::Int32:
        case kydao::ColKind::Int64:
        case kydao::ColKind::Int16:
            return IsNullInteger(row.ColInt64(i)) ? "<null>" : std::to_string(row.ColInt64(i));
        case kydao::ColKind::Money: {
            const int64_t raw = row.ColMoney(i).raw();
            char text[48];
            // The sign is printed apart from the digits because the whole part of a small negative
            // amount is zero and would lose it: raw -500 gives "-0.0500".
            std::snprintf(text, sizeof text, "%s%lld.%04lld", raw < 0 ? "-" : "",
                          static_cast<long long>(std::llabs(raw) / 10000),
                          static_cast<long long>(std::llabs(raw) % 10000));
            return text;
        }
        case kydao::ColKind::Date:
        case kydao::ColKind::Float: {
            const double d = row.ColDate(i);
            // Float columns share these branches, so a plain 0 in one also reads "day0". A day
            // with a time part is not "today" and prints as a number, 45000.5 as "45000.500000".
            if (d == NullDate) return "<null>";
            if (d == 0) return "day0";
            if (d == qor::DateTime::today().days()) return "today";
            char text[48];
            std::snprintf(text, sizeof text, "%.6f", d);
            return text;
        }
    }
    return {};
}

void SetColumn(kydao::TTableModel& row, std::string_view column, const std::string& value)
{
    const int i = ColumnIndex(row, column);
    switch (row.Info().column(i).kind) {
        case kydao::ColKind::Text:
        case kydao::ColKind::Memo:
            row.SetColText(i, value);
            break;
        case kydao::ColKind::Int32:
        case kydao::ColKind::Int64:
        case kydao::ColKind::Int16:
            row.SetColInt(i, std::stoll(value));
            break;
        case kydao::ColKind::Money:
            row.SetColMoney(i, qor::Money::fromUnits(std::stoll(value)));
            break;
        case kydao::ColKind::Date:
        case kydao::ColKind::Float:
            // Takes numbers only: "today" and "day0" from ColumnText make stod throw.
            row.SetColNumber(i, std::stod(value));
            break;
    }
}

bool FailsOn(kydao::TTableModel& row, const std::string& property)
{
    // Blanks around both texts make this a whole-word search: "Code" is not found in " FundCode
    // CycleCode ".
    const std::string failing = " " + FailingProperties(row) + " ";
    return failing.find(" " + property + " ") != std::string::npos;
}

void ExpectSetCases(std::span<const SetCase> cases)
{
    for (const SetCase& c : cases) {
        NewRow r = MakeRow(c.family);
        SetColumn(*r.row, c.column, c.given);
        EXPECT_EQ(ColumnText(*r.row, c.column), c.stored) << c.family << "." << c.column;
        const std::string property = r.row->Info().column(r.row->Info().columnIndex(c.column)).property;
        // Only this column's property counts; a new row may fail on others that the case leaves
        // unset.
        EXPECT_EQ(!FailsOn(*r.row, property), c.passes) << c.family << "." << c.column << " = " << c.given;
    }
}

std::string FailingProperties(kydao::TTableModel& row)
{
    qor::StringList messages;
    const bool ok = row.CheckFields(&messages);
    std::string out;
    for (int i = 0; i < messages.count(); ++i) {
        const std::string m = messages.at(i);
        std::string property;
        const std::string blank = " may not be blank.";
        const std::string list = " is not in the list of allowed ";
        if (size_t p = m.find(blank); p != std::string::npos) {
            property = m.substr(0, p);
        } else if (size_t q = m.find(list); q != std::string::npos) {
            const size_t start = q + list.size();
            // "'X' is not in the list of allowed Status values." yields "Status", the text between
            // the two fixed parts.
            property = m.substr(start, m.find(" values.", start) - start);
        } else {
            // A message of neither form stays visible behind a "?", so it breaks a comparison
            // instead of vanishing.
            property = "?" + m;
        }
        if (!out.empty()) out += ' ';
        out += property;
    }
    // CheckFields must return true exactly when it gave no messages.
    EXPECT_EQ(ok, out.empty()) << row.Info().name;
    return out;
}

// FailingProperties recognises messages by fixed parts of this wording and the next, so change
// them together.
std::string BlankMessage(const std::string& property)
{
    return property + " may not be blank. Please enter a " + property + ".";
}

std::string NotInListMessage(const std::string& value, const std::string& property)
{
    return "'" + value + "' is not in the list of allowed " + property + " values.";
}

}  // namespace qortest
