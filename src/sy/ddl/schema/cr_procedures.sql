/* Stored procedures of the cash-receipts module, called through the suite
   storage in its own transaction (the callers commit), and the indexes they
   search by. */

/* Receipt count and transaction total of the receipts a filter selects.
   SQL_FILTER is the tail of a select over the receipts list: a from clause,
   optionally followed by " WHERE " and conditions. The program builds it only
   from column names and literals written by its SQL literal writers. */
create procedure CR_RECEIPT_TOTALS (SQL_FILTER VARCHAR(16000))
returns (RECEIPT_COUNT BIGINT, TOTAL_TRANS NUMERIC(18,4))
as
begin
  execute statement 'select count(*), sum(AMOUNT_DUE) ' || :SQL_FILTER
    into :RECEIPT_COUNT, :TOTAL_TRANS;
  RECEIPT_COUNT = coalesce(RECEIPT_COUNT, 0);
  TOTAL_TRANS = coalesce(TOTAL_TRANS, 0);
  suspend;
end#

/* The bank amounts of the receipts a filter selects (the same tail as above),
   one row per bank account, in the order of the account codes. */
create procedure CR_RECEIPT_TOTAL_BY_BANK (SQL_FILTER VARCHAR(16000))
returns (BANK_ACCOUNT_CODE VARCHAR(25), BANK_ACCOUNT_NUMBER VARCHAR(25), DEPOSIT_AMT NUMERIC(18,4))
as
begin
  for execute statement
    'select rb.BANK_ACCOUNT_CODE, max(ba.BANK_ACCOUNT_NBR), sum(rb.DEPOSIT_AMT)' ||
    '  from CR_RECEIPT_BANKS rb' ||
    '  left join BB_BANK_ACCOUNTS ba' ||
    '    on ba.BANK_ID = rb.BANK_ID and ba.BANK_ACCOUNT_CODE = rb.BANK_ACCOUNT_CODE' ||
    ' where rb.CR_RECEIPT_ID in (select CR_RECEIPT_ID ' || :SQL_FILTER || ')' ||
    ' group by rb.BANK_ACCOUNT_CODE' ||
    ' order by rb.BANK_ACCOUNT_CODE'
    into :BANK_ACCOUNT_CODE, :BANK_ACCOUNT_NUMBER, :DEPOSIT_AMT
  do
    suspend;
end#

/* Whether receipts were written for a customer name and address (the
   upper-case columns the receipts keep): "y" with their count, else "n" and 0. */
create procedure CR_CUSTOMER_ANY_RECEIPTS (
  CUSTOMER_NAME_UPPER VARCHAR(30), ADDRESS1_UPPER VARCHAR(30), ADDRESS2_UPPER VARCHAR(30),
  CITY_UPPER VARCHAR(25), STATE_UPPER VARCHAR(10), ZIPCODE_UPPER VARCHAR(11))
returns (ANYRECEIPTS VARCHAR(1), RECEIPTCOUNT INTEGER)
as
begin
  select count(*)
    from CR_RECEIPTS r
   where r.CUSTOMER_NAME_UPPER = :CUSTOMER_NAME_UPPER
     and coalesce(r.ADDRESS1_UPPER, '') = coalesce(:ADDRESS1_UPPER, '')
     and coalesce(r.ADDRESS2_UPPER, '') = coalesce(:ADDRESS2_UPPER, '')
     and coalesce(r.CITY_UPPER, '') = coalesce(:CITY_UPPER, '')
     and coalesce(r.STATE_UPPER, '') = coalesce(:STATE_UPPER, '')
     and coalesce(r.ZIPCODE_UPPER, '') = coalesce(:ZIPCODE_UPPER, '')
    into :RECEIPTCOUNT;
  if (RECEIPTCOUNT > 0) then
    ANYRECEIPTS = 'y';
  else
    ANYRECEIPTS = 'n';
  suspend;
end#

create index IX_CR_RECEIPTS_CUSTOMER ON CR_RECEIPTS (CUSTOMER_NAME_UPPER)#

/* Ledger balances, as of a statement date, of the cash accounts behind a bank
   account: the account's own fund, or with shared checking ("y") every fund
   the account serves. Each row is one ledger account (the cash account, or
   with IGNORESUBACCOUNTSYN "y" every sub-account of it) with the sum of its
   posted entries dated on or before the statement date; ACCOUNTNBR is the
   account text fund-activity-account.subaccount. */
create procedure CR_BANKREC_GLACCOUNT_BAL (
  SHAREDCHECKINGYN VARCHAR(1), BANKACCOUNTCODE VARCHAR(25), STATEMENTDATE TIMESTAMP,
  IGNORESUBACCOUNTSYN VARCHAR(1))
returns (FUND_CODE VARCHAR(5), ACTIVITY_CODE VARCHAR(5), ACCOUNT_CODE VARCHAR(5),
  SUBACCOUNT_CODE VARCHAR(3), ACCOUNTNBR VARCHAR(30), AMOUNT NUMERIC(18,4))
as
declare variable CASH_FUND VARCHAR(5);
declare variable CASH_ACTIVITY VARCHAR(5);
declare variable CASH_ACCOUNT VARCHAR(5);
declare variable CASH_SUBACCOUNT VARCHAR(3);
declare variable BANK BIGINT;
declare variable FUND VARCHAR(5);
begin
  select first 1 ba.BANK_ID, ba.FUND_CODE, ba.ACTIVITY_CODE, ba.ACCOUNT_CODE, ba.SUBACCOUNT_CODE
    from BB_BANK_ACCOUNTS ba
   where ba.BANK_ACCOUNT_CODE = :BANKACCOUNTCODE
   order by ba.BANK_ID
    into :BANK, :CASH_FUND, :CASH_ACTIVITY, :CASH_ACCOUNT, :CASH_SUBACCOUNT;
  if (BANK is null) then
    exit;
  for select f.FUND_CODE
        from (select :CASH_FUND as FUND_CODE from RDB$DATABASE
               union
              select baf.FUND_CODE from BB_BANK_ACCOUNT_FUNDS baf
               where lower(:SHAREDCHECKINGYN) = 'y'
                 and baf.BANK_ID = :BANK and baf.BANK_ACCOUNT_CODE = :BANKACCOUNTCODE) f
       where f.FUND_CODE is not null
       order by f.FUND_CODE
      into :FUND
  do
    for select e.FUND_CODE, e.ACTIVITY_CODE, e.ACCOUNT_CODE, e.SUBACCOUNT_CODE, sum(e.AMOUNT)
          from GL_TRX_ENTRIES e
         where e.FUND_CODE = :FUND
           and e.ACTIVITY_CODE = :CASH_ACTIVITY
           and e.ACCOUNT_CODE = :CASH_ACCOUNT
           and (lower(:IGNORESUBACCOUNTSYN) = 'y' or e.SUBACCOUNT_CODE = :CASH_SUBACCOUNT)
           and e.TRANSACTION_DATE_DN <= cast(:STATEMENTDATE as date)
         group by e.FUND_CODE, e.ACTIVITY_CODE, e.ACCOUNT_CODE, e.SUBACCOUNT_CODE
         order by e.FUND_CODE, e.ACTIVITY_CODE, e.ACCOUNT_CODE, e.SUBACCOUNT_CODE
          into :FUND_CODE, :ACTIVITY_CODE, :ACCOUNT_CODE, :SUBACCOUNT_CODE, :AMOUNT
    do
    begin
      ACCOUNTNBR = trim(FUND_CODE) || '-' || trim(ACTIVITY_CODE) || '-' || trim(ACCOUNT_CODE) || '.' ||
                   trim(SUBACCOUNT_CODE);
      AMOUNT = coalesce(AMOUNT, 0);
      suspend;
    end
end#

create index IX_GL_TRX_ENTRIES_ACCOUNT ON GL_TRX_ENTRIES (FUND_CODE, ACTIVITY_CODE, ACCOUNT_CODE)#

/* Finishes a bank reconciliation: marks it reconciled ("r"), the deposits it
   cleared as reconciled, the bank-book entries it cleared as "Cleared", and
   records on the bank account the statement date, the ending balance (the
   next reconciliation's starting balance) and that a reconciliation is done. */
create procedure CR_BANK_REC_FINISH (CR_BANK_RECONCILIATION_ID INTEGER)
as
declare variable BANK BIGINT;
declare variable ACCOUNT_CODE VARCHAR(25);
declare variable STATEMENT_DATE TIMESTAMP;
declare variable ENDING_BALANCE NUMERIC(18,4);
begin
  if (not exists(select 1 from CR_BANK_RECONCILIATIONS r
                  where r.CR_BANK_RECONCILIATION_ID = :CR_BANK_RECONCILIATION_ID)) then
    exit;
  select r.BANK_ID, r.BANK_ACCOUNT_CODE, r.STATEMENT_DATE, r.ENDING_BALANCE
    from CR_BANK_RECONCILIATIONS r
   where r.CR_BANK_RECONCILIATION_ID = :CR_BANK_RECONCILIATION_ID
    into :BANK, :ACCOUNT_CODE, :STATEMENT_DATE, :ENDING_BALANCE;

  update CR_DEPOSITS d set d.RECONCILED_YN = 'y'
   where d.CR_DEPOSIT_ID in (select bd.CR_DEPOSIT_ID from CR_BANK_REC_DEPOSITS bd
                              where bd.CR_BANK_RECONCILIATION_ID = :CR_BANK_RECONCILIATION_ID
                                and lower(bd.SELECTED_YN) = 'y')
      or d.CR_DEPOSIT_ID in (select w.CR_DEPOSIT_ID from CR_BANK_REC_WITHDRAWALS w
                              where w.CR_BANK_RECONCILIATION_ID = :CR_BANK_RECONCILIATION_ID
                                and lower(w.SELECTED_YN) = 'y'
                                and w.CR_DEPOSIT_ID is not null);

  update BB_BANK_ACCOUNT_ENTRIES e set e.ENTRY_STATUS = 'Cleared'
   where e.BANK_ACCOUNT_ENTRY_ID in (select w.BANK_ACCOUNT_ENTRY_ID from CR_BANK_REC_WITHDRAWALS w
                                      where w.CR_BANK_RECONCILIATION_ID = :CR_BANK_RECONCILIATION_ID
                                        and lower(w.SELECTED_YN) = 'y'
                                        and w.BANK_ACCOUNT_ENTRY_ID is not null)
     and e.ENTRY_STATUS = 'Open';

  update BB_BANK_ACCOUNTS ba
     set ba.LAST_RECONCILE_DATE = :STATEMENT_DATE,
         ba.LAST_RECONCILE_BALANCE = :ENDING_BALANCE,
         ba.RECONCILE_DONE_YN = 'y'
   where ba.BANK_ID = :BANK and ba.BANK_ACCOUNT_CODE = :ACCOUNT_CODE;

  update CR_BANK_RECONCILIATIONS r set r.BANK_REC_STATUS = 'r'
   where r.CR_BANK_RECONCILIATION_ID = :CR_BANK_RECONCILIATION_ID;
end#

/* Removes from a bank reconciliation the check lines whose bank-book entries
   were voided since the lines were made (CR_BANK_REC_VOIDED_CHECKS). */
create procedure CR_DEL_VOID_CHKS_FRM_BNK_REC (CR_BANK_RECONCILIATION_ID INTEGER)
as
begin
  delete from CR_BANK_REC_WITHDRAWALS w
   where w.CR_BANK_REC_WITHDRAWAL_ID in (select v.CR_BANK_REC_WITHDRAWAL_ID from CR_BANK_REC_VOIDED_CHECKS v
                                          where v.CR_BANK_RECONCILIATION_ID = :CR_BANK_RECONCILIATION_ID);
end#

/* Deletes one bank row of a receipt (its distributions are being rebuilt). */
create procedure CR_DELETE_RECEIPT_BANK (CR_RECEIPTS_BANKS_ID INTEGER)
as
begin
  delete from CR_RECEIPT_BANKS rb where rb.CR_RECEIPTS_BANKS_ID = :CR_RECEIPTS_BANKS_ID;
end#

/* Gives the detail lines of a receipt the current descriptions of their
   transaction codes. */
create procedure CR_REFRESH_TRXENTRY_DESCR (CR_RECEIPT_ID INTEGER)
as
begin
  update CR_RECEIPT_DETAILS d
     set d.DESCRIPTION = (select t.TRANS_DESCR from CR_TRANSACTION_CODES t
                           where t.CR_TRANSACTION_CODE_ID = d.CR_TRANSACTION_CODE_ID)
   where d.CR_RECEIPT_ID = :CR_RECEIPT_ID
     and exists (select 1 from CR_TRANSACTION_CODES t
                  where t.CR_TRANSACTION_CODE_ID = d.CR_TRANSACTION_CODE_ID);
end#

/* The customer combos look customers up by the start of their upper-case
   name, a page at a time. */
create index IX_CR_CUSTOMERS_NAME_UPPER ON CR_CUSTOMERS (CUSTOMER_NAME_UPPER)#
