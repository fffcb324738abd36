/* Keys of the ledger balance lines of a bank reconciliation. The program writes every new
   CR_BANK_REC_GLSUMMARYS row with the key 0 (a reconciliation's summary is replaced as a
   whole), so the database gives each such row its own key. */

create generator cr_bank_rec_glsummary_ids#

create trigger CR_BANK_REC_GLSUMMARYS_BI for CR_BANK_REC_GLSUMMARYS
active before insert position 0
as
begin
  if (new.CR_BANK_REC_GLSUMMARY_ID is null or new.CR_BANK_REC_GLSUMMARY_ID <= 0) then
    new.CR_BANK_REC_GLSUMMARY_ID = gen_id(cr_bank_rec_glsummary_ids, 1);
end#
