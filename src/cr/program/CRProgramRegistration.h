#pragma once
// What the cash-receipts program plugs in at start-up and takes out at the
// end: the report units, the program's windows by class name, the business
// classes that the suite storage makes for the rows of the suite,
// cash-receipts and bank tables (registered before each open completes),
// and the combo configurators' observers of table-change events
// (registered after each open, removed at close).
namespace KYDao {
class TStorage;
}

void RegisterCashReceiptsProgram();
void UnregisterCashReceiptsProgram();

// The storage's class slots of the suite's own tables (codes of people,
// report totals, formulas, columns, user-defined fields, report messages).
void RegisterKysModelClasses(KYDao::TStorage& storage);
// The cash-receipts tables' slots.
void RegisterCrModelClasses(KYDao::TStorage& storage);
// The bank tables' slots.
void RegisterBbModelClasses(KYDao::TStorage& storage);
