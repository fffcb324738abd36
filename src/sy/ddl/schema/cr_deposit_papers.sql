/* Brings databases made by the earlier scripts up to date; a new database runs these
   statements too, after the scripts above have made the same objects.

   The receipts with their bank rows, as before, and the key of each bank row: the deposit
   slip shares a receipt's cash among its bank rows in the order of that key. */
alter view CR_RPT_RECEIPT_BANKS (
  CR_RECEIPT_ID, CR_DEPT_ID, RECEIPT_NUM, TRANSACTION_DATE, PAYMENT_DATE, MODIFIEDBY, MODIFIEDBY_UPPER,
  CUSTOMER_NAME, CUSTOMER_NAME_UPPER, DEPT_NAME, CR_PAYMENT_TYPE_ID, PAYMENT_TYPE_CODE,
  CR_RECEIPT_STATUS_CODE_ID, STATUS_CODE, CHECK_NUMBERS, CASH_AMOUNT_PAID, CHECK_AMOUNT_PAID,
  ELECTRONIC_AMOUNT_PAID, TOTAL_AMOUNT_PAID, AMOUNT_DUE, CHANGE_DUE, BANK_ID, BANK_ACCOUNT_CODE,
  DEPOSIT_AMT, BANK_NAME, BANK_ROUTING_NBR, BANK_ACCOUNT_NBR, CR_RECEIPTS_BANKS_ID)
as
select r.CR_RECEIPT_ID, r.CR_DEPT_ID, r.RECEIPT_NUM, r.TRANSACTION_DATE, r.PAYMENT_DATE, r.MODIFIEDBY,
       r.MODIFIEDBY_UPPER, r.CUSTOMER_NAME, r.CUSTOMER_NAME_UPPER, p.DEPT_NAME, r.CR_PAYMENT_TYPE_ID,
       t.PAYMENT_TYPE_CODE, r.CR_RECEIPT_STATUS_CODE_ID, s.STATUS_CODE, r.CHECK_NUMBERS,
       r.CASH_AMOUNT_PAID, r.CHECK_AMOUNT_PAID, r.ELECTRONIC_AMOUNT_PAID, r.TOTAL_AMOUNT_PAID,
       r.AMOUNT_DUE, r.CHANGE_DUE, rb.BANK_ID, rb.BANK_ACCOUNT_CODE, rb.DEPOSIT_AMT, b.NAME,
       b.ROUTING_NBR, ba.BANK_ACCOUNT_NBR, rb.CR_RECEIPTS_BANKS_ID
  from CR_RECEIPT_BANKS rb
  join CR_RECEIPTS r on r.CR_RECEIPT_ID = rb.CR_RECEIPT_ID
  left join CR_DEPARTMENTS p on p.CR_DEPT_ID = r.CR_DEPT_ID
  left join CR_PAYMENT_TYPES t on t.CR_PAYMENT_TYPE_ID = r.CR_PAYMENT_TYPE_ID
  left join CR_RECEIPT_STATUS_CODES s on s.CR_RECEIPT_STATUS_CODE_ID = r.CR_RECEIPT_STATUS_CODE_ID
  left join BB_BANKS b on b.BANK_ID = rb.BANK_ID
  left join BB_BANK_ACCOUNTS ba on ba.BANK_ID = rb.BANK_ID and ba.BANK_ACCOUNT_CODE = rb.BANK_ACCOUNT_CODE#

/* Deposit slip: one row per bank row of the receipts the condition selects, in receipt
   number order. A slip printed for a deposit (the condition names its deposit keys as
   "cr_deposit_details.cr_deposit_id in (...)") shows only the bank rows that went into
   those deposits: a receipt split over two bank accounts is on each account's slip once,
   with that account's share, never twice and never with the other account's share.

   Cash and checks of a row, so that on every slip Cash + Checks = Deposit Total:
   - the receipt's cash is the cash the drawer kept (cash paid less change; negative when
     change came out of the drawer for a check);
   - a receipt split over several bank rows shares that cash among them in proportion to
     their amounts, in the order of the rows' keys; each share is rounded to the cent so
     that the shares up to a row add up to that row's running part of the cash, and the
     shares of all the rows add up to the receipt's cash exactly (cash 30.00 of a receipt
     split 60/40 gives 18.00 and 12.00);
   - the row's checks are the rest of its amount (what was not paid in cash).
   A receipt on one bank row keeps its whole cash on that row.

   Columns: the receipt (CR_RECEIPT_ID, RECEIPT_NUM, UIRECEIPTNBR: the department prefix and
   seven digits, PAYMENT_DATE, TRANSACTION_DATE, CUSTOMER_NAME, DEPT_NAME, PAYMENT_TYPE_CODE,
   CHECK_NUMBERS), the row's cash and checks (CASH_AMOUNT_PAID, CHECK_AMOUNT_PAID), the
   receipt's ELECTRONIC_AMOUNT_PAID and TOTAL_AMOUNT_PAID, and the bank row
   (BANK_ACCOUNT_CODE, DEPOSIT_AMT). */
create or alter procedure CR_RPT_DEPOSITSLIP_EXEC (COUNTONLYYN VARCHAR(1), WHERESQL VARCHAR(16000))
returns (NBROFRECORDS INTEGER, CR_RECEIPT_ID INTEGER, RECEIPT_NUM INTEGER, UIRECEIPTNBR VARCHAR(20),
  PAYMENT_DATE DATE, TRANSACTION_DATE DATE, CUSTOMER_NAME VARCHAR(30), DEPT_NAME VARCHAR(30),
  PAYMENT_TYPE_CODE VARCHAR(25), CHECK_NUMBERS VARCHAR(4000), CASH_AMOUNT_PAID NUMERIC(18,4),
  CHECK_AMOUNT_PAID NUMERIC(18,4), ELECTRONIC_AMOUNT_PAID NUMERIC(18,4), TOTAL_AMOUNT_PAID NUMERIC(18,4),
  BANK_ACCOUNT_CODE VARCHAR(25), DEPOSIT_AMT NUMERIC(18,4))
as
declare variable SOURCE VARCHAR(16500);
declare variable DEPOSIT_TEST VARCHAR(40);
declare variable LIST_START INTEGER;
declare variable LIST_END INTEGER;
declare variable DEPOSIT_KEYS VARCHAR(16000);
declare variable KEPT_CASH NUMERIC(18,4);
declare variable RECEIPT_AMOUNT NUMERIC(18,4);
declare variable AMOUNT_SO_FAR NUMERIC(18,4);
declare variable RECEIPT_ROWS INTEGER;
declare variable ROW_PLACE INTEGER;
declare variable PART_BEFORE DOUBLE PRECISION;
declare variable PART_UP_TO DOUBLE PRECISION;
begin
  SOURCE = ' from CR_RPT_RECEIPT_BANKS CR_RECEIPTS';
  if (trim(coalesce(:WHERESQL, '')) <> '') then
  begin
    SOURCE = SOURCE || ' where (' || :WHERESQL || ')';
    /* The deposit test of a slip printed for a deposit: its key list is read back and
       only the bank rows of those deposits' bank accounts are kept. A list of anything
       but keys adds nothing. */
    DEPOSIT_TEST = 'cr_deposit_details.cr_deposit_id in (';
    LIST_START = position(DEPOSIT_TEST, lower(:WHERESQL));
    if (LIST_START > 0) then
    begin
      LIST_START = LIST_START + char_length(DEPOSIT_TEST);
      LIST_END = position(')', :WHERESQL, LIST_START);
      if (LIST_END > LIST_START) then
      begin
        DEPOSIT_KEYS = substring(:WHERESQL from LIST_START for LIST_END - LIST_START);
        DEPOSIT_KEYS = replace(replace(replace(DEPOSIT_KEYS, ascii_char(9), ' '), ascii_char(10), ' '),
          ascii_char(13), ' ');
        if (DEPOSIT_KEYS similar to '[-0-9, ]+') then
          SOURCE = SOURCE ||
            ' and exists (select 1 from CR_DEPOSIT_DETAILS DD' ||
            ' join CR_DEPOSITS DP on DP.CR_DEPOSIT_ID = DD.CR_DEPOSIT_ID' ||
            ' where DD.CR_DEPOSIT_ID in (' || DEPOSIT_KEYS || ')' ||
            ' and DD.CR_RECEIPT_ID = CR_RECEIPTS.CR_RECEIPT_ID' ||
            ' and DP.BANK_ID = CR_RECEIPTS.BANK_ID' ||
            ' and DP.BANK_ACCOUNT_CODE = CR_RECEIPTS.BANK_ACCOUNT_CODE)';
      end
    end
  end
  if (COUNTONLYYN = 'y') then
  begin
    execute statement 'select count(*)' || SOURCE into :NBROFRECORDS;
    suspend;
    exit;
  end
  NBROFRECORDS = null;
  /* The prefix and the receipt's other bank rows are read by subqueries so that the
     condition's unqualified column names stay those of the receipt rows alone. */
  for execute statement
    'select CR_RECEIPTS.CR_RECEIPT_ID, CR_RECEIPTS.RECEIPT_NUM,' ||
    ' case when CR_RECEIPTS.RECEIPT_NUM > 0 then' ||
    ' coalesce((select P.DEPT_PREFIX from CR_DEPARTMENTS P where P.CR_DEPT_ID = CR_RECEIPTS.CR_DEPT_ID), '''')' ||
    ' || right(''0000000'' || CR_RECEIPTS.RECEIPT_NUM, 7) else '''' end,' ||
    ' CR_RECEIPTS.PAYMENT_DATE, CR_RECEIPTS.TRANSACTION_DATE, CR_RECEIPTS.CUSTOMER_NAME, CR_RECEIPTS.DEPT_NAME,' ||
    ' CR_RECEIPTS.PAYMENT_TYPE_CODE, cast(substring(CR_RECEIPTS.CHECK_NUMBERS from 1 for 4000) as varchar(4000)),' ||
    ' coalesce(CR_RECEIPTS.CASH_AMOUNT_PAID, 0) - coalesce(CR_RECEIPTS.CHANGE_DUE, 0),' ||
    ' coalesce(CR_RECEIPTS.ELECTRONIC_AMOUNT_PAID, 0), coalesce(CR_RECEIPTS.TOTAL_AMOUNT_PAID, 0),' ||
    ' CR_RECEIPTS.BANK_ACCOUNT_CODE, coalesce(CR_RECEIPTS.DEPOSIT_AMT, 0),' ||
    ' (select coalesce(sum(X.DEPOSIT_AMT), 0) from CR_RECEIPT_BANKS X' ||
    ' where X.CR_RECEIPT_ID = CR_RECEIPTS.CR_RECEIPT_ID),' ||
    ' (select count(*) from CR_RECEIPT_BANKS X where X.CR_RECEIPT_ID = CR_RECEIPTS.CR_RECEIPT_ID),' ||
    ' (select coalesce(sum(X.DEPOSIT_AMT), 0) from CR_RECEIPT_BANKS X' ||
    ' where X.CR_RECEIPT_ID = CR_RECEIPTS.CR_RECEIPT_ID' ||
    ' and X.CR_RECEIPTS_BANKS_ID <= CR_RECEIPTS.CR_RECEIPTS_BANKS_ID),' ||
    ' (select count(*) from CR_RECEIPT_BANKS X where X.CR_RECEIPT_ID = CR_RECEIPTS.CR_RECEIPT_ID' ||
    ' and X.CR_RECEIPTS_BANKS_ID <= CR_RECEIPTS.CR_RECEIPTS_BANKS_ID)' ||
    SOURCE || ' order by CR_RECEIPTS.RECEIPT_NUM, CR_RECEIPTS.CR_RECEIPT_ID, CR_RECEIPTS.CR_RECEIPTS_BANKS_ID'
    into :CR_RECEIPT_ID, :RECEIPT_NUM, :UIRECEIPTNBR, :PAYMENT_DATE, :TRANSACTION_DATE, :CUSTOMER_NAME,
      :DEPT_NAME, :PAYMENT_TYPE_CODE, :CHECK_NUMBERS, :KEPT_CASH, :ELECTRONIC_AMOUNT_PAID,
      :TOTAL_AMOUNT_PAID, :BANK_ACCOUNT_CODE, :DEPOSIT_AMT, :RECEIPT_AMOUNT, :RECEIPT_ROWS, :AMOUNT_SO_FAR,
      :ROW_PLACE
  do
  begin
    /* The running part of the receipt before this row and up to it: by amount, or by
       count where the rows add up to nothing. */
    if (RECEIPT_AMOUNT <> 0) then
    begin
      PART_BEFORE = (AMOUNT_SO_FAR - DEPOSIT_AMT) / cast(RECEIPT_AMOUNT as double precision);
      PART_UP_TO = AMOUNT_SO_FAR / cast(RECEIPT_AMOUNT as double precision);
    end
    else
    begin
      PART_BEFORE = (ROW_PLACE - 1) / cast(RECEIPT_ROWS as double precision);
      PART_UP_TO = ROW_PLACE / cast(RECEIPT_ROWS as double precision);
    end
    /* The last row takes the receipt's cash exactly. */
    if (ROW_PLACE >= RECEIPT_ROWS) then
      CASH_AMOUNT_PAID = KEPT_CASH;
    else
      CASH_AMOUNT_PAID = cast(round(KEPT_CASH * PART_UP_TO, 2) as numeric(18,2));
    CASH_AMOUNT_PAID = CASH_AMOUNT_PAID - cast(round(KEPT_CASH * PART_BEFORE, 2) as numeric(18,2));
    CHECK_AMOUNT_PAID = DEPOSIT_AMT - CASH_AMOUNT_PAID;
    suspend;
  end
end#
