/* Brings databases made by the earlier scripts up to date; a new database runs these
   statements too, after the scripts above have made the same objects.

   Each distribution of a receipt names the receipt's bank row it was sent on
   (CR_RECEIPTS_BANKS_ID): the program sets it when it makes the bank rows, from the bank
   account the distribution's summary code deposits to at that time. A summary code may
   deposit to another account later; a paper that parts a receipt by bank account reads
   this link, so a transmittal's sheet totals what was sent on its account whenever it is
   printed. Null: the distribution added to no bank row. A bank row that goes (a receipt's
   rows rebuilt, the receipt deleted) leaves its distributions without a link until the
   rows made anew name them. */
alter table CR_RECEIPT_DETAIL_DISTS add CR_RECEIPTS_BANKS_ID INTEGER#

alter table CR_RECEIPT_DETAIL_DISTS add constraint CR_RCPTDIST_BANK_FK
  foreign key (CR_RECEIPTS_BANKS_ID) references CR_RECEIPT_BANKS (CR_RECEIPTS_BANKS_ID) on delete set null#

/* The stored receipts, from what they hold. A distribution whose summary code deposits to
   a bank account went to a bank row of its receipt: to the receipt's only row... */
update CR_RECEIPT_DETAIL_DISTS x
   set x.CR_RECEIPTS_BANKS_ID =
       (select min(rb.CR_RECEIPTS_BANKS_ID)
          from CR_RECEIPT_DETAILS d
          join CR_RECEIPT_BANKS rb on rb.CR_RECEIPT_ID = d.CR_RECEIPT_ID
         where d.CR_RECEIPT_DETAIL_ID = x.CR_RECEIPT_DETAIL_ID)
 where x.CR_RECEIPTS_BANKS_ID is null
   and exists (select 1 from CR_SUMMARY_CODES s
                 join BB_BANK_ACCOUNTS ba on ba.BANK_ID = s.BANK_ID and ba.BANK_ACCOUNT_CODE = s.BANK_ACCOUNT_CODE
                where s.CR_SUMMARY_ID = x.CR_SUMMARY_ID)
   and (select count(*)
          from CR_RECEIPT_DETAILS d
          join CR_RECEIPT_BANKS rb on rb.CR_RECEIPT_ID = d.CR_RECEIPT_ID
         where d.CR_RECEIPT_DETAIL_ID = x.CR_RECEIPT_DETAIL_ID) = 1#

/* ...of a receipt split over several accounts, to the row of the account its summary code
   names, which is the account it was sent on unless the code has moved since... */
update CR_RECEIPT_DETAIL_DISTS x
   set x.CR_RECEIPTS_BANKS_ID =
       (select min(rb.CR_RECEIPTS_BANKS_ID)
          from CR_RECEIPT_DETAILS d
          join CR_SUMMARY_CODES s on s.CR_SUMMARY_ID = x.CR_SUMMARY_ID
          join CR_RECEIPT_BANKS rb
            on rb.CR_RECEIPT_ID = d.CR_RECEIPT_ID
           and rb.BANK_ID = s.BANK_ID
           and rb.BANK_ACCOUNT_CODE = s.BANK_ACCOUNT_CODE
         where d.CR_RECEIPT_DETAIL_ID = x.CR_RECEIPT_DETAIL_ID)
 where x.CR_RECEIPTS_BANKS_ID is null#

/* ...and where the code has moved to an account the receipt holds no row of, to the one
   row of the receipt its linked distributions fall short of, when the receipt's unlinked
   distributions together make up exactly the shortfall. Amounts are compared without
   their signs: a returned item's bank rows take its distributions negated. */
execute block
as
declare variable RECEIPT INTEGER;
declare variable BANK_ROW INTEGER;
declare variable DEPOSIT_AMT NUMERIC(18,4);
declare variable LINKED NUMERIC(18,4);
declare variable UNLINKED NUMERIC(18,4);
begin
  for select rb.CR_RECEIPT_ID, min(rb.CR_RECEIPTS_BANKS_ID)
        from CR_RECEIPT_BANKS rb
       where abs(rb.DEPOSIT_AMT) <> abs((select coalesce(sum(x.AMOUNT), 0) from CR_RECEIPT_DETAIL_DISTS x
                                         where x.CR_RECEIPTS_BANKS_ID = rb.CR_RECEIPTS_BANKS_ID))
         and exists (select 1 from CR_RECEIPT_DETAILS d
                       join CR_RECEIPT_DETAIL_DISTS x on x.CR_RECEIPT_DETAIL_ID = d.CR_RECEIPT_DETAIL_ID
                       join CR_SUMMARY_CODES s on s.CR_SUMMARY_ID = x.CR_SUMMARY_ID
                       join BB_BANK_ACCOUNTS ba on ba.BANK_ID = s.BANK_ID and ba.BANK_ACCOUNT_CODE = s.BANK_ACCOUNT_CODE
                      where d.CR_RECEIPT_ID = rb.CR_RECEIPT_ID and x.CR_RECEIPTS_BANKS_ID is null)
       group by rb.CR_RECEIPT_ID
      having count(*) = 1
        into :RECEIPT, :BANK_ROW
  do
  begin
    select rb.DEPOSIT_AMT,
           (select coalesce(sum(x.AMOUNT), 0) from CR_RECEIPT_DETAIL_DISTS x
             where x.CR_RECEIPTS_BANKS_ID = rb.CR_RECEIPTS_BANKS_ID)
      from CR_RECEIPT_BANKS rb
     where rb.CR_RECEIPTS_BANKS_ID = :BANK_ROW
      into :DEPOSIT_AMT, :LINKED;
    select coalesce(sum(x.AMOUNT), 0)
      from CR_RECEIPT_DETAILS d
      join CR_RECEIPT_DETAIL_DISTS x on x.CR_RECEIPT_DETAIL_ID = d.CR_RECEIPT_DETAIL_ID
      join CR_SUMMARY_CODES s on s.CR_SUMMARY_ID = x.CR_SUMMARY_ID
      join BB_BANK_ACCOUNTS ba on ba.BANK_ID = s.BANK_ID and ba.BANK_ACCOUNT_CODE = s.BANK_ACCOUNT_CODE
     where d.CR_RECEIPT_ID = :RECEIPT and x.CR_RECEIPTS_BANKS_ID is null
      into :UNLINKED;
    if (abs(DEPOSIT_AMT) = abs(LINKED + UNLINKED)) then
      update CR_RECEIPT_DETAIL_DISTS x
         set x.CR_RECEIPTS_BANKS_ID = :BANK_ROW
       where x.CR_RECEIPTS_BANKS_ID is null
         and x.CR_RECEIPT_DETAIL_ID in (select d.CR_RECEIPT_DETAIL_ID from CR_RECEIPT_DETAILS d
                                         where d.CR_RECEIPT_ID = :RECEIPT)
         and exists (select 1 from CR_SUMMARY_CODES s
                       join BB_BANK_ACCOUNTS ba on ba.BANK_ID = s.BANK_ID and ba.BANK_ACCOUNT_CODE = s.BANK_ACCOUNT_CODE
                      where s.CR_SUMMARY_ID = x.CR_SUMMARY_ID);
  end
end#
