/* Indexes for paging the list windows in the orders they offer. A page is read in the window's
   sort order with the list's key as the last sort item (the key orders rows that share a sort
   value), so an index on the sort column alone cannot deliver the rows in order and the server
   sorts the whole table for every page. An index on (sort column, key) is walked in order and
   bounded by the page's keyset condition instead. The server walks an index one way only, on
   every segment: the key sorts in the direction of the sort column, and lists that page
   backwards or offer a descending order get a descending index as well. Orders by a column of
   a joined code table (status, payment type, department, bank and calculation type names) have
   no index to use: an index covers one table, and the lists join the code tables to the rows
   they list, so the server sorts (see bench/README.md). */

/* Receipts list (CR_LIST_RECEIPTS): payment date, receipt number, payer name, amount and user,
   and the receipts window's own order, latest payment date and highest number first. */
create index IX_CR_RECEIPTS_NAME_ID on CR_RECEIPTS (CUSTOMER_NAME_UPPER, CR_RECEIPT_ID)#
create descending index IX_CR_RECEIPTS_NAME_ID_DESC on CR_RECEIPTS (CUSTOMER_NAME_UPPER, CR_RECEIPT_ID)#
create index IX_CR_RECEIPTS_PAYDATE_ID on CR_RECEIPTS (PAYMENT_DATE, CR_RECEIPT_ID)#
create descending index IX_CR_RECEIPTS_PAYDATE_ID_DESC on CR_RECEIPTS (PAYMENT_DATE, CR_RECEIPT_ID)#
create descending index IX_CR_RECEIPTS_PAYDATE_NUM_DESC
  on CR_RECEIPTS (PAYMENT_DATE, RECEIPT_NUM, CR_RECEIPT_ID)#
/* The window's order read backwards (its last and prior pages: earliest date and lowest number
   first). */
create index IX_CR_RECEIPTS_PAYDATE_NUM on CR_RECEIPTS (PAYMENT_DATE, RECEIPT_NUM, CR_RECEIPT_ID)#
/* The receipts window lists one department, the clerk's by default, by payer name and in its
   own order: an index led by the department walks that department's rows in order. Without it
   the server collects the department's keys from RECEIPTS_CRDEPTID_RECEIPTNUM into a bitmap
   before the first row of every page. The optimizer takes these only with index figures counted
   on the filled table (see fb::RecountIndexStatistics). */
create index IX_CR_RECEIPTS_DEPT_NAME on CR_RECEIPTS (CR_DEPT_ID, CUSTOMER_NAME_UPPER, CR_RECEIPT_ID)#
create descending index IX_CR_RECEIPTS_DEPT_NAME_DESC on CR_RECEIPTS (CR_DEPT_ID, CUSTOMER_NAME_UPPER, CR_RECEIPT_ID)#
create index IX_CR_RECEIPTS_DEPT_DATE on CR_RECEIPTS (CR_DEPT_ID, PAYMENT_DATE, RECEIPT_NUM, CR_RECEIPT_ID)#
create descending index IX_CR_RECEIPTS_DEPT_DATE_DESC
  on CR_RECEIPTS (CR_DEPT_ID, PAYMENT_DATE, RECEIPT_NUM, CR_RECEIPT_ID)#
create index IX_CR_RECEIPTS_NUM_ID on CR_RECEIPTS (RECEIPT_NUM, CR_RECEIPT_ID)#
create descending index IX_CR_RECEIPTS_NUM_ID_DESC on CR_RECEIPTS (RECEIPT_NUM, CR_RECEIPT_ID)#
create index IX_CR_RECEIPTS_AMOUNT_ID on CR_RECEIPTS (AMOUNT_DUE, CR_RECEIPT_ID)#
create descending index IX_CR_RECEIPTS_AMOUNT_ID_DESC on CR_RECEIPTS (AMOUNT_DUE, CR_RECEIPT_ID)#
create index IX_CR_RECEIPTS_USER_ID on CR_RECEIPTS (MODIFIEDBY, CR_RECEIPT_ID)#
create descending index IX_CR_RECEIPTS_USER_ID_DESC on CR_RECEIPTS (MODIFIEDBY, CR_RECEIPT_ID)#

/* Payers list (CR_LIST_CUSTOMERS): name, first address line, city-state-zip and status. */
create index IX_CR_CUSTOMERS_NAME_ID on CR_CUSTOMERS (CUSTOMER_NAME_UPPER, CR_CUSTOMER_ID)#
create descending index IX_CR_CUSTOMERS_NAME_ID_DESC on CR_CUSTOMERS (CUSTOMER_NAME_UPPER, CR_CUSTOMER_ID)#
create index IX_CR_CUSTOMERS_ADDR_ID on CR_CUSTOMERS (ADDRESS1_UPPER, CR_CUSTOMER_ID)#
create descending index IX_CR_CUSTOMERS_ADDR_ID_DESC on CR_CUSTOMERS (ADDRESS1_UPPER, CR_CUSTOMER_ID)#
create index IX_CR_CUSTOMERS_CITY_ID
  on CR_CUSTOMERS (CITY_UPPER, STATE_UPPER, ZIPCODE_UPPER, CR_CUSTOMER_ID)#
create descending index IX_CR_CUSTOMERS_CITY_ID_DESC
  on CR_CUSTOMERS (CITY_UPPER, STATE_UPPER, ZIPCODE_UPPER, CR_CUSTOMER_ID)#
/* The status column has no index: nearly every payer is active, so an index on ACTIVEYN narrows
   nothing, yet the server would collect the whole of it into a bitmap beside the name index for
   every "ActiveYn = 'y'" page and payer type-ahead read. A page sorted by status is sorted by the
   server instead. */

/* Customer categories list (CR_LIST_CUSTOMER_CATEGORIES): category name. */
create index IX_CR_CUSTCATS_NAME_ID on CR_CUSTOMER_CATEGORIES (CUSTOMER_CATEGORY_UPPER, CR_CUSTOMER_CATEGORY_ID)#
create descending index IX_CR_CUSTCATS_NAME_ID_DESC
  on CR_CUSTOMER_CATEGORIES (CUSTOMER_CATEGORY_UPPER, CR_CUSTOMER_CATEGORY_ID)#

/* Deposits list (CR_LIST_DEPOSITS): deposit date, type, bank account, reconciled flag and
   amount. */
create index IX_CR_DEPOSITS_DATE_ID on CR_DEPOSITS (CR_DEPOSIT_DATE, CR_DEPOSIT_ID)#
create descending index IX_CR_DEPOSITS_DATE_ID_DESC on CR_DEPOSITS (CR_DEPOSIT_DATE, CR_DEPOSIT_ID)#
create index IX_CR_DEPOSITS_STATUS_ID on CR_DEPOSITS (STATUS, CR_DEPOSIT_ID)#
create descending index IX_CR_DEPOSITS_STATUS_ID_DESC on CR_DEPOSITS (STATUS, CR_DEPOSIT_ID)#
create index IX_CR_DEPOSITS_ACCOUNT_ID on CR_DEPOSITS (BANK_ACCOUNT_CODE, CR_DEPOSIT_ID)#
create descending index IX_CR_DEPOSITS_ACCOUNT_ID_DESC on CR_DEPOSITS (BANK_ACCOUNT_CODE, CR_DEPOSIT_ID)#
create index IX_CR_DEPOSITS_REC_ID on CR_DEPOSITS (RECONCILED_YN, CR_DEPOSIT_ID)#
create descending index IX_CR_DEPOSITS_REC_ID_DESC on CR_DEPOSITS (RECONCILED_YN, CR_DEPOSIT_ID)#
create index IX_CR_DEPOSITS_AMOUNT_ID on CR_DEPOSITS (CR_DEPOSIT_AMOUNT, CR_DEPOSIT_ID)#
create descending index IX_CR_DEPOSITS_AMOUNT_ID_DESC on CR_DEPOSITS (CR_DEPOSIT_AMOUNT, CR_DEPOSIT_ID)#

/* Transaction codes list (CR_LIST_TRANSACTION_CODES): code, description and status. */
create index IX_CR_TRANSCODES_CODE_ID on CR_TRANSACTION_CODES (TRANS_CODE_UPPER, CR_TRANSACTION_CODE_ID)#
create descending index IX_CR_TRANSCODES_CODE_ID_DESC
  on CR_TRANSACTION_CODES (TRANS_CODE_UPPER, CR_TRANSACTION_CODE_ID)#
create index IX_CR_TRANSCODES_DESCR_ID on CR_TRANSACTION_CODES (TRANS_DESCR, CR_TRANSACTION_CODE_ID)#
create descending index IX_CR_TRANSCODES_DESCR_ID_DESC
  on CR_TRANSACTION_CODES (TRANS_DESCR, CR_TRANSACTION_CODE_ID)#
create index IX_CR_TRANSCODES_ACTIVE_ID on CR_TRANSACTION_CODES (ACTIVE_YN, CR_TRANSACTION_CODE_ID)#
create descending index IX_CR_TRANSCODES_ACTIVE_ID_DESC
  on CR_TRANSACTION_CODES (ACTIVE_YN, CR_TRANSACTION_CODE_ID)#

/* The code-table lists read whole, in their windows' one order, forwards only. */
create index IX_CR_DEPARTMENTS_NAME_ID on CR_DEPARTMENTS (DEP_NAME_UPPER, CR_DEPT_ID)#
create index IX_CR_PAYMENT_TYPES_CODE_ID on CR_PAYMENT_TYPES (PAYMENT_TYPE_CODE_UPPER, CR_PAYMENT_TYPE_ID)#
create index IX_CR_QUICK_CODES_DESCR_ID on CR_QUICK_CODES (QUICK_CODE_DESCR_UPPER, CR_QUICK_CODE_ID)#
create index IX_CR_REPORTING_CATS_CODE_ID on CR_REPORTING_CATS (REPORTING_CAT_CODE_UPPER, CR_REPORTING_CAT_ID)#
create index IX_CR_SUMMARY_CODES_CODE_ID on CR_SUMMARY_CODES (SUMMARY_CODE_UPPER, CR_SUMMARY_ID)#
create index IX_CR_REASON_CODES_NAME_ID on CR_REASON_CODES (REASON_CODE_NAME_UPPER, CR_REASON_CODE_ID)#

/* The departments window pages its list both ways, by name and by key. */
create descending index IX_CR_DEPARTMENTS_NAME_ID_DESC on CR_DEPARTMENTS (DEP_NAME_UPPER, CR_DEPT_ID)#
create descending index IX_CR_DEPARTMENTS_ID_DESC on CR_DEPARTMENTS (CR_DEPT_ID)#
