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
