/* Brings databases made by the earlier scripts up to date; a new database runs these
   statements too, after the scripts above have made the same objects.

   Transmittals: the money one transmittal deposit sends, from the receipts listed in its
   details, as one row (zeros for a deposit without receipts). TOTAL_CASH is the cash kept,
   that is the cash paid less the change handed back; TOTAL_CHECKS the checks,
   TOTAL_CREDIT_CARD the card and electronic payments, TOTAL_AMOUNT the three together.
   They sit beside the amounts the receiving department counted
   (CR_DEPOSIT_REC_TRANSMITTALS).

   A receipt whose bank rows are all of the deposit's bank account sends its tenders
   whole. A receipt split over several bank accounts goes out in one transmittal per
   account, and each sends the part its bank row holds, so that every transmittal's sheet
   totals its own amount and the sheets of a run add up to the money sent. The tenders are
   shared as the deposit slip shares the cash: in proportion to the bank rows' amounts (by
   count where they add up to nothing), in the order of the rows' keys, rounded to the
   cent so that the parts up to a row add up to that row's running part, the last row
   taking the rest. They are shared as running totals (the cash; the cash and checks; all
   three), so a row's cash is that of its deposit slip, its three parts add up to the
   row's amount, and each tender's parts add up to the receipt's tender exactly (cash 5.00,
   checks 3.00 and card 3.00 of a receipt split 7.00/4.00 give 3.18, 1.91, 1.91 and 1.82,
   1.09, 1.09). */
create or alter procedure CR_RPT_TRANSMIT_VALUES (CR_DEPOSIT_ID INTEGER)
returns (TOTAL_CASH NUMERIC(18,4), TOTAL_CHECKS NUMERIC(18,4), TOTAL_CREDIT_CARD NUMERIC(18,4),
  TOTAL_AMOUNT NUMERIC(18,4))
as
declare variable BANK BIGINT;
declare variable ACCOUNT_CODE VARCHAR(25);
declare variable RECEIPT INTEGER;
declare variable KEPT_CASH NUMERIC(18,4);
declare variable CHECKS NUMERIC(18,4);
declare variable CARD NUMERIC(18,4);
declare variable OTHER_ROWS INTEGER;
declare variable DEPOSIT_AMT NUMERIC(18,4);
declare variable RECEIPT_AMOUNT NUMERIC(18,4);
declare variable RECEIPT_ROWS INTEGER;
declare variable AMOUNT_SO_FAR NUMERIC(18,4);
declare variable ROW_PLACE INTEGER;
declare variable PART_BEFORE DOUBLE PRECISION;
declare variable PART_UP_TO DOUBLE PRECISION;
declare variable LAST_ROW BOOLEAN;
declare variable CASH_PART NUMERIC(18,4);
declare variable WITH_CHECKS_PART NUMERIC(18,4);
declare variable ALL_PART NUMERIC(18,4);
/* A row's part of a whole: its running part to the cent less that of the rows before. */
declare function ROW_PART (WHOLE NUMERIC(18,4), SHARE_BEFORE DOUBLE PRECISION, SHARE_UP_TO DOUBLE PRECISION,
  IS_LAST BOOLEAN) returns NUMERIC(18,4)
as
begin
  return iif(IS_LAST, WHOLE, cast(round(WHOLE * SHARE_UP_TO, 2) as numeric(18,2))) -
    cast(round(WHOLE * SHARE_BEFORE, 2) as numeric(18,2));
end
begin
  TOTAL_CASH = 0;
  TOTAL_CHECKS = 0;
  TOTAL_CREDIT_CARD = 0;
  select d.BANK_ID, d.BANK_ACCOUNT_CODE from CR_DEPOSITS d where d.CR_DEPOSIT_ID = :CR_DEPOSIT_ID
    into :BANK, :ACCOUNT_CODE;
  for select r.CR_RECEIPT_ID, coalesce(r.CASH_AMOUNT_PAID, 0) - coalesce(r.CHANGE_DUE, 0),
        coalesce(r.CHECK_AMOUNT_PAID, 0), coalesce(r.ELECTRONIC_AMOUNT_PAID, 0),
        (select count(*) from CR_RECEIPT_BANKS x
          where x.CR_RECEIPT_ID = r.CR_RECEIPT_ID
            and (x.BANK_ID is distinct from :BANK or x.BANK_ACCOUNT_CODE is distinct from :ACCOUNT_CODE))
      from CR_DEPOSIT_DETAILS dd
      join CR_RECEIPTS r on r.CR_RECEIPT_ID = dd.CR_RECEIPT_ID
     where dd.CR_DEPOSIT_ID = :CR_DEPOSIT_ID
      into :RECEIPT, :KEPT_CASH, :CHECKS, :CARD, :OTHER_ROWS
  do
  begin
    if (OTHER_ROWS = 0) then
    begin
      TOTAL_CASH = TOTAL_CASH + KEPT_CASH;
      TOTAL_CHECKS = TOTAL_CHECKS + CHECKS;
      TOTAL_CREDIT_CARD = TOTAL_CREDIT_CARD + CARD;
    end
    else
      for select rb.DEPOSIT_AMT,
            (select coalesce(sum(x.DEPOSIT_AMT), 0) from CR_RECEIPT_BANKS x where x.CR_RECEIPT_ID = rb.CR_RECEIPT_ID),
            (select count(*) from CR_RECEIPT_BANKS x where x.CR_RECEIPT_ID = rb.CR_RECEIPT_ID),
            (select coalesce(sum(x.DEPOSIT_AMT), 0) from CR_RECEIPT_BANKS x
              where x.CR_RECEIPT_ID = rb.CR_RECEIPT_ID and x.CR_RECEIPTS_BANKS_ID <= rb.CR_RECEIPTS_BANKS_ID),
            (select count(*) from CR_RECEIPT_BANKS x
              where x.CR_RECEIPT_ID = rb.CR_RECEIPT_ID and x.CR_RECEIPTS_BANKS_ID <= rb.CR_RECEIPTS_BANKS_ID)
          from CR_RECEIPT_BANKS rb
         where rb.CR_RECEIPT_ID = :RECEIPT and rb.BANK_ID = :BANK and rb.BANK_ACCOUNT_CODE = :ACCOUNT_CODE
          into :DEPOSIT_AMT, :RECEIPT_AMOUNT, :RECEIPT_ROWS, :AMOUNT_SO_FAR, :ROW_PLACE
      do
      begin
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
        LAST_ROW = ROW_PLACE >= RECEIPT_ROWS;
        CASH_PART = ROW_PART(KEPT_CASH, PART_BEFORE, PART_UP_TO, LAST_ROW);
        WITH_CHECKS_PART = ROW_PART(KEPT_CASH + CHECKS, PART_BEFORE, PART_UP_TO, LAST_ROW);
        ALL_PART = ROW_PART(KEPT_CASH + CHECKS + CARD, PART_BEFORE, PART_UP_TO, LAST_ROW);
        TOTAL_CASH = TOTAL_CASH + CASH_PART;
        TOTAL_CHECKS = TOTAL_CHECKS + WITH_CHECKS_PART - CASH_PART;
        TOTAL_CREDIT_CARD = TOTAL_CREDIT_CARD + ALL_PART - WITH_CHECKS_PART;
      end
  end
  TOTAL_AMOUNT = TOTAL_CASH + TOTAL_CHECKS + TOTAL_CREDIT_CARD;
  suspend;
end#
