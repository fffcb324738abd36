/* The ledger's fiscal cycles: the fiscal years of each cycle, the numbering
   of ledger transactions per cycle year, and the carrying of prior-year
   balances into the current year's starting entries. The program calls the
   procedures in short transactions of its own. Also the one settings row of
   cash receipts, so that a new database has it from the start. */

/* The fiscal years of a cycle. A year runs from OPEN_MDATE (the cycle date
   that amounts and transactions of the year carry) up to, not including,
   CLOSE_MDATE, normally the next year's open date. Dates outside the stored
   years fall into whole years of twelve months counted on from the last
   stored year or back from the first one. */
create table GL_ACY_CYCLE_YEARS (
  CYCLE_CODE VARCHAR(2) NOT NULL,
  OPEN_MDATE DATE NOT NULL,
  CLOSE_MDATE DATE NOT NULL,
  constraint GL_ACY_CYCLE_YEARS_PK primary key (CYCLE_CODE, OPEN_MDATE),
  constraint GL_ACY_CYCLE_YEARS_CYCLE_FK foreign key (CYCLE_CODE) references GL_ACY_CYCLES (CYCLE_CODE)
    on delete cascade,
  constraint GL_ACY_CYCLE_YEARS_DATES_CHK check (CLOSE_MDATE > OPEN_MDATE)
)#

/* The last ledger-transaction number taken per cycle code and cycle date. */
create table GL_ACY_CYCLE_NBRS (
  CYCLE_CODE VARCHAR(2) NOT NULL,
  CYCLE_MDATE DATE NOT NULL,
  LAST_NBR INTEGER NOT NULL,
  constraint GL_ACY_CYCLE_NBRS_PK primary key (CYCLE_CODE, CYCLE_MDATE)
)#

create exception GL_ACY_NO_FISCAL_YEAR 'The fiscal cycle "@1" has no fiscal year for @2.'#

create exception GL_ACY_BAD_NUMBER_COUNT 'At least one ledger-transaction number must be asked for.'#

/* The open and close dates of the fiscal year of the cycle that holds the
   date (see GL_ACY_CYCLE_YEARS). */
create procedure GL_ACY_CURRENT_CYCLE_MDATES (CYCLE_CODE_IN VARCHAR(2), CYCLE_DATE_IN DATE)
returns (CYCLE_OPEN_MDATE TIMESTAMP, CYCLE_CLOSE_MDATE TIMESTAMP)
as
declare variable FIRST_OPEN DATE;
declare variable LAST_CLOSE DATE;
declare variable STEPS INTEGER;
begin
  select first 1 y.OPEN_MDATE, y.CLOSE_MDATE
    from GL_ACY_CYCLE_YEARS y
   where y.CYCLE_CODE = :CYCLE_CODE_IN and y.OPEN_MDATE <= :CYCLE_DATE_IN and :CYCLE_DATE_IN < y.CLOSE_MDATE
   order by y.OPEN_MDATE desc
    into :CYCLE_OPEN_MDATE, :CYCLE_CLOSE_MDATE;
  if (CYCLE_OPEN_MDATE is not null) then
    exit;

  select min(y.OPEN_MDATE), max(y.CLOSE_MDATE)
    from GL_ACY_CYCLE_YEARS y
   where y.CYCLE_CODE = :CYCLE_CODE_IN
    into :FIRST_OPEN, :LAST_CLOSE;
  if (CYCLE_DATE_IN is null or FIRST_OPEN is null) then
    exception GL_ACY_NO_FISCAL_YEAR using (trim(coalesce(:CYCLE_CODE_IN, '')), :CYCLE_DATE_IN);

  STEPS = 0;
  if (CYCLE_DATE_IN >= LAST_CLOSE) then
  begin
    while (dateadd(12 * (STEPS + 1) month to LAST_CLOSE) <= CYCLE_DATE_IN) do
      STEPS = STEPS + 1;
    CYCLE_OPEN_MDATE = dateadd(12 * STEPS month to LAST_CLOSE);
    CYCLE_CLOSE_MDATE = dateadd(12 * (STEPS + 1) month to LAST_CLOSE);
  end
  else if (CYCLE_DATE_IN < FIRST_OPEN) then
  begin
    while (dateadd(-12 * (STEPS + 1) month to FIRST_OPEN) > CYCLE_DATE_IN) do
      STEPS = STEPS + 1;
    CYCLE_OPEN_MDATE = dateadd(-12 * (STEPS + 1) month to FIRST_OPEN);
    CYCLE_CLOSE_MDATE = dateadd(-12 * STEPS month to FIRST_OPEN);
  end
  else
    /* A gap between two stored years is no fiscal year. */
    exception GL_ACY_NO_FISCAL_YEAR using (trim(:CYCLE_CODE_IN), :CYCLE_DATE_IN);
end#

/* The fiscal year before the one that holds the date. */
create procedure GL_ACY_PRIOR_CYCLE_MDATES (CYCLE_CODE_IN VARCHAR(2), CYCLE_DATE_IN DATE)
returns (CYCLE_OPEN_MDATE TIMESTAMP, CYCLE_CLOSE_MDATE TIMESTAMP)
as
declare variable CURRENT_OPEN TIMESTAMP;
declare variable CURRENT_CLOSE TIMESTAMP;
begin
  execute procedure GL_ACY_CURRENT_CYCLE_MDATES (:CYCLE_CODE_IN, :CYCLE_DATE_IN)
    returning_values (:CURRENT_OPEN, :CURRENT_CLOSE);
  execute procedure GL_ACY_CURRENT_CYCLE_MDATES (:CYCLE_CODE_IN, cast(:CURRENT_OPEN as date) - 1)
    returning_values (:CYCLE_OPEN_MDATE, :CYCLE_CLOSE_MDATE);
end#

/* The next HOW_MANY_IN ledger-transaction numbers of a cycle date; answers
   the first. The counter row stays locked until the caller's transaction
   ends, so two callers, also of two users, never get the same number. A new
   counter starts after the highest number already on file. */
create procedure GL_ACY_GEN_CYCLE_NBRS (CYCLE_CODE_IN VARCHAR(2), CYCLE_MDATE_IN DATE, HOW_MANY_IN INTEGER)
returns (CYCLE_NBR INTEGER)
as
declare variable LAST_NBR INTEGER;
begin
  if (coalesce(HOW_MANY_IN, 0) < 1) then
    exception GL_ACY_BAD_NUMBER_COUNT;
  update GL_ACY_CYCLE_NBRS
     set LAST_NBR = LAST_NBR + :HOW_MANY_IN
   where CYCLE_CODE = :CYCLE_CODE_IN and CYCLE_MDATE = :CYCLE_MDATE_IN
  returning LAST_NBR into :LAST_NBR;
  if (row_count = 0) then
  begin
    select coalesce(max(t.TRANSACTION_CYCLE_NBR), 0) + :HOW_MANY_IN
      from GL_TRX_TRANSACTIONS t
     where t.TRANSACTION_CYCLE_CODE = :CYCLE_CODE_IN and t.TRANSACTION_CYCLE_MDATE = :CYCLE_MDATE_IN
      into :LAST_NBR;
    begin
      insert into GL_ACY_CYCLE_NBRS (CYCLE_CODE, CYCLE_MDATE, LAST_NBR)
      values (:CYCLE_CODE_IN, :CYCLE_MDATE_IN, :LAST_NBR);
      when gdscode unique_key_violation do
      begin
        /* Another caller made the counter first (and has committed it). */
        update GL_ACY_CYCLE_NBRS
           set LAST_NBR = LAST_NBR + :HOW_MANY_IN
         where CYCLE_CODE = :CYCLE_CODE_IN and CYCLE_MDATE = :CYCLE_MDATE_IN
        returning LAST_NBR into :LAST_NBR;
      end
    end
  end
  CYCLE_NBR = LAST_NBR - HOW_MANY_IN + 1;
end#

/* Carries every account's prior-year closing amount into its starting entry
   of the current fiscal year (of the server's date), cycle by cycle: the
   closing amount is the prior year's starting entry plus the ledger entries
   posted into the prior year. Only this carrying forward is done here; the
   ledger program's year-end closing (revenue and expense into fund equity)
   is not. One row per cycle with the number of accounts updated. */
create procedure GL_ACY_UPDATE_STARTING_ENTRIES
returns (CYCLE_CODE VARCHAR(2), ACCOUNTS_UPDATED INTEGER)
as
declare variable CURRENT_OPEN TIMESTAMP;
declare variable CURRENT_CLOSE TIMESTAMP;
declare variable PRIOR_OPEN TIMESTAMP;
declare variable PRIOR_CLOSE TIMESTAMP;
declare variable CURRENT_MDATE DATE;
declare variable PRIOR_MDATE DATE;
declare variable FUND VARCHAR(5);
declare variable ACTIVITY VARCHAR(5);
declare variable ACCOUNT VARCHAR(5);
declare variable SUBACCOUNT VARCHAR(3);
declare variable CLOSING NUMERIC(18,4);
begin
  for select c.CYCLE_CODE
        from GL_ACY_CYCLES c
       where exists (select * from GL_ACY_CYCLE_YEARS y where y.CYCLE_CODE = c.CYCLE_CODE)
       order by c.CYCLE_CODE
        into :CYCLE_CODE
  do
  begin
    execute procedure GL_ACY_CURRENT_CYCLE_MDATES (:CYCLE_CODE, current_date)
      returning_values (:CURRENT_OPEN, :CURRENT_CLOSE);
    execute procedure GL_ACY_PRIOR_CYCLE_MDATES (:CYCLE_CODE, current_date)
      returning_values (:PRIOR_OPEN, :PRIOR_CLOSE);
    CURRENT_MDATE = cast(CURRENT_OPEN as date);
    PRIOR_MDATE = cast(PRIOR_OPEN as date);
    ACCOUNTS_UPDATED = 0;
    for select p.FUND_CODE, p.ACTIVITY_CODE, p.ACCOUNT_CODE, p.SUBACCOUNT_CODE, sum(p.AMOUNT)
          from (select a.FUND_CODE, a.ACTIVITY_CODE, a.ACCOUNT_CODE, a.SUBACCOUNT_CODE, a.STARTING_ENTRY as AMOUNT
                  from GL_ACY_AMOUNTS a
                 where a.CYCLE_CODE = :CYCLE_CODE and a.CYCLE_MDATE = :PRIOR_MDATE
                union all
                select e.FUND_CODE, e.ACTIVITY_CODE, e.ACCOUNT_CODE, e.SUBACCOUNT_CODE, e.AMOUNT
                  from GL_TRX_ENTRIES e
                 where e.TRANSACTION_CYCLE_CODE = :CYCLE_CODE and e.TRANSACTION_CYCLE_MDATE = :PRIOR_MDATE) p
         group by p.FUND_CODE, p.ACTIVITY_CODE, p.ACCOUNT_CODE, p.SUBACCOUNT_CODE
          into :FUND, :ACTIVITY, :ACCOUNT, :SUBACCOUNT, :CLOSING
    do
    begin
      CLOSING = coalesce(CLOSING, 0);
      update GL_ACY_AMOUNTS a
         set a.STARTING_ENTRY = :CLOSING
       where a.CYCLE_CODE = :CYCLE_CODE and a.CYCLE_MDATE = :CURRENT_MDATE and a.FUND_CODE = :FUND
         and a.ACTIVITY_CODE = :ACTIVITY and a.ACCOUNT_CODE = :ACCOUNT and a.SUBACCOUNT_CODE = :SUBACCOUNT;
      if (row_count > 0) then
        ACCOUNTS_UPDATED = ACCOUNTS_UPDATED + 1;
      else if (CLOSING <> 0) then
      begin
        insert into GL_ACY_AMOUNTS (CYCLE_CODE, CYCLE_MDATE, FUND_CODE, ACTIVITY_CODE, ACCOUNT_CODE, SUBACCOUNT_CODE,
                                    PREBUDGET, BUDGET, STARTING_ENTRY, ENTRY, ENCUMBRANCE, ACTIVATED)
        values (:CYCLE_CODE, :CURRENT_MDATE, :FUND, :ACTIVITY, :ACCOUNT, :SUBACCOUNT, 0, 0, :CLOSING, 0, 0, 'n');
        ACCOUNTS_UPDATED = ACCOUNTS_UPDATED + 1;
      end
    end
    suspend;
  end
end#

/* The settings row of cash receipts: post per deposit, new receipts dated
   today, no transmittals, no shared checking, no accounts chosen yet. */
insert into CR_OPTIONS (DUE_TO_ACCOUNT_CODE, DUE_TO_ACTIVITY_CODE, DUE_TO_SUB_ACCT_CODE, DUE_FROM_ACCOUNT_CODE,
                        DUE_FROM_ACTIVITY_CODE, DUE_FROM_SUB_ACCT_CODE, SHARED_CHECKING_ACCTS_YN, GL_POST_OPTION,
                        CR_CLEARING_ACTIVITY_CODE, CR_CLEARING_ACCOUNT_CODE, CR_CLEARING_SUB_ACCT_CODE,
                        DEFAULT_DATE_OPTION, USE_TRANSMITTALS_YN)
select 'n/a', 'n/a', 'n/a', 'n/a', 'n/a', 'n/a', 'n', 'd', 'n/a', 'n/a', 'n/a', 't', 'n'
  from RDB$DATABASE
 where not exists (select * from CR_OPTIONS)#
