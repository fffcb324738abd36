/* Report procedures of the bank reconciliation, cash management, transaction
   code, reason code and transmittal reports.

   A procedure taking COUNTONLYYN and WHERESQL returns, with "y", one row
   whose NBROFRECORDS is the number of report rows; with "n" the report rows
   themselves (NBROFRECORDS null). WHERESQL is a condition the program builds
   from column names and literals written by its SQL literal writers; an
   empty one selects every row. It is appended after " where " to a fixed
   select whose derived table carries the name of the table the condition
   was written for. The statements run with the caller's own privileges. A
   condition longer than its parameter is refused by the server; it is never
   cut. */

/* Cash management: one row per deposit, the deposit list's columns under the
   name CR_DEPOSITS, so that a condition may name "cr_deposits.bank_id" as
   well as "bank_id". NAME is the bank's name (the cash management criteria
   compare bank names on it), DEPT_NAME the department's. The bank
   reconciliation report reads the period's unposted deposits through it
   (UPDATE_GL_YN = 'n'). Columns: CR_DEPOSIT_ID (the detail query's key),
   CR_DEPOSIT_DATE, CR_DEPOSIT_AMOUNT, STATUS, BANK_ID, BANK_ACCOUNT_CODE,
   NAME, RECONCILED_YN, UPDATE_GL_YN, CR_DEPT_ID, DEPT_NAME, DEPOSIT_OWNER,
   DEPOSIT_OWNER_UPPER. */
create procedure CR_RPT_CASHMANAGE_EXEC (COUNTONLYYN VARCHAR(1), WHERESQL VARCHAR(16000))
returns (NBROFRECORDS INTEGER, CR_DEPOSIT_ID INTEGER, CR_DEPOSIT_DATE DATE, CR_DEPOSIT_AMOUNT NUMERIC(18,4),
  STATUS VARCHAR(2), BANK_ID BIGINT, BANK_ACCOUNT_CODE VARCHAR(25), NAME VARCHAR(30), RECONCILED_YN VARCHAR(1),
  UPDATE_GL_YN VARCHAR(1), CR_DEPT_ID INTEGER, DEPT_NAME VARCHAR(30), DEPOSIT_OWNER VARCHAR(30),
  DEPOSIT_OWNER_UPPER VARCHAR(30))
as
declare variable SOURCE VARCHAR(17000);
begin
  SOURCE = ' from (select d.CR_DEPOSIT_ID, d.CR_DEPOSIT_DATE, d.CR_DEPOSIT_AMOUNT, d.STATUS, d.BANK_ID,' ||
    ' d.BANK_ACCOUNT_CODE, b.NAME, d.RECONCILED_YN, d.UPDATE_GL_YN, d.CR_DEPT_ID, p.DEPT_NAME,' ||
    ' d.DEPOSIT_OWNER, d.DEPOSIT_OWNER_UPPER' ||
    ' from CR_DEPOSITS d' ||
    ' left join BB_BANKS b on b.BANK_ID = d.BANK_ID' ||
    ' left join CR_DEPARTMENTS p on p.CR_DEPT_ID = d.CR_DEPT_ID) CR_DEPOSITS';
  if (trim(coalesce(:WHERESQL, '')) <> '') then SOURCE = SOURCE || ' where ' || :WHERESQL;
  if (COUNTONLYYN = 'y') then
  begin
    execute statement 'select count(*)' || SOURCE into :NBROFRECORDS;
    suspend;
  end
  else
    for execute statement 'select CR_DEPOSIT_ID, CR_DEPOSIT_DATE, CR_DEPOSIT_AMOUNT, STATUS, BANK_ID,' ||
      ' BANK_ACCOUNT_CODE, NAME, RECONCILED_YN, UPDATE_GL_YN, CR_DEPT_ID, DEPT_NAME, DEPOSIT_OWNER,' ||
      ' DEPOSIT_OWNER_UPPER' || SOURCE
      into :CR_DEPOSIT_ID, :CR_DEPOSIT_DATE, :CR_DEPOSIT_AMOUNT, :STATUS, :BANK_ID, :BANK_ACCOUNT_CODE, :NAME,
        :RECONCILED_YN, :UPDATE_GL_YN, :CR_DEPT_ID, :DEPT_NAME, :DEPOSIT_OWNER, :DEPOSIT_OWNER_UPPER
    do
      suspend;
end#


/* Bank reconciliation: one row per reconciliation, the stored columns under
   the name CR_BANK_RECONCILIATIONS, so that a condition may name
   "Bank_Account_Code", "Statement_Date" or "cr_bank_reconciliation_id".
   The figures of a reconciliation (cleared and outstanding totals, the
   differences) are not computed here: the report takes them from the
   program's reconciliation model. Columns: CR_BANK_RECONCILIATION_ID (the
   detail queries' key), BANK_ID, BANK_ACCOUNT_CODE, NAME (the bank's name),
   STATEMENT_DATE, STARTING_BALANCE, ENDING_BALANCE, BANK_REC_STATUS,
   IGNORE_SUB_ACCOUNTS_YN; by bank account code, statement date and key. */
create procedure CR_RPT_BANKREC_EXEC (COUNTONLYYN VARCHAR(1), WHERESQL VARCHAR(16000))
returns (NBROFRECORDS INTEGER, CR_BANK_RECONCILIATION_ID INTEGER, BANK_ID BIGINT, BANK_ACCOUNT_CODE VARCHAR(25),
  NAME VARCHAR(30), STATEMENT_DATE DATE, STARTING_BALANCE NUMERIC(18,4), ENDING_BALANCE NUMERIC(18,4),
  BANK_REC_STATUS VARCHAR(1), IGNORE_SUB_ACCOUNTS_YN VARCHAR(1))
as
declare variable SOURCE VARCHAR(17000);
begin
  SOURCE = ' from (select r.CR_BANK_RECONCILIATION_ID, r.BANK_ID, r.BANK_ACCOUNT_CODE, b.NAME, r.STATEMENT_DATE,' ||
    ' r.STARTING_BALANCE, r.ENDING_BALANCE, r.BANK_REC_STATUS, r.IGNORE_SUB_ACCOUNTS_YN' ||
    ' from CR_BANK_RECONCILIATIONS r' ||
    ' left join BB_BANKS b on b.BANK_ID = r.BANK_ID) CR_BANK_RECONCILIATIONS';
  if (trim(coalesce(:WHERESQL, '')) <> '') then SOURCE = SOURCE || ' where ' || :WHERESQL;
  if (COUNTONLYYN = 'y') then
  begin
    execute statement 'select count(*)' || SOURCE into :NBROFRECORDS;
    suspend;
  end
  else
    for execute statement 'select CR_BANK_RECONCILIATION_ID, BANK_ID, BANK_ACCOUNT_CODE, NAME, STATEMENT_DATE,' ||
      ' STARTING_BALANCE, ENDING_BALANCE, BANK_REC_STATUS, IGNORE_SUB_ACCOUNTS_YN' || SOURCE ||
      ' order by BANK_ACCOUNT_CODE, STATEMENT_DATE, CR_BANK_RECONCILIATION_ID'
      into :CR_BANK_RECONCILIATION_ID, :BANK_ID, :BANK_ACCOUNT_CODE, :NAME, :STATEMENT_DATE, :STARTING_BALANCE,
        :ENDING_BALANCE, :BANK_REC_STATUS, :IGNORE_SUB_ACCOUNTS_YN
    do
      suspend;
end#

/* The period a bank reconciliation covers: STARTDATE is the day after the
   statement date of the account's previous reconciliation, or, for the
   account's first one, the date of its first deposit (the statement date
   when it has none); ENDDATE is the statement date. No row for an unknown
   key. */
create procedure CR_RPT_BANKREC_DATES (CR_BANK_RECONCILIATION_ID INTEGER)
returns (STARTDATE DATE, ENDDATE DATE)
as
declare variable BANK BIGINT;
declare variable ACCOUNT_CODE VARCHAR(25);
declare variable PREVIOUS DATE;
begin
  select r.BANK_ID, r.BANK_ACCOUNT_CODE, r.STATEMENT_DATE
    from CR_BANK_RECONCILIATIONS r
   where r.CR_BANK_RECONCILIATION_ID = :CR_BANK_RECONCILIATION_ID
    into :BANK, :ACCOUNT_CODE, :ENDDATE;
  if (ENDDATE is null) then
    exit;
  select max(r.STATEMENT_DATE)
    from CR_BANK_RECONCILIATIONS r
   where r.BANK_ID = :BANK and r.BANK_ACCOUNT_CODE = :ACCOUNT_CODE and r.STATEMENT_DATE < :ENDDATE
    into :PREVIOUS;
  if (PREVIOUS is not null) then
    STARTDATE = dateadd(1 day to PREVIOUS);
  else
    select min(d.CR_DEPOSIT_DATE)
      from CR_DEPOSITS d
     where d.BANK_ID = :BANK and d.BANK_ACCOUNT_CODE = :ACCOUNT_CODE
      into :STARTDATE;
  STARTDATE = coalesce(STARTDATE, ENDDATE);
  suspend;
end#

/* The ledger entries of a reconciliation's period (CR_RPT_BANKREC_DATES)
   posted to the bank account's cash account (every sub-account when the
   reconciliation ignores sub-accounts) that none of its deposit and
   withdrawal lines accounts for: on each day whose entries do not sum to
   the day's deposit lines less its withdrawal lines, the entries that match
   no line of that day by amount (a deposit line by its amount, a withdrawal
   line by its amount taken negative). Nothing when UNCLEAREDDIFF is 0 (the
   ledger agrees with the statement). OWNFUNDSYN 'y' limits the entries to
   the account's fund, and with SHAREDYN 'y' the shared funds of
   BB_BANK_ACCOUNT_FUNDS; 'n' takes every fund. Columns: ENTRY_ID,
   TRANSACTION_DATE, FUND_CODE, ACTIVITY_CODE, ACCOUNT_CODE, SUBACCOUNT_CODE,
   ACCOUNTNBR (the account text), SOURCE_CODE, REFERENCE, DESCRIPTION,
   AMOUNT; by date, account and entry. */
create procedure CR_RPT_BANKREC_GLTRAN_EXEC (CR_BANK_RECONCILIATION_ID INTEGER, UNCLEAREDDIFF NUMERIC(18,4),
  SHAREDYN VARCHAR(1), OWNFUNDSYN VARCHAR(1))
returns (ENTRY_ID BIGINT, TRANSACTION_DATE DATE, FUND_CODE VARCHAR(5), ACTIVITY_CODE VARCHAR(5),
  ACCOUNT_CODE VARCHAR(5), SUBACCOUNT_CODE VARCHAR(3), ACCOUNTNBR VARCHAR(30), SOURCE_CODE VARCHAR(2),
  REFERENCE VARCHAR(9), DESCRIPTION VARCHAR(50), AMOUNT NUMERIC(18,4))
as
declare variable BANK BIGINT;
declare variable BANK_ACCOUNT VARCHAR(25);
declare variable ALL_SUBACCOUNTS VARCHAR(1);
declare variable CASH_FUND VARCHAR(5);
declare variable CASH_ACTIVITY VARCHAR(5);
declare variable CASH_ACCOUNT VARCHAR(5);
declare variable CASH_SUBACCOUNT VARCHAR(3);
declare variable STARTDATE DATE;
declare variable ENDDATE DATE;
declare variable ENTRY_DAY DATE;
declare variable DAY_TOTAL NUMERIC(18,4);
declare variable LINES_TOTAL NUMERIC(18,4);
declare variable WITHDRAWN NUMERIC(18,4);
begin
  if (coalesce(UNCLEAREDDIFF, 0) = 0) then
    exit;
  select r.BANK_ID, r.BANK_ACCOUNT_CODE, lower(coalesce(r.IGNORE_SUB_ACCOUNTS_YN, 'n')), ba.FUND_CODE,
         ba.ACTIVITY_CODE, ba.ACCOUNT_CODE, ba.SUBACCOUNT_CODE
    from CR_BANK_RECONCILIATIONS r
    join BB_BANK_ACCOUNTS ba on ba.BANK_ID = r.BANK_ID and ba.BANK_ACCOUNT_CODE = r.BANK_ACCOUNT_CODE
   where r.CR_BANK_RECONCILIATION_ID = :CR_BANK_RECONCILIATION_ID
    into :BANK, :BANK_ACCOUNT, :ALL_SUBACCOUNTS, :CASH_FUND, :CASH_ACTIVITY, :CASH_ACCOUNT, :CASH_SUBACCOUNT;
  if (BANK is null) then
    exit;
  select d.STARTDATE, d.ENDDATE from CR_RPT_BANKREC_DATES(:CR_BANK_RECONCILIATION_ID) d into :STARTDATE, :ENDDATE;
  if (ENDDATE is null) then
    exit;
  for select e.TRANSACTION_DATE_DN, sum(e.AMOUNT)
        from GL_TRX_ENTRIES e
       where e.ACTIVITY_CODE = :CASH_ACTIVITY
         and e.ACCOUNT_CODE = :CASH_ACCOUNT
         and (:ALL_SUBACCOUNTS = 'y' or e.SUBACCOUNT_CODE = :CASH_SUBACCOUNT)
         and e.TRANSACTION_DATE_DN >= :STARTDATE and e.TRANSACTION_DATE_DN <= :ENDDATE
         and (lower(:OWNFUNDSYN) <> 'y' or e.FUND_CODE = :CASH_FUND
              or (lower(:SHAREDYN) = 'y' and exists (select 1 from BB_BANK_ACCOUNT_FUNDS f
                   where f.BANK_ID = :BANK and f.BANK_ACCOUNT_CODE = :BANK_ACCOUNT and f.FUND_CODE = e.FUND_CODE)))
       group by e.TRANSACTION_DATE_DN
       order by e.TRANSACTION_DATE_DN
      into :ENTRY_DAY, :DAY_TOTAL
  do
  begin
    select coalesce(sum(d.DEPOSIT_AMT), 0) from CR_BANK_REC_DEPOSITS d
     where d.CR_BANK_RECONCILIATION_ID = :CR_BANK_RECONCILIATION_ID and d.DEPOSIT_DATE = :ENTRY_DAY
      into :LINES_TOTAL;
    select coalesce(sum(w.AMOUNT), 0) from CR_BANK_REC_WITHDRAWALS w
     where w.CR_BANK_RECONCILIATION_ID = :CR_BANK_RECONCILIATION_ID and w.WITHDRAWAL_DATE = :ENTRY_DAY
      into :WITHDRAWN;
    if (coalesce(DAY_TOTAL, 0) <> LINES_TOTAL - WITHDRAWN) then
      for select e.ENTRY_ID, e.TRANSACTION_DATE_DN, e.FUND_CODE, e.ACTIVITY_CODE, e.ACCOUNT_CODE,
                 e.SUBACCOUNT_CODE, e.SOURCE_CODE_DN, t.REFERENCE, e.DESCRIPTION, e.AMOUNT
            from GL_TRX_ENTRIES e
            left join GL_TRX_TRANSACTIONS t on t.TRANSACTION_CYCLE_CODE = e.TRANSACTION_CYCLE_CODE
                 and t.TRANSACTION_CYCLE_MDATE = e.TRANSACTION_CYCLE_MDATE
                 and t.TRANSACTION_CYCLE_NBR = e.TRANSACTION_CYCLE_NBR
           where e.ACTIVITY_CODE = :CASH_ACTIVITY
             and e.ACCOUNT_CODE = :CASH_ACCOUNT
             and (:ALL_SUBACCOUNTS = 'y' or e.SUBACCOUNT_CODE = :CASH_SUBACCOUNT)
             and e.TRANSACTION_DATE_DN = :ENTRY_DAY
             and (lower(:OWNFUNDSYN) <> 'y' or e.FUND_CODE = :CASH_FUND
                  or (lower(:SHAREDYN) = 'y' and exists (select 1 from BB_BANK_ACCOUNT_FUNDS f
                       where f.BANK_ID = :BANK and f.BANK_ACCOUNT_CODE = :BANK_ACCOUNT and f.FUND_CODE = e.FUND_CODE)))
             and not exists (select 1 from CR_BANK_REC_DEPOSITS d
                   where d.CR_BANK_RECONCILIATION_ID = :CR_BANK_RECONCILIATION_ID and d.DEPOSIT_DATE = :ENTRY_DAY
                     and d.DEPOSIT_AMT = e.AMOUNT)
             and not exists (select 1 from CR_BANK_REC_WITHDRAWALS w
                   where w.CR_BANK_RECONCILIATION_ID = :CR_BANK_RECONCILIATION_ID and w.WITHDRAWAL_DATE = :ENTRY_DAY
                     and w.AMOUNT = -e.AMOUNT)
           order by e.FUND_CODE, e.ACTIVITY_CODE, e.ACCOUNT_CODE, e.SUBACCOUNT_CODE, e.ENTRY_ID
          into :ENTRY_ID, :TRANSACTION_DATE, :FUND_CODE, :ACTIVITY_CODE, :ACCOUNT_CODE, :SUBACCOUNT_CODE,
               :SOURCE_CODE, :REFERENCE, :DESCRIPTION, :AMOUNT
      do
      begin
        ACCOUNTNBR = trim(FUND_CODE) || '-' || trim(ACTIVITY_CODE) || '-' || trim(ACCOUNT_CODE) || '.' ||
                     trim(SUBACCOUNT_CODE);
        suspend;
      end
  end
end#

/* The out-of-balance ledger query finds a reconciliation's lines of one day
   (and of one amount) and the cash account's entries of one day without
   reading every line of the reconciliation or every entry of the ledger. */
create index IX_CR_BANK_REC_DEPOSITS_DAY on CR_BANK_REC_DEPOSITS (CR_BANK_RECONCILIATION_ID, DEPOSIT_DATE, DEPOSIT_AMT)#

create index IX_CR_BANK_REC_WITHDRAWALS_DAY on CR_BANK_REC_WITHDRAWALS (CR_BANK_RECONCILIATION_ID, WITHDRAWAL_DATE,
  AMOUNT)#

create index IX_GL_TRX_ENTRIES_ACCOUNT_DAY on GL_TRX_ENTRIES (ACCOUNT_CODE, TRANSACTION_DATE_DN)#
