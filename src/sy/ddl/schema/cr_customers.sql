/* Customers and their categories.

   A customer without a category holds category 0. The category row 0 stands
   for "no category", so that a category still given to customers cannot be
   deleted: the foreign key refuses it, and the exception handler shows the
   delete text below. The row is in no list (the list view and the combos
   leave key 0 out). */
insert into CR_CUSTOMER_CATEGORIES (CR_CUSTOMER_CATEGORY_ID, CUSTOMER_CATEGORY, CUSTOMER_CATEGORY_UPPER, ACTIVEYN)
  values (0, '(None)', '(NONE)', 'n')#

alter table CR_CUSTOMERS add constraint CR_CUSTOMERS_CATEGORY_FK
  foreign key (CR_CUSTOMER_CATEGORY_ID) references CR_CUSTOMER_CATEGORIES (CR_CUSTOMER_CATEGORY_ID)#

insert into SY_EXC_MESSAGES (SY_EXC_MESSAGE_ID, CONTEXT_CODE, SUBCONTEXT_CODE, ACTION_CODE, EXCEPTION_MESSAGE, USER_MESSAGE)
  values (gen_id(sy_exc_message_ids, 1), 'CR', 'CR_CUSTOMER_CATEGORIES', 'D', 'CR_CUSTOMERS_CATEGORY_FK',
  'This customer category cannot be deleted because payers still belong to it. Give those payers another category or mark the category inactive.')#

/* The payer list sorted by its "City, ST Zip" column pages on the city alone,
   with the key as tie-break, forwards and backwards. */
create index IX_CR_CUSTOMERS_CITYUP_ID on CR_CUSTOMERS (CITY_UPPER, CR_CUSTOMER_ID)#
create descending index IX_CR_CUSTOMERS_CITYUP_ID_DESC on CR_CUSTOMERS (CITY_UPPER, CR_CUSTOMER_ID)#
