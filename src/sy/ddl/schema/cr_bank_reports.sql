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
