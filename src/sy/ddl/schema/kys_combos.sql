/* What the combos of the program need of the database.

   The ledger-account type-ahead reads the first 750 accounts in the order of their whole text
   (the four codes joined). An index on that expression lets the server walk the chart in that
   order and stop after the page, instead of sorting the whole chart for every keystroke. */
create index IX_GL_CHT_SUBACCOUNTS_TEXT on GL_CHT_SUBACCOUNTS
  computed by (FUND_CODE || ACTIVITY_CODE || ACCOUNT_CODE || SUBACCOUNT_CODE)#

/* The calculation types of transaction codes, recognised by their descriptions; the
   transaction-code report filter expects these keys. */
insert into CR_CALC_TYPES (CR_CALC_TYPE_ID, CR_CALC_TYPE_DESC, SORT_ORDER) values (1, 'Flat', 1)#
insert into CR_CALC_TYPES (CR_CALC_TYPE_ID, CR_CALC_TYPE_DESC, SORT_ORDER) values (2, 'Percent', 2)#
insert into CR_CALC_TYPES (CR_CALC_TYPE_ID, CR_CALC_TYPE_DESC, SORT_ORDER) values (3, 'None', 3)#
insert into CR_CALC_TYPES (CR_CALC_TYPE_ID, CR_CALC_TYPE_DESC, SORT_ORDER) values (4, 'Window', 4)#
alter sequence cr_calc_types_ids restart with 4#

/* The receipt statuses under the keys the program converts to and from; the status of a receipt
   not yet deposited reads "Open", which the status combos preselect. */
insert into CR_RECEIPT_STATUS_CODES (CR_RECEIPT_STATUS_CODE_ID, STATUS_CODE, DESCR, STATUS_CODE_UPPER)
  values (1, 'Imported', 'Imported from another program', 'IMPORTED')#
insert into CR_RECEIPT_STATUS_CODES (CR_RECEIPT_STATUS_CODE_ID, STATUS_CODE, DESCR, STATUS_CODE_UPPER)
  values (2, 'Deposited', 'Deposited in the bank', 'DEPOSITED')#
insert into CR_RECEIPT_STATUS_CODES (CR_RECEIPT_STATUS_CODE_ID, STATUS_CODE, DESCR, STATUS_CODE_UPPER)
  values (3, 'Open', 'Not deposited yet', 'OPEN')#
insert into CR_RECEIPT_STATUS_CODES (CR_RECEIPT_STATUS_CODE_ID, STATUS_CODE, DESCR, STATUS_CODE_UPPER)
  values (4, 'Pending', 'Pending', 'PENDING')#
insert into CR_RECEIPT_STATUS_CODES (CR_RECEIPT_STATUS_CODE_ID, STATUS_CODE, DESCR, STATUS_CODE_UPPER)
  values (5, 'Reconciled', 'Reconciled with the bank statement', 'RECONCILED')#
insert into CR_RECEIPT_STATUS_CODES (CR_RECEIPT_STATUS_CODE_ID, STATUS_CODE, DESCR, STATUS_CODE_UPPER)
  values (6, 'Voided', 'Voided', 'VOIDED')#
insert into CR_RECEIPT_STATUS_CODES (CR_RECEIPT_STATUS_CODE_ID, STATUS_CODE, DESCR, STATUS_CODE_UPPER)
  values (7, 'Returned', 'Returned by the bank', 'RETURNED')#
insert into CR_RECEIPT_STATUS_CODES (CR_RECEIPT_STATUS_CODE_ID, STATUS_CODE, DESCR, STATUS_CODE_UPPER)
  values (8, 'Transmitted', 'Transmitted to another department', 'TRANSMITTED')#
insert into CR_RECEIPT_STATUS_CODES (CR_RECEIPT_STATUS_CODE_ID, STATUS_CODE, DESCR, STATUS_CODE_UPPER)
  values (9, 'Summary', 'Summary receipt', 'SUMMARY')#

/* The transmittal roles of a department (CR_DEPARTMENTS.CR_TRANSMITTAL_TYPE_ID) under the keys the
   program converts to and from, and the three payment method categories with the status a new
   receipt of each gets: cash drawer and lock box receipts are open until deposited, credit card
   receipts pending until the card company settles them. */
insert into CR_DEPARTMENT_TRNSMTTL_TYPES (CR_TRANSMITTAL_TYPE_ID, TRANSMITTAL_CODE, TRANSMITTAL_DESCR)
  values (0, 'None', 'Does not use transmittals')#
insert into CR_DEPARTMENT_TRNSMTTL_TYPES (CR_TRANSMITTAL_TYPE_ID, TRANSMITTAL_CODE, TRANSMITTAL_DESCR)
  values (1, 'Receive', 'Receives transmittals from other departments')#
insert into CR_DEPARTMENT_TRNSMTTL_TYPES (CR_TRANSMITTAL_TYPE_ID, TRANSMITTAL_CODE, TRANSMITTAL_DESCR)
  values (2, 'Send', 'Sends its receipts to the receiving department')#
insert into CR_PAYMENT_CODES (CR_PAYMENT_CODE_ID, DEFAULT_STATUS_CODE_ID, PAYMENT_CODE, DESCR, PAYMENT_CODE_UPPER)
  values (1, 3, 'Cash Drawer', 'Cash and checks of the cash drawer', 'CASH DRAWER')#
insert into CR_PAYMENT_CODES (CR_PAYMENT_CODE_ID, DEFAULT_STATUS_CODE_ID, PAYMENT_CODE, DESCR, PAYMENT_CODE_UPPER)
  values (2, 4, 'Credit Card', 'Credit and debit cards', 'CREDIT CARD')#
insert into CR_PAYMENT_CODES (CR_PAYMENT_CODE_ID, DEFAULT_STATUS_CODE_ID, PAYMENT_CODE, DESCR, PAYMENT_CODE_UPPER)
  values (3, 3, 'Lock Box', 'Payments the bank receives in a lock box', 'LOCK BOX')#

/* The reporting category of transaction-code lines that have none (a converted DOS line without a
   department summary code holds category 0). Like customer category 0, the row is in no list: the
   list view and the combos leave key 0 out, and its code "n/a" shows as a blank category. */
insert into CR_REPORTING_CATS (CR_REPORTING_CAT_ID, REPORTING_CAT_CODE, REPORTING_CAT_DESCR, ACTIVE_YN,
  REPORTING_CAT_CODE_UPPER)
  values (0, 'n/a', '(None)', 'n', 'N/A')#
