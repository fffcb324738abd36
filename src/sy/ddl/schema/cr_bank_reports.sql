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

/* Transaction codes: one row per code, the transaction code list's columns
   under the name CR_LIST_TRANSACTION_CODES, the name the transaction code
   criteria write their condition for (departments tested directly on
   CR_DEPT_ID; reporting categories, summary codes and calculation types
   through sub-selects on CR_TRANSACTION_CODE_DETAILS). Columns:
   CR_TRANSACTION_CODE_ID (the detail procedure's key), TRANS_CODE,
   TRANS_DESCR, ACTIVE_YN, TRANS_CODE_UPPER (sort), CR_DEPT_ID, DEPT_NAME,
   DEP_NAME_UPPER (sort), CR_CALC_TYPE_ID, CR_CALC_TYPE_DESC (the
   calculation type's name), TOTAL_AMT_PCT. */
create procedure CR_RPT_TRANCODES_EXEC (COUNTONLYYN VARCHAR(1), WHERESQL VARCHAR(16000))
returns (NBROFRECORDS INTEGER, CR_TRANSACTION_CODE_ID INTEGER, TRANS_CODE VARCHAR(25), TRANS_DESCR VARCHAR(50),
  ACTIVE_YN VARCHAR(1), TRANS_CODE_UPPER VARCHAR(25), CR_DEPT_ID INTEGER, DEPT_NAME VARCHAR(30),
  DEP_NAME_UPPER VARCHAR(30), CR_CALC_TYPE_ID INTEGER, CR_CALC_TYPE_DESC VARCHAR(50), TOTAL_AMT_PCT NUMERIC(18,4))
as
declare variable SOURCE VARCHAR(17000);
begin
  SOURCE = ' from (select t.CR_TRANSACTION_CODE_ID, t.TRANS_CODE, t.TRANS_DESCR, t.ACTIVE_YN,' ||
    ' t.TRANS_CODE_UPPER, t.CR_DEPT_ID, p.DEPT_NAME, p.DEP_NAME_UPPER, t.CR_CALC_TYPE_ID, k.CR_CALC_TYPE_DESC,' ||
    ' t.TOTAL_AMT_PCT' ||
    ' from CR_TRANSACTION_CODES t' ||
    ' left join CR_DEPARTMENTS p on p.CR_DEPT_ID = t.CR_DEPT_ID' ||
    ' left join CR_CALC_TYPES k on k.CR_CALC_TYPE_ID = t.CR_CALC_TYPE_ID) CR_LIST_TRANSACTION_CODES';
  if (trim(coalesce(:WHERESQL, '')) <> '') then SOURCE = SOURCE || ' where ' || :WHERESQL;
  if (COUNTONLYYN = 'y') then
  begin
    execute statement 'select count(*)' || SOURCE into :NBROFRECORDS;
    suspend;
  end
  else
    for execute statement 'select CR_TRANSACTION_CODE_ID, TRANS_CODE, TRANS_DESCR, ACTIVE_YN, TRANS_CODE_UPPER,' ||
      ' CR_DEPT_ID, DEPT_NAME, DEP_NAME_UPPER, CR_CALC_TYPE_ID, CR_CALC_TYPE_DESC, TOTAL_AMT_PCT' || SOURCE
      into :CR_TRANSACTION_CODE_ID, :TRANS_CODE, :TRANS_DESCR, :ACTIVE_YN, :TRANS_CODE_UPPER, :CR_DEPT_ID,
        :DEPT_NAME, :DEP_NAME_UPPER, :CR_CALC_TYPE_ID, :CR_CALC_TYPE_DESC, :TOTAL_AMT_PCT
    do
      suspend;
end#

/* The distribution lines of one transaction code, in the order they were
   entered. Columns: CR_TRANSACTION_CODE_DETAIL_ID, DESCR, AMT_PCT (the
   amount or percent of the calculation type), CR_REPORTING_CAT_ID,
   REPORTING_CAT_CODE, CR_SUMMARY_ID, SUMMARY_CODE, DEBIT_ACCOUNT and
   CREDIT_ACCOUNT (the line's own accounts as
   fund-activity-account.subaccount; null when the line leaves them to its
   summary code). */
create procedure CR_RPT_TRANCODE_DTL_EXEC (CR_TRANSACTION_CODE_ID INTEGER)
returns (CR_TRANSACTION_CODE_DETAIL_ID INTEGER, DESCR VARCHAR(50), AMT_PCT NUMERIC(18,4),
  CR_REPORTING_CAT_ID INTEGER, REPORTING_CAT_CODE VARCHAR(25), CR_SUMMARY_ID INTEGER, SUMMARY_CODE VARCHAR(25),
  DEBIT_ACCOUNT VARCHAR(21), CREDIT_ACCOUNT VARCHAR(21))
as
begin
  for select d.CR_TRANSACTION_CODE_DETAIL_ID, d.DESCR, d.AMT_PCT, d.CR_REPORTING_CAT_ID, r.REPORTING_CAT_CODE,
      d.CR_SUMMARY_ID, s.SUMMARY_CODE,
      case when trim(coalesce(d.DEBIT_FUND_CODE, '')) = '' then null
        else trim(d.DEBIT_FUND_CODE) || '-' || trim(coalesce(d.DEBIT_ACTIVITY_CODE, '')) || '-' ||
          trim(coalesce(d.DEBIT_ACCOUNT_CODE, '')) || '.' || trim(coalesce(d.DEBIT_SUBACCOUNT_CODE, '')) end,
      case when trim(coalesce(d.CREDIT_FUND_CODE, '')) = '' then null
        else trim(d.CREDIT_FUND_CODE) || '-' || trim(coalesce(d.CREDIT_ACTIVITY_CODE, '')) || '-' ||
          trim(coalesce(d.CREDIT_ACCOUNT_CODE, '')) || '.' || trim(coalesce(d.CREDIT_SUBACCOUNT_CODE, '')) end
    from CR_TRANSACTION_CODE_DETAILS d
    left join CR_REPORTING_CATS r on r.CR_REPORTING_CAT_ID = d.CR_REPORTING_CAT_ID
    left join CR_SUMMARY_CODES s on s.CR_SUMMARY_ID = d.CR_SUMMARY_ID
    where d.CR_TRANSACTION_CODE_ID = :CR_TRANSACTION_CODE_ID
    order by d.CR_TRANSACTION_CODE_DETAIL_ID
    into :CR_TRANSACTION_CODE_DETAIL_ID, :DESCR, :AMT_PCT, :CR_REPORTING_CAT_ID, :REPORTING_CAT_CODE,
      :CR_SUMMARY_ID, :SUMMARY_CODE, :DEBIT_ACCOUNT, :CREDIT_ACCOUNT
  do
    suspend;
end#

/* Reason codes: one row per code, under the name CR_REASON_CODES. Columns:
   CR_REASON_CODE_ID, REASON_CODE_NAME, REASON_CODE_NAME_UPPER (sort),
   REASON_CODE_TYPE ("bc" or "bd"), REASON_CODE_TYPE_DESCR ("Bank Credit",
   "Bank Debit"), USE_GL_YN, ACTIVITY_CODE, ACCOUNT_CODE, SUBACCOUNT_CODE,
   ACTIVE_YN. */
create procedure CR_RPT_REASONCODE_EXEC (COUNTONLYYN VARCHAR(1), WHERESQL VARCHAR(16000))
returns (NBROFRECORDS INTEGER, CR_REASON_CODE_ID INTEGER, REASON_CODE_NAME VARCHAR(50),
  REASON_CODE_NAME_UPPER VARCHAR(50), REASON_CODE_TYPE VARCHAR(2), REASON_CODE_TYPE_DESCR VARCHAR(20),
  USE_GL_YN VARCHAR(1), ACTIVITY_CODE VARCHAR(5), ACCOUNT_CODE VARCHAR(5), SUBACCOUNT_CODE VARCHAR(3),
  ACTIVE_YN VARCHAR(1))
as
declare variable SOURCE VARCHAR(17000);
begin
  SOURCE = ' from (select CR_REASON_CODE_ID, REASON_CODE_NAME, REASON_CODE_NAME_UPPER, REASON_CODE_TYPE,' ||
    ' case REASON_CODE_TYPE when ''bc'' then ''Bank Credit'' when ''bd'' then ''Bank Debit'' else '''' end' ||
    ' as REASON_CODE_TYPE_DESCR, USE_GL_YN, ACTIVITY_CODE, ACCOUNT_CODE, SUBACCOUNT_CODE, ACTIVE_YN' ||
    ' from CR_REASON_CODES) CR_REASON_CODES';
  if (trim(coalesce(:WHERESQL, '')) <> '') then SOURCE = SOURCE || ' where ' || :WHERESQL;
  if (COUNTONLYYN = 'y') then
  begin
    execute statement 'select count(*)' || SOURCE into :NBROFRECORDS;
    suspend;
  end
  else
    for execute statement 'select CR_REASON_CODE_ID, REASON_CODE_NAME, REASON_CODE_NAME_UPPER, REASON_CODE_TYPE,' ||
      ' REASON_CODE_TYPE_DESCR, USE_GL_YN, ACTIVITY_CODE, ACCOUNT_CODE, SUBACCOUNT_CODE, ACTIVE_YN' || SOURCE
      into :CR_REASON_CODE_ID, :REASON_CODE_NAME, :REASON_CODE_NAME_UPPER, :REASON_CODE_TYPE,
        :REASON_CODE_TYPE_DESCR, :USE_GL_YN, :ACTIVITY_CODE, :ACCOUNT_CODE, :SUBACCOUNT_CODE, :ACTIVE_YN
    do
      suspend;
end#

/* Transmittals: the money one transmittal deposit sends, from the receipts
   listed in its details, as one row (zeros for a deposit without receipts).
   TOTAL_CASH is the cash kept, that is the cash paid less the change handed
   back; TOTAL_CHECKS the checks, TOTAL_CREDIT_CARD the card and electronic
   payments, TOTAL_AMOUNT the three together. They sit beside the amounts the
   receiving department counted (CR_DEPOSIT_REC_TRANSMITTALS). */
create procedure CR_RPT_TRANSMIT_VALUES (CR_DEPOSIT_ID INTEGER)
returns (TOTAL_CASH NUMERIC(18,4), TOTAL_CHECKS NUMERIC(18,4), TOTAL_CREDIT_CARD NUMERIC(18,4),
  TOTAL_AMOUNT NUMERIC(18,4))
as
begin
  select coalesce(sum(coalesce(r.CASH_AMOUNT_PAID, 0) - coalesce(r.CHANGE_DUE, 0)), 0),
      coalesce(sum(coalesce(r.CHECK_AMOUNT_PAID, 0)), 0),
      coalesce(sum(coalesce(r.ELECTRONIC_AMOUNT_PAID, 0)), 0)
    from CR_DEPOSIT_DETAILS dd
    join CR_RECEIPTS r on r.CR_RECEIPT_ID = dd.CR_RECEIPT_ID
    where dd.CR_DEPOSIT_ID = :CR_DEPOSIT_ID
    into :TOTAL_CASH, :TOTAL_CHECKS, :TOTAL_CREDIT_CARD;
  TOTAL_AMOUNT = TOTAL_CASH + TOTAL_CHECKS + TOTAL_CREDIT_CARD;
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
