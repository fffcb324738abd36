/* The list views of the bank-book, shared and system tables that the storage's list readers
   select from. Each view carries, under the names the program reads, the columns of its rows. */

/* Banks list: one row per bank, with its key, name and routing number. */
create view BB_LIST_BANKS (BANK_ID, NAME, ROUTING_NBR)
as
select BANK_ID, NAME, ROUTING_NBR
  from BB_BANKS#

/* Each fund of the ledger chart with its fiscal cycle code and the cycle's description; a fund
   whose cycle code names no cycle is listed all the same. */
create view KY_FUND_CYCLE_CODES (FUND_CODE, CYCLE_CODE, CYCLE_CODE_DESCR)
as
select f.FUND_CODE, f.CYCLE_CODE, c.DESCRIPTION
  from GL_CHT_FUNDS f
  left join GL_ACY_CYCLES c on c.CYCLE_CODE = f.CYCLE_CODE#

/* The report totals and the report formulas in one list: totals are of kind "total", formulas
   of kind "formula"; the name joined with its kind is cut to 60 characters. */
create view SY_VIEW_TOTAL_FORMULA_NAMES (ID, NAME, NAME_KIND, KIND, NAME_UPPER, NAMEKIND_UPPER)
as
select TOTALS_NAME_ID, TOTAL_NAME, cast(TOTAL_NAME || ' (total)' as varchar(60)),
       cast('total' as varchar(8)), TOTAL_NAME_UPPER,
       cast(TOTAL_NAME_UPPER || ' (TOTAL)' as varchar(60))
  from SY_TOTAL_NAMES
union all
select FORMULA_ID, FORMULA_NAME, substring(FORMULA_NAME || ' (formula)' from 1 for 60),
       cast('formula' as varchar(8)), FORMULA_NAME_UPPER,
       substring(FORMULA_NAME_UPPER || ' (FORMULA)' from 1 for 60)
  from SY_RPT_FORMULA_NAMES#
