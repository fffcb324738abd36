/* Report procedures of the transaction summary, the deposit slip and the
   bank deposit report. Each is called twice by its report runner: with
   COUNTONLYYN 'y' it returns one row holding the number of rows in
   NBROFRECORDS, with 'n' the rows themselves.

   WHERESQL is a condition (without "where") that the runner builds from
   column names and the program's SQL literal writers only. It is applied
   with EXECUTE STATEMENT to a fixed select whose receipt columns are those of
   CR_LIST_RECEIPTS (plus the bank columns named below) under the name
   CR_RECEIPTS, so a condition may write "cr_receipts.cr_receipt_id" as well
   as "cr_receipt_id". An empty condition selects every row. The statements
   run with the privileges of the user. A condition longer than its
   parameter is refused by the server; it is never cut. */

/* Transaction summary: one row per receipt distribution of the receipts the
   condition selects. Columns:
     CR_RECEIPT_ID, RECEIPT_NUM      the receipt
     AMOUNT                          the distribution's amount
     TRANS_CODE, TRANS_DESCR         the line's transaction code
     REPORTING_CAT_CODE, _DESCR      the distribution's reporting category
                                     (null without one)
     SUMMARY_CODE, SUMMARY_DESCR     the distribution's summary code
   The runner totals the rows by transaction code, reporting category and
   summary code. */
create procedure CR_RPT_TRANSSMRY_EXEC (COUNTONLYYN VARCHAR(1), WHERESQL VARCHAR(16000))
returns (NBROFRECORDS INTEGER, CR_RECEIPT_ID INTEGER, RECEIPT_NUM INTEGER, AMOUNT NUMERIC(18,4),
  TRANS_CODE VARCHAR(25), TRANS_DESCR VARCHAR(50), REPORTING_CAT_CODE VARCHAR(25),
  REPORTING_CAT_DESCR VARCHAR(50), SUMMARY_CODE VARCHAR(25), SUMMARY_DESCR VARCHAR(50))
as
declare variable RECEIPTS VARCHAR(16200);
declare variable SOURCE VARCHAR(17000);
begin
  RECEIPTS = '(select * from CR_LIST_RECEIPTS CR_RECEIPTS';
  if (trim(coalesce(:WHERESQL, '')) <> '') then
    RECEIPTS = RECEIPTS || ' where ' || :WHERESQL;
  RECEIPTS = RECEIPTS || ') R';
  SOURCE =
    ' from CR_RECEIPT_DETAIL_DISTS X' ||
    ' join CR_RECEIPT_DETAILS D on D.CR_RECEIPT_DETAIL_ID = X.CR_RECEIPT_DETAIL_ID' ||
    ' join ' || RECEIPTS || ' on R.CR_RECEIPT_ID = D.CR_RECEIPT_ID';
  if (COUNTONLYYN = 'y') then
  begin
    execute statement 'select count(*)' || SOURCE into :NBROFRECORDS;
    suspend;
    exit;
  end
  NBROFRECORDS = null;
  for execute statement
    'select R.CR_RECEIPT_ID, R.RECEIPT_NUM, X.AMOUNT, T.TRANS_CODE, T.TRANS_DESCR,' ||
    ' C.REPORTING_CAT_CODE, C.REPORTING_CAT_DESCR, S.SUMMARY_CODE, S.SUMMARY_DESCR' ||
    SOURCE ||
    ' left join CR_TRANSACTION_CODES T on T.CR_TRANSACTION_CODE_ID = D.CR_TRANSACTION_CODE_ID' ||
    ' left join CR_REPORTING_CATS C on C.CR_REPORTING_CAT_ID = X.CR_REPORTING_CAT_ID' ||
    ' left join CR_SUMMARY_CODES S on S.CR_SUMMARY_ID = X.CR_SUMMARY_ID'
    into :CR_RECEIPT_ID, :RECEIPT_NUM, :AMOUNT, :TRANS_CODE, :TRANS_DESCR, :REPORTING_CAT_CODE,
      :REPORTING_CAT_DESCR, :SUMMARY_CODE, :SUMMARY_DESCR
  do
    suspend;
end#

/* The receipts with their bank rows, under the name CR_RECEIPTS: the select
   the deposit slip and bank deposit conditions are applied to (one row per
   bank row of a receipt; a condition on BANK_ACCOUNT_CODE picks an account). */
create view CR_RPT_RECEIPT_BANKS (
  CR_RECEIPT_ID, CR_DEPT_ID, RECEIPT_NUM, TRANSACTION_DATE, PAYMENT_DATE, MODIFIEDBY, MODIFIEDBY_UPPER,
  CUSTOMER_NAME, CUSTOMER_NAME_UPPER, DEPT_NAME, CR_PAYMENT_TYPE_ID, PAYMENT_TYPE_CODE,
  CR_RECEIPT_STATUS_CODE_ID, STATUS_CODE, CHECK_NUMBERS, CASH_AMOUNT_PAID, CHECK_AMOUNT_PAID,
  ELECTRONIC_AMOUNT_PAID, TOTAL_AMOUNT_PAID, AMOUNT_DUE, CHANGE_DUE, BANK_ID, BANK_ACCOUNT_CODE,
  DEPOSIT_AMT, BANK_NAME, BANK_ROUTING_NBR, BANK_ACCOUNT_NBR)
as
select r.CR_RECEIPT_ID, r.CR_DEPT_ID, r.RECEIPT_NUM, r.TRANSACTION_DATE, r.PAYMENT_DATE, r.MODIFIEDBY,
       r.MODIFIEDBY_UPPER, r.CUSTOMER_NAME, r.CUSTOMER_NAME_UPPER, p.DEPT_NAME, r.CR_PAYMENT_TYPE_ID,
       t.PAYMENT_TYPE_CODE, r.CR_RECEIPT_STATUS_CODE_ID, s.STATUS_CODE, r.CHECK_NUMBERS,
       r.CASH_AMOUNT_PAID, r.CHECK_AMOUNT_PAID, r.ELECTRONIC_AMOUNT_PAID, r.TOTAL_AMOUNT_PAID,
       r.AMOUNT_DUE, r.CHANGE_DUE, rb.BANK_ID, rb.BANK_ACCOUNT_CODE, rb.DEPOSIT_AMT, b.NAME,
       b.ROUTING_NBR, ba.BANK_ACCOUNT_NBR
  from CR_RECEIPT_BANKS rb
  join CR_RECEIPTS r on r.CR_RECEIPT_ID = rb.CR_RECEIPT_ID
  left join CR_DEPARTMENTS p on p.CR_DEPT_ID = r.CR_DEPT_ID
  left join CR_PAYMENT_TYPES t on t.CR_PAYMENT_TYPE_ID = r.CR_PAYMENT_TYPE_ID
  left join CR_RECEIPT_STATUS_CODES s on s.CR_RECEIPT_STATUS_CODE_ID = r.CR_RECEIPT_STATUS_CODE_ID
  left join BB_BANKS b on b.BANK_ID = rb.BANK_ID
  left join BB_BANK_ACCOUNTS ba on ba.BANK_ID = rb.BANK_ID and ba.BANK_ACCOUNT_CODE = rb.BANK_ACCOUNT_CODE#

/* Deposit slip: one row per bank row of the receipts the condition selects,
   in receipt number order. Columns: the receipt (CR_RECEIPT_ID, RECEIPT_NUM,
   PAYMENT_DATE, TRANSACTION_DATE, CUSTOMER_NAME, DEPT_NAME,
   PAYMENT_TYPE_CODE, CHECK_NUMBERS), its tenders (CASH_AMOUNT_PAID,
   CHECK_AMOUNT_PAID, ELECTRONIC_AMOUNT_PAID, TOTAL_AMOUNT_PAID), and the
   bank row (BANK_ACCOUNT_CODE, DEPOSIT_AMT). */
create procedure CR_RPT_DEPOSITSLIP_EXEC (COUNTONLYYN VARCHAR(1), WHERESQL VARCHAR(16000))
returns (NBROFRECORDS INTEGER, CR_RECEIPT_ID INTEGER, RECEIPT_NUM INTEGER, PAYMENT_DATE DATE,
  TRANSACTION_DATE DATE, CUSTOMER_NAME VARCHAR(30), DEPT_NAME VARCHAR(30), PAYMENT_TYPE_CODE VARCHAR(25),
  CHECK_NUMBERS VARCHAR(4000), CASH_AMOUNT_PAID NUMERIC(18,4), CHECK_AMOUNT_PAID NUMERIC(18,4),
  ELECTRONIC_AMOUNT_PAID NUMERIC(18,4), TOTAL_AMOUNT_PAID NUMERIC(18,4), BANK_ACCOUNT_CODE VARCHAR(25),
  DEPOSIT_AMT NUMERIC(18,4))
as
declare variable SOURCE VARCHAR(16200);
begin
  SOURCE = ' from CR_RPT_RECEIPT_BANKS CR_RECEIPTS';
  if (trim(coalesce(:WHERESQL, '')) <> '') then
    SOURCE = SOURCE || ' where ' || :WHERESQL;
  if (COUNTONLYYN = 'y') then
  begin
    execute statement 'select count(*)' || SOURCE into :NBROFRECORDS;
    suspend;
    exit;
  end
  NBROFRECORDS = null;
  for execute statement
    'select CR_RECEIPTS.CR_RECEIPT_ID, CR_RECEIPTS.RECEIPT_NUM, CR_RECEIPTS.PAYMENT_DATE,' ||
    ' CR_RECEIPTS.TRANSACTION_DATE, CR_RECEIPTS.CUSTOMER_NAME, CR_RECEIPTS.DEPT_NAME,' ||
    ' CR_RECEIPTS.PAYMENT_TYPE_CODE, cast(substring(CR_RECEIPTS.CHECK_NUMBERS from 1 for 4000) as varchar(4000)),' ||
    ' coalesce(CR_RECEIPTS.CASH_AMOUNT_PAID, 0), coalesce(CR_RECEIPTS.CHECK_AMOUNT_PAID, 0),' ||
    ' coalesce(CR_RECEIPTS.ELECTRONIC_AMOUNT_PAID, 0), coalesce(CR_RECEIPTS.TOTAL_AMOUNT_PAID, 0),' ||
    ' CR_RECEIPTS.BANK_ACCOUNT_CODE, coalesce(CR_RECEIPTS.DEPOSIT_AMT, 0)' ||
    SOURCE || ' order by CR_RECEIPTS.RECEIPT_NUM, CR_RECEIPTS.CR_RECEIPT_ID'
    into :CR_RECEIPT_ID, :RECEIPT_NUM, :PAYMENT_DATE, :TRANSACTION_DATE, :CUSTOMER_NAME, :DEPT_NAME,
      :PAYMENT_TYPE_CODE, :CHECK_NUMBERS, :CASH_AMOUNT_PAID, :CHECK_AMOUNT_PAID, :ELECTRONIC_AMOUNT_PAID,
      :TOTAL_AMOUNT_PAID, :BANK_ACCOUNT_CODE, :DEPOSIT_AMT
  do
    suspend;
end#

/* Bank deposit report: one row per bank account of the bank rows the
   condition selects, in account code order. Columns: BANK_ACCOUNT_CODE (the
   runner's detail query reads the receipts of the account by it), BANK_ID,
   BANK_NAME, BANK_ACCOUNT_NBR, RECEIPT_COUNT (receipts with a row on the
   account) and DEPOSIT_AMT (the sum of those rows). */
create procedure CR_RPT_BANKDEPOSIT_EXEC (COUNTONLYYN VARCHAR(1), WHERESQL VARCHAR(16000))
returns (NBROFRECORDS INTEGER, BANK_ACCOUNT_CODE VARCHAR(25), BANK_ID BIGINT, BANK_NAME VARCHAR(30),
  BANK_ACCOUNT_NBR VARCHAR(25), RECEIPT_COUNT INTEGER, DEPOSIT_AMT NUMERIC(18,4))
as
declare variable SOURCE VARCHAR(16200);
begin
  SOURCE = ' from CR_RPT_RECEIPT_BANKS CR_RECEIPTS';
  if (trim(coalesce(:WHERESQL, '')) <> '') then
    SOURCE = SOURCE || ' where ' || :WHERESQL;
  if (COUNTONLYYN = 'y') then
  begin
    execute statement 'select count(distinct CR_RECEIPTS.BANK_ACCOUNT_CODE)' || SOURCE into :NBROFRECORDS;
    suspend;
    exit;
  end
  NBROFRECORDS = null;
  for execute statement
    'select CR_RECEIPTS.BANK_ACCOUNT_CODE, max(CR_RECEIPTS.BANK_ID), max(CR_RECEIPTS.BANK_NAME),' ||
    ' max(CR_RECEIPTS.BANK_ACCOUNT_NBR), count(distinct CR_RECEIPTS.CR_RECEIPT_ID),' ||
    ' coalesce(sum(CR_RECEIPTS.DEPOSIT_AMT), 0)' ||
    SOURCE || ' group by CR_RECEIPTS.BANK_ACCOUNT_CODE order by CR_RECEIPTS.BANK_ACCOUNT_CODE'
    into :BANK_ACCOUNT_CODE, :BANK_ID, :BANK_NAME, :BANK_ACCOUNT_NBR, :RECEIPT_COUNT, :DEPOSIT_AMT
  do
    suspend;
end#
