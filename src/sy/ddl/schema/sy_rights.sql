/* The named rights of the suite's programs, so that security groups can be given them: the
   fiscal-year rights of the ledger, cash receipts, payroll and payables, the cash-receipts
   rights and the right to change banks. Codes are lower case; the rights test compares
   them without regard to case. */

insert into SY_ATH_RIGHTS (RIGHT_CODE, RIGHT_NAME) values ('gl_adjust_entry', 'Date ledger transactions in the prior fiscal year')#

insert into SY_ATH_RIGHTS (RIGHT_CODE, RIGHT_NAME) values ('gl_initial_entry', 'Date ledger transactions in the current fiscal year')#

insert into SY_ATH_RIGHTS (RIGHT_CODE, RIGHT_NAME) values ('cr_upd_prior_fiscal_year', 'Update prior fiscal year')#

insert into SY_ATH_RIGHTS (RIGHT_CODE, RIGHT_NAME) values ('cr_upd_current_fiscal_year', 'Update current fiscal year')#

insert into SY_ATH_RIGHTS (RIGHT_CODE, RIGHT_NAME) values ('pr_gl_adjust_entry', 'Payroll: date ledger entries in the prior fiscal year')#

insert into SY_ATH_RIGHTS (RIGHT_CODE, RIGHT_NAME) values ('pr_gl_initial_entry', 'Payroll: date ledger entries in the current fiscal year')#

insert into SY_ATH_RIGHTS (RIGHT_CODE, RIGHT_NAME) values ('ap_prior_period', 'Payables: post in the prior fiscal year')#

insert into SY_ATH_RIGHTS (RIGHT_CODE, RIGHT_NAME) values ('ap_current_period', 'Payables: post in the current fiscal year')#

insert into SY_ATH_RIGHTS (RIGHT_CODE, RIGHT_NAME) values ('cr_add_receipts', 'Add receipts')#

insert into SY_ATH_RIGHTS (RIGHT_CODE, RIGHT_NAME) values ('cr_edit_receipts', 'Edit receipts')#

insert into SY_ATH_RIGHTS (RIGHT_CODE, RIGHT_NAME) values ('cr_void_receipts', 'Void receipts')#

insert into SY_ATH_RIGHTS (RIGHT_CODE, RIGHT_NAME) values ('cr_print_receipts', 'Print receipts and check endorsements')#

insert into SY_ATH_RIGHTS (RIGHT_CODE, RIGHT_NAME) values ('cr_return_receipts', 'Return items (cash adjustments)')#

insert into SY_ATH_RIGHTS (RIGHT_CODE, RIGHT_NAME) values ('cr_process_deposits', 'Process deposits')#

insert into SY_ATH_RIGHTS (RIGHT_CODE, RIGHT_NAME) values ('cr_process_transmittals', 'Process transmittals')#

insert into SY_ATH_RIGHTS (RIGHT_CODE, RIGHT_NAME) values ('cr_reconcile_transmittal', 'Receive (reconcile) transmittals')#

insert into SY_ATH_RIGHTS (RIGHT_CODE, RIGHT_NAME) values ('cr_void_transmittal', 'Void transmittals')#

insert into SY_ATH_RIGHTS (RIGHT_CODE, RIGHT_NAME) values ('cr_void_deposits', 'Void deposits')#

insert into SY_ATH_RIGHTS (RIGHT_CODE, RIGHT_NAME) values ('cr_cash_management', 'Cash management')#

insert into SY_ATH_RIGHTS (RIGHT_CODE, RIGHT_NAME) values ('cr_cash_adjustments', 'Cash adjustments (bank credits and debits)')#

insert into SY_ATH_RIGHTS (RIGHT_CODE, RIGHT_NAME) values ('cr_transfer_cash', 'Transfer cash')#

insert into SY_ATH_RIGHTS (RIGHT_CODE, RIGHT_NAME) values ('cr_manage_bankrec', 'Bank reconciliation')#

insert into SY_ATH_RIGHTS (RIGHT_CODE, RIGHT_NAME) values ('cr_manage_customers', 'Manage payers (customers)')#

insert into SY_ATH_RIGHTS (RIGHT_CODE, RIGHT_NAME) values ('cr_manage_trancode', 'Manage transaction codes')#

insert into SY_ATH_RIGHTS (RIGHT_CODE, RIGHT_NAME) values ('cr_edit_tools', 'Edit code tables')#

insert into SY_ATH_RIGHTS (RIGHT_CODE, RIGHT_NAME) values ('cr_refresh_receipts', 'Refresh open receipts after code changes')#

insert into SY_ATH_RIGHTS (RIGHT_CODE, RIGHT_NAME) values ('cr_setup', 'Cash-receipts setup (preferences)')#

insert into SY_ATH_RIGHTS (RIGHT_CODE, RIGHT_NAME) values ('cr_view_reports', 'View reports')#

insert into SY_ATH_RIGHTS (RIGHT_CODE, RIGHT_NAME) values ('cr_edit_reports', 'Edit report templates')#

insert into SY_ATH_RIGHTS (RIGHT_CODE, RIGHT_NAME) values ('cr_customize_reports', 'Customize reports')#

insert into SY_ATH_RIGHTS (RIGHT_CODE, RIGHT_NAME) values ('cr_copyrpt_setup', 'Copy report set-ups')#

insert into SY_ATH_RIGHTS (RIGHT_CODE, RIGHT_NAME) values ('cr_import_ub', 'Import utility-billing receipts')#

insert into SY_ATH_RIGHTS (RIGHT_CODE, RIGHT_NAME) values ('cr_bb_banks_update', 'Update banks and bank accounts')#

insert into SY_ATH_RIGHTS (RIGHT_CODE, RIGHT_NAME) values ('bb_banks_update', 'Update banks and bank accounts')#

/* The cash-receipts administrators hold every cash-receipts right, so that the
   first user of a new database, whom the new-database wizard puts in this
   group, can work and give the other users their rights. */
insert into SY_ATH_GROUPS (GROUP_CODE, GROUP_NAME) values ('CR_ADMINS', 'CR Administrators')#

insert into SY_ATH_GROUPS_RIGHTS (GROUP_CODE, RIGHT_CODE)
  select 'CR_ADMINS', RIGHT_CODE from SY_ATH_RIGHTS where RIGHT_CODE starting with 'cr_'#
