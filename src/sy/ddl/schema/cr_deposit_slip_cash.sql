/* The deposit slip counts the cash a receipt kept, not the cash handed over:
   a 17.50 receipt paid with 20.00 cash and 2.50 change puts 17.50 in the
   bank, so the slip's cash and checks add up to its deposit total. The
   slip also prints the receipt number as the clerk sees it.

   Deposit slip: one row per bank row of the receipts the condition selects
   (see CR_RPT_RECEIPT_BANKS), in receipt number order. Columns: the receipt
   (CR_RECEIPT_ID, RECEIPT_NUM, UIRECEIPTNBR: the department prefix and seven
   digits, PAYMENT_DATE, TRANSACTION_DATE, CUSTOMER_NAME, DEPT_NAME,
   PAYMENT_TYPE_CODE, CHECK_NUMBERS), its tenders (CASH_AMOUNT_PAID: the cash
   paid less the change given back, negative when change came out of the
   drawer for a check; CHECK_AMOUNT_PAID, ELECTRONIC_AMOUNT_PAID,
   TOTAL_AMOUNT_PAID), and the bank row (BANK_ACCOUNT_CODE, DEPOSIT_AMT). */
alter procedure CR_RPT_DEPOSITSLIP_EXEC (COUNTONLYYN VARCHAR(1), WHERESQL VARCHAR(16000))
returns (NBROFRECORDS INTEGER, CR_RECEIPT_ID INTEGER, RECEIPT_NUM INTEGER, UIRECEIPTNBR VARCHAR(20),
  PAYMENT_DATE DATE, TRANSACTION_DATE DATE, CUSTOMER_NAME VARCHAR(30), DEPT_NAME VARCHAR(30),
  PAYMENT_TYPE_CODE VARCHAR(25), CHECK_NUMBERS VARCHAR(4000), CASH_AMOUNT_PAID NUMERIC(18,4),
  CHECK_AMOUNT_PAID NUMERIC(18,4), ELECTRONIC_AMOUNT_PAID NUMERIC(18,4), TOTAL_AMOUNT_PAID NUMERIC(18,4),
  BANK_ACCOUNT_CODE VARCHAR(25), DEPOSIT_AMT NUMERIC(18,4))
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
  /* The prefix is read by a subquery so that the condition's unqualified
     column names stay those of the receipt rows alone. */
  for execute statement
    'select CR_RECEIPTS.CR_RECEIPT_ID, CR_RECEIPTS.RECEIPT_NUM,' ||
    ' case when CR_RECEIPTS.RECEIPT_NUM > 0 then' ||
    ' coalesce((select P.DEPT_PREFIX from CR_DEPARTMENTS P where P.CR_DEPT_ID = CR_RECEIPTS.CR_DEPT_ID), '''')' ||
    ' || right(''0000000'' || CR_RECEIPTS.RECEIPT_NUM, 7) else '''' end,' ||
    ' CR_RECEIPTS.PAYMENT_DATE, CR_RECEIPTS.TRANSACTION_DATE, CR_RECEIPTS.CUSTOMER_NAME, CR_RECEIPTS.DEPT_NAME,' ||
    ' CR_RECEIPTS.PAYMENT_TYPE_CODE, cast(substring(CR_RECEIPTS.CHECK_NUMBERS from 1 for 4000) as varchar(4000)),' ||
    ' coalesce(CR_RECEIPTS.CASH_AMOUNT_PAID, 0) - coalesce(CR_RECEIPTS.CHANGE_DUE, 0),' ||
    ' coalesce(CR_RECEIPTS.CHECK_AMOUNT_PAID, 0),' ||
    ' coalesce(CR_RECEIPTS.ELECTRONIC_AMOUNT_PAID, 0), coalesce(CR_RECEIPTS.TOTAL_AMOUNT_PAID, 0),' ||
    ' CR_RECEIPTS.BANK_ACCOUNT_CODE, coalesce(CR_RECEIPTS.DEPOSIT_AMT, 0)' ||
    SOURCE || ' order by CR_RECEIPTS.RECEIPT_NUM, CR_RECEIPTS.CR_RECEIPT_ID'
    into :CR_RECEIPT_ID, :RECEIPT_NUM, :UIRECEIPTNBR, :PAYMENT_DATE, :TRANSACTION_DATE, :CUSTOMER_NAME,
      :DEPT_NAME, :PAYMENT_TYPE_CODE, :CHECK_NUMBERS, :CASH_AMOUNT_PAID, :CHECK_AMOUNT_PAID,
      :ELECTRONIC_AMOUNT_PAID, :TOTAL_AMOUNT_PAID, :BANK_ACCOUNT_CODE, :DEPOSIT_AMT
  do
    suspend;
end#
