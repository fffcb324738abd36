/* Table-change events: after a committed insert, update or delete, each table whose lists the
   program keeps in its combos posts an event named after the table in lower case, so that the
   other users' programs reload those lists. The program registers the events listed in the
   application INI file's [KYSDataModule] EventList. */

create trigger BB_BANKS_CHANGED for BB_BANKS
active after insert or update or delete position 100
as
begin
  post_event 'bb_banks';
end#

create trigger BB_BANK_ACCOUNTS_CHANGED for BB_BANK_ACCOUNTS
active after insert or update or delete position 100
as
begin
  post_event 'bb_bank_accounts';
end#

create trigger CR_CUSTOMERS_CHANGED for CR_CUSTOMERS
active after insert or update or delete position 100
as
begin
  post_event 'cr_customers';
end#

create trigger CR_DEPARTMENTS_CHANGED for CR_DEPARTMENTS
active after insert or update or delete position 100
as
begin
  post_event 'cr_departments';
end#

create trigger CR_PAYMENT_TYPES_CHANGED for CR_PAYMENT_TYPES
active after insert or update or delete position 100
as
begin
  post_event 'cr_payment_types';
end#

create trigger CR_QUICK_CODES_CHANGED for CR_QUICK_CODES
active after insert or update or delete position 100
as
begin
  post_event 'cr_quick_codes';
end#

create trigger CR_REPORTING_CATS_CHANGED for CR_REPORTING_CATS
active after insert or update or delete position 100
as
begin
  post_event 'cr_reporting_cats';
end#

create trigger CR_SUMMARY_CODES_CHANGED for CR_SUMMARY_CODES
active after insert or update or delete position 100
as
begin
  post_event 'cr_summary_codes';
end#

create trigger CR_TRANSACTION_CODES_CHANGED for CR_TRANSACTION_CODES
active after insert or update or delete position 100
as
begin
  post_event 'cr_transaction_codes';
end#

create trigger GL_CHT_SUBACCOUNTS_CHANGED for GL_CHT_SUBACCOUNTS
active after insert or update or delete position 100
as
begin
  post_event 'gl_cht_subaccounts';
end#

create trigger CR_REASON_CODES_CHANGED for CR_REASON_CODES
active after insert or update or delete position 100
as
begin
  post_event 'cr_reason_codes';
end#

create trigger GL_CHT_FUNDS_CHANGED for GL_CHT_FUNDS
active after insert or update or delete position 100
as
begin
  post_event 'gl_cht_funds';
end#

create trigger GL_CHT_ACTIVITIES_CHANGED for GL_CHT_ACTIVITIES
active after insert or update or delete position 100
as
begin
  post_event 'gl_cht_activities';
end#

create trigger GL_CHT_ACCOUNTS_CHANGED for GL_CHT_ACCOUNTS
active after insert or update or delete position 100
as
begin
  post_event 'gl_cht_accounts';
end#

create trigger CR_CUSTOMER_CATEGORIES_CHANGED for CR_CUSTOMER_CATEGORIES
active after insert or update or delete position 100
as
begin
  post_event 'cr_customer_categories';
end#
