/* The columns that hold keys of other tables (or of their own): a named foreign
   key, or, where 0 means none, a named CHECK refusing negative values, so that
   no provisional key is ever stored. Generated from src/sy/ddl/tables/*.tables
   (ref=, keycheck) by src/sy/ddl/tools/gen_tables.py. */

alter table AP_VENDORS add constraint AP_VENDORS_AP_1099_TIN_CHK
  check (AP_1099_TIN_ID >= 0)#

alter table AP_VOUCHERS add constraint AP_VOUCHERS_BANK_CHK
  check (BANK_ID >= 0)#

alter table AP_VOUCHER_TEMPLATES add constraint AP_VOUCHER_TEMPLATES_BANK_CHK
  check (BANK_ID >= 0)#

alter table BB_BANK_ACCOUNT_ENTRIES add constraint BB_BANK_ACOUNT_ENTRIES_BANK_CHK
  check (BANK_ID >= 0)#

alter table BB_BANK_ACCOUNT_ENTRIES add constraint BB_BANK_ACOUNT_ENTRIES_SPAN_CHK
  check (SPAN_ID >= 0)#

alter table BB_BANK_ACCT_ENTS_AUDIT add constraint BB_BANK_ABANK_ACCOUNT_ENTRY_CHK
  check (BANK_ACCOUNT_ENTRY_ID >= 0)#

alter table CR_BANK_RECONCILIATIONS add constraint CR_BANK_RCONCILIATIONS_BANK_CHK
  check (BANK_ID >= 0)#

alter table CR_BANK_REC_WITHDRAWALS add constraint CR_BANK_RC_WITHDRAWALS_BANK_CHK
  check (BANK_ID >= 0)#

alter table CR_BANK_REC_WITHDRAWALS add constraint CR_BANK_R_BANK_ACCOUNT_ENTRY_FK
  foreign key (BANK_ACCOUNT_ENTRY_ID) references BB_BANK_ACCOUNT_ENTRIES (BANK_ACCOUNT_ENTRY_ID)#

alter table CR_CUSTOMERS add constraint CR_CUSTOM_CUSTOMER_CATEGORY_CHK
  check (CR_CUSTOMER_CATEGORY_ID >= 0)#

alter table CR_DEPARTMENTS add constraint CR_DEPARTR_TRANSMITTAL_TYPE_CHK
  check (CR_TRANSMITTAL_TYPE_ID >= 0)#

alter table CR_DEPOSITS add constraint CR_DEPOSITS_BANK_CHK
  check (BANK_ID >= 0)#

alter table CR_DEPOSITS add constraint CR_DEPOSITS_CR_DEPT_FK
  foreign key (CR_DEPT_ID) references CR_DEPARTMENTS (CR_DEPT_ID)#

alter table CR_PAYMENT_CODES add constraint CR_PAYMENEFAULT_STATUS_CODE_CHK
  check (DEFAULT_STATUS_CODE_ID >= 0)#

alter table CR_PAYMENT_TYPES add constraint CR_PAYMENES_CR_PAYMENT_CODE_CHK
  check (CR_PAYMENT_CODE_ID >= 0)#

alter table CR_RECEIPTS add constraint CR_RECEIPTS_CR_DEPT_CHK
  check (CR_DEPT_ID >= 0)#

alter table CR_RECEIPTS add constraint CR_RECEIPTS_CR_PAYMENT_TYPE_CHK
  check (CR_PAYMENT_TYPE_ID >= 0)#

alter table CR_RECEIPTS add constraint CR_RECEIPECEIPT_STATUS_CODE_CHK
  check (CR_RECEIPT_STATUS_CODE_ID >= 0)#

alter table CR_RECEIPTS add constraint CR_RECEIPIG_RECEIPT_RETURNED_FK
  foreign key (CR_ORIG_RECEIPT_RETURNED_ID) references CR_RECEIPTS (CR_RECEIPT_ID)#

alter table CR_RECEIPT_BANKS add constraint CR_RECEIPT_BANKS_BANK_CHK
  check (BANK_ID >= 0)#

alter table CR_RECEIPT_DETAILS add constraint CR_RECEIPR_TRANSACTION_CODE_CHK
  check (CR_TRANSACTION_CODE_ID >= 0)#

alter table CR_RECEIPT_DETAIL_DISTS add constraint CR_RECEIPL_DISTS_CR_SUMMARY_CHK
  check (CR_SUMMARY_ID >= 0)#

alter table CR_RECEIPT_DETAIL_DISTS add constraint CR_RECEIPS_CR_REPORTING_CAT_CHK
  check (CR_REPORTING_CAT_ID >= 0)#

alter table CR_SUMMARY_CODES add constraint CR_SUMMARY_CODES_BANK_CHK
  check (BANK_ID >= 0)#

alter table PO_ORDER_VOUCHER add constraint PO_ORDER_VOUCHER_ORDER_CHK
  check (ORDER_ID >= 0)#

alter table PR_ATM_BENEFITS add constraint PR_ATM_BENEFITS_LEAVE_CODE_CHK
  check (LEAVE_CODE_ID >= 0)#

alter table PR_ATM_BENEFITS add constraint PR_ATM_BENEFITS_ATM_BENEFIT_CHK
  check (ATM_BENEFIT_ID >= 0)#

alter table PR_ATM_PAY_DESIGNATIONS add constraint PR_ATM_PAIONS_ATM_PAY_DESIG_CHK
  check (ATM_PAY_DESIG_ID >= 0)#

alter table PR_ATM_PAY_DESIG_TO_PAY_TYPES add constraint PR_ATM_PAPAY_TYPES_PAY_TYPE_CHK
  check (PAY_TYPE_ID >= 0)#

alter table PR_ATM_PAY_DESIG_TO_PAY_TYPES add constraint PR_ATM_PAS_PR_ATM_PAY_DESIG_CHK
  check (PR_ATM_PAY_DESIG_ID >= 0)#

alter table PR_CHECKS add constraint PR_CHECKS_EMPLOYEE_CHK
  check (EMPLOYEE_ID >= 0)#

alter table PR_CHECKS add constraint PR_CHECKS_BANK_ACCOUNT_ENTRY_FK
  foreign key (BANK_ACCOUNT_ENTRY_ID) references BB_BANK_ACCOUNT_ENTRIES (BANK_ACCOUNT_ENTRY_ID)#

alter table PR_CHECK_ADJUSTS add constraint PR_CHECK_ADJUSTS_EMPLOYEE_CHK
  check (EMPLOYEE_ID >= 0)#

alter table PR_CHECK_DD_STUBS add constraint PR_CHECK_DD_STUBS_PAY_TYPE_CHK
  check (PAY_TYPE_ID >= 0)#

alter table PR_CHECK_DD_STUBS add constraint PR_CHECK_IRECT_DEPOSIT_BANK_CHK
  check (PR_DIRECT_DEPOSIT_BANK_ID >= 0)#

alter table PR_CHECK_DD_STUBS add constraint PR_CHECK_IRECT_DEP_TRX_CODE_CHK
  check (DIRECT_DEP_TRX_CODE_ID >= 0)#

alter table PR_CHECK_HISTORIES add constraint PR_CHECK_HISTORIES_PAY_TYPE_CHK
  check (PAY_TYPE_ID >= 0)#

alter table PR_CHECK_STUBS add constraint PR_CHECK_STUBS_PAY_TYPE_CHK
  check (PAY_TYPE_ID >= 0)#

alter table PR_DIRECT_DEPOSIT_EFILE_CHECKS add constraint PR_DIRECTLE_CHECKS_PAYCHECK_CHK
  check (PAYCHECK_ID >= 0)#

alter table PR_EMPLOYEES add constraint PR_EMPLOYEES_DEPARTMENT_CHK
  check (DEPARTMENT_ID >= 0)#

alter table PR_EMPLOYEES add constraint PR_EMPLOYEES_PAY_GROUP_CHK
  check (PAY_GROUP_ID >= 0)#

alter table PR_EMPLOYEES add constraint PR_EMPLOYEES_CHECK_TYPE_CHK
  check (CHECK_TYPE_ID >= 0)#

alter table PR_EMPLOYEES add constraint PR_EMPLOYEES_BENEFIT_CLASS_CHK
  check (BENEFIT_CLASS_ID >= 0)#

alter table PR_EMPLOYEES add constraint PR_EMPLOYEES_PAY_FREQUENCY_CHK
  check (PAY_FREQUENCY_ID >= 0)#

alter table PR_EMPLOYEES add constraint PR_EMPLOY_ETHNIC_BACKGROUND_CHK
  check (ETHNIC_BACKGROUND_ID >= 0)#

alter table PR_EMPLOYEES add constraint PR_EMPLOYEES_LABOR_CATEGORY_CHK
  check (LABOR_CATEGORY_ID >= 0)#

alter table PR_EMPLOYEES add constraint PR_EMPLOYEES_MARITAL_STATUS_CHK
  check (MARITAL_STATUS_ID >= 0)#

alter table PR_EMPLOYEES add constraint PR_EMPLOYEES_UNION_CHK
  check (UNION_ID >= 0)#

alter table PR_EMPLOYEES add constraint PR_EMPLOYEES_FED_MARITAL_CHK
  check (FED_MARITAL_ID >= 0)#

alter table PR_EMPLOYEES add constraint PR_EMPLOYEES_STATE_MARITAL_CHK
  check (STATE_MARITAL_ID >= 0)#

alter table PR_EMPLOYEES add constraint PR_EMPLOYEES_LOCAL_MARITAL_CHK
  check (LOCAL_MARITAL_ID >= 0)#

alter table PR_EMPLOYEES add constraint PR_EMPLOYIRECT_DEPOSIT_BANK_CHK
  check (PR_DIRECT_DEPOSIT_BANK_ID >= 0)#

alter table PR_EMPLOYEES add constraint PR_EMPLOYIRECT_DEP_TRX_CODE_CHK
  check (DIRECT_DEP_TRX_CODE_ID >= 0)#

alter table PR_EMPLOYEES add constraint PR_EMPLOYEES_FEDERAL_EIN_CHK
  check (FEDERAL_EIN_ID >= 0)#

alter table PR_EMPLOYEES add constraint PR_EMPLOYEES_HOURLY_STATUS_FK
  foreign key (HOURLY_STATUS_ID) references PR_HOURLY_STATUS_CODES (HOURLY_STATUS_ID)#

alter table PR_EMPLOYEE_ACCUMS add constraint PR_EMPLOYACCUMS_TOTALS_NAME_CHK
  check (TOTALS_NAME_ID >= 0)#

alter table PR_EMPLOYEE_ACCUM_ADJUSTS add constraint PR_EMPLOYM_ADJUSTS_PAY_TYPE_CHK
  check (PAY_TYPE_ID >= 0)#

alter table PR_EMPLOYEE_ATM_DESIG_PAYTYPES add constraint PR_EMPLOY_PAYTYPES_PAY_TYPE_CHK
  check (PAY_TYPE_ID >= 0)#

alter table PR_EMPLOYEE_ATM_DESIG_PAYTYPES add constraint PR_EMPLOYS_PR_ATM_PAY_DESIG_CHK
  check (PR_ATM_PAY_DESIG_ID >= 0)#

alter table PR_EMPLOYEE_AUDITS add constraint PR_EMPLOYEE_AUDITS_EMPLOYEE_CHK
  check (EMPLOYEE_ID >= 0)#

alter table PR_EMPLOYEE_EMER_CONTACTS add constraint PR_EMPLOY_CONTACTS_RELATION_CHK
  check (RELATION_ID >= 0)#

alter table PR_EMPLOYEE_LEAVE_HIST_TRXS add constraint PR_EMPLOYST_TRXS_LEAVE_CODE_CHK
  check (LEAVE_CODE_ID >= 0)#

alter table PR_EMPLOYEE_LEAVE_HIST_TRXS add constraint PR_EMPLOY_HIST_TRXS_PAYCHECK_FK
  foreign key (PAYCHECK_ID) references PR_CHECKS (PAYCHECK_ID)#

alter table PR_EMPLOYEE_PAY_GROUPS add constraint PR_EMPLOYOUPS_PAY_FREQUENCY_CHK
  check (PAY_FREQUENCY_ID >= 0)#

alter table PR_EMPLOYEE_TAXES add constraint PR_EMPLOYEE_TAXES_PAY_TYPE_CHK
  check (PAY_TYPE_ID >= 0)#

alter table PR_EMPLOYEE_W4_ADJUSTMENTS add constraint PR_EMPLOYJUSTMENTS_PAY_TYPE_CHK
  check (PAY_TYPE_ID >= 0)#

alter table PR_LABOR_CATEGORIES add constraint PR_LABOR_TEGORIES_WORK_COMP_CHK
  check (WORK_COMP_ID >= 0)#

alter table PR_LABOR_TEMPLATES add constraint PR_LABOR_TES_LABOR_CATEGORY_CHK
  check (LABOR_CATEGORY_ID >= 0)#

alter table PR_LABOR_TEMPLATES add constraint PR_LABOR_TEMPLATES_PAY_TYPE_CHK
  check (PAY_TYPE_ID >= 0)#

alter table PR_LABOR_TEMPLATES add constraint PR_LABOR_MPLATES_RECUR_CODE_CHK
  check (RECUR_CODE_ID >= 0)#

alter table PR_LEAVE_ALLOTMENTS add constraint PR_LEAVE_OTMENTS_LEAVE_CODE_CHK
  check (LEAVE_CODE_ID >= 0)#

alter table PR_OPTIONS add constraint PR_OPTIONS_PR_CHECKING_BANK_CHK
  check (PR_CHECKING_BANK_ID >= 0)#

alter table PR_OPTIONS add constraint PR_OPTIONS_DD_BANK_CHK
  check (DD_BANK_ID >= 0)#

alter table PR_OPTIONS add constraint PR_OPTIONEFAULT_FEDERAL_EIN_CHK
  check (DEFAULT_FEDERAL_EIN_ID >= 0)#

alter table PR_PAYROLL_TRANSACTIONS add constraint PR_PAYROLNSACTIONS_PAYCHECK_CHK
  check (PAYCHECK_ID >= 0)#

alter table PR_PAYROLL_TRANSACTIONS add constraint PR_PAYROLNSACTIONS_EMPLOYEE_CHK
  check (EMPLOYEE_ID >= 0)#

alter table PR_PAYROLL_TRANSACTIONS add constraint PR_PAYROLNSACTIONS_PAY_TYPE_CHK
  check (PAY_TYPE_ID >= 0)#

alter table PR_PAYROLL_TRANSACTIONS add constraint PR_PAYROLSACTIONS_WORK_COMP_CHK
  check (WORK_COMP_ID >= 0)#

alter table PR_PAY_TYPES add constraint PR_PAY_TYE_CALC_METHOD_CODE_CHK
  check (PAY_TYPE_CALC_METHOD_CODE_ID >= 0)#

alter table PR_PAY_TYPES add constraint PR_PAY_TYTYPE_CALC_AMT_CODE_CHK
  check (PAY_TYPE_CALC_AMT_CODE_ID >= 0)#

alter table PR_PAY_TYPES add constraint PR_PAY_TYPES_LABOR_CATEGORY_CHK
  check (LABOR_CATEGORY_ID >= 0)#

alter table PR_PAY_TYPES add constraint PR_PAY_TYTALS_TYPES_RPT_CAT_CHK
  check (TOTALS_TYPES_RPT_CAT_ID >= 0)#

alter table PR_PAY_TYPES add constraint PR_PAY_TYTOTALS_TYPES_HOURS_CHK
  check (TOTALS_TYPES_HOURS_ID >= 0)#

alter table PR_PAY_TYPES add constraint PR_PAY_TYALS_TYPES_PAY_TYPE_CHK
  check (TOTALS_TYPES_PAY_TYPE_ID >= 0)#

alter table PR_PAY_TYPES add constraint PR_PAY_TYPES_TAX_TABLE_CHK
  check (TAX_TABLE_ID >= 0)#

alter table PR_PAY_TYPES add constraint PR_PAY_TYES_TAX_TYPE_METHOD_CHK
  check (TAX_TYPE_METHOD_ID >= 0)#

alter table PR_PAY_TYPES add constraint PR_PAY_TYTYPE_DEDUCT_METHOD_CHK
  check (TAX_TYPE_DEDUCT_METHOD_ID >= 0)#

alter table PR_PAY_TYPES add constraint PR_PAY_TYTAX_TYPE_ALLOWANCE_CHK
  check (TAX_TYPE_ALLOWANCE_ID >= 0)#

alter table PR_PAY_TYPES add constraint PR_PAY_TY_PAY_TYPE_CATEGORY_CHK
  check (PAY_TYPE_CATEGORY_ID >= 0)#

alter table PR_PAY_TYPES add constraint PR_PAY_TYES_TAX_SOURCE_NAME_CHK
  check (TAX_SOURCE_NAME_ID >= 0)#

alter table PR_PAY_TYPES add constraint PR_PAY_TYPES_LEAVE_CODE_CHK
  check (LEAVE_CODE_ID >= 0)#

alter table PR_PAY_TYPES add constraint PR_PAY_TYPES_W2_BOX_12_CODE_CHK
  check (W2_BOX_12_CODE_ID >= 0)#

alter table PR_PAY_TYPE_CALC_METHOD_CODES add constraint PR_PAY_TY_TOTALS_TYPES_CALC_CHK
  check (TOTALS_TYPES_CALC_ID >= 0)#

alter table PR_PAY_TYPE_SAMPLES add constraint PR_PT_SAMPLES_CALC_METHOD_CHK
  check (PAY_TYPE_CALC_METHOD_CODE_ID >= 0)#

alter table PR_PAY_TYPE_SAMPLES add constraint PR_PT_SAMPLES_CALC_AMT_CHK
  check (PAY_TYPE_CALC_AMT_CODE_ID >= 0)#

alter table PR_PAY_TYPE_SAMPLES add constraint PR_PAY_TYLES_LABOR_CATEGORY_CHK
  check (LABOR_CATEGORY_ID >= 0)#

alter table PR_PAY_TYPE_SAMPLES add constraint PR_PT_SAMPLES_TOT_RPT_CAT_CHK
  check (TOTALS_TYPES_RPT_CAT_ID >= 0)#

alter table PR_PAY_TYPE_SAMPLES add constraint PR_PT_SAMPLES_TOT_HOURS_CHK
  check (TOTALS_TYPES_HOURS_ID >= 0)#

alter table PR_PAY_TYPE_SAMPLES add constraint PR_PT_SAMPLES_TOT_PAY_TYPE_CHK
  check (TOTALS_TYPES_PAY_TYPE_ID >= 0)#

alter table PR_PAY_TYPE_SAMPLES add constraint PR_PAY_TY_SAMPLES_TAX_TABLE_CHK
  check (TAX_TABLE_ID >= 0)#

alter table PR_PAY_TYPE_SAMPLES add constraint PR_PT_SAMPLES_TAX_METHOD_CHK
  check (TAX_TYPE_METHOD_ID >= 0)#

alter table PR_PAY_TYPE_SAMPLES add constraint PR_PT_SAMPLES_TAX_DEDUCT_CHK
  check (TAX_TYPE_DEDUCT_METHOD_ID >= 0)#

alter table PR_PAY_TYPE_SAMPLES add constraint PR_PT_SAMPLES_TAX_ALLOW_CHK
  check (TAX_TYPE_ALLOWANCE_ID >= 0)#

alter table PR_PAY_TYPE_SAMPLES add constraint PR_PT_SAMPLES_CATEGORY_CHK
  check (PAY_TYPE_CATEGORY_ID >= 0)#

alter table PR_PAY_TYPE_SAMPLES add constraint PR_PT_SAMPLES_TAX_SOURCE_CHK
  check (TAX_SOURCE_NAME_ID >= 0)#

alter table PR_PAY_TYPE_SAMPLES add constraint PR_PAY_TYSAMPLES_LEAVE_CODE_CHK
  check (LEAVE_CODE_ID >= 0)#

alter table PR_PAY_VOUCHERS add constraint PR_PAY_VOUCHERS_EMPLOYEE_CHK
  check (EMPLOYEE_ID >= 0)#

alter table PR_PAY_VOUCHER_CHECKS add constraint PR_PAY_VOER_CHECKS_PAYCHECK_CHK
  check (PAYCHECK_ID >= 0)#

alter table PR_PAY_VOUCHER_NOGL_ENTRIES add constraint PR_PAY_VOL_ENTRIES_PAY_TYPE_CHK
  check (PAY_TYPE_ID >= 0)#

alter table PR_PAY_VOUCHER_NOGL_ENTRIES add constraint PR_PAY_VOIES_LABOR_CATEGORY_CHK
  check (LABOR_CATEGORY_ID >= 0)#

alter table PR_PAY_VOUCHER_NOGL_ENTRIES add constraint PR_PAY_VONOGL_ENTRIES_ENTRY_CHK
  check (ENTRY_ID >= 0)#

alter table PR_PAY_VOUCHER_NOGL_ENTRIES add constraint PR_PAY_VOENTRIES_RECUR_CODE_CHK
  check (RECUR_CODE_ID >= 0)#

alter table PR_PAY_VOUCHER_NOGL_ENTRIES add constraint PR_PAY_VOIRECT_DEPOSIT_BANK_CHK
  check (PR_DIRECT_DEPOSIT_BANK_ID >= 0)#

alter table PR_PAY_VOUCHER_NOGL_ENTRIES add constraint PR_PAY_VOIRECT_DEP_TRX_CODE_CHK
  check (DIRECT_DEP_TRX_CODE_ID >= 0)#

alter table PR_PAY_VOUCHER_NOGL_ENTRIES add constraint PR_PAY_VOGL_ENTRIES_PR_RECUR_FK
  foreign key (PR_RECUR_ID) references PR_RECURS (PR_RECUR_ID)#

alter table PR_PAY_VOUCHER_TRX_ENTRIES add constraint PR_PAY_VOX_ENTRIES_PAY_TYPE_CHK
  check (PAY_TYPE_ID >= 0)#

alter table PR_PAY_VOUCHER_TRX_ENTRIES add constraint PR_PV_TRX_ENT_LABOR_CAT_CHK
  check (LABOR_CATEGORY_ID >= 0)#

alter table PR_PAY_VOUCHER_TRX_ENTRIES add constraint PR_PAY_VOX_ENTRIES_GL_ENTRY_CHK
  check (GL_ENTRY_ID >= 0)#

alter table PR_PAY_VOUCHER_TRX_ENTRIES add constraint PR_PV_TRX_ENT_RECUR_CODE_CHK
  check (RECUR_CODE_ID >= 0)#

alter table PR_PAY_VOUCHER_TRX_ENTRIES add constraint PR_PV_TRX_ENT_DD_TRX_CODE_CHK
  check (DIRECT_DEP_TRX_CODE_ID >= 0)#

alter table PR_RECURS add constraint PR_RECURS_PAY_TYPE_CHK
  check (PAY_TYPE_ID >= 0)#

alter table PR_RECURS add constraint PR_RECURS_RECUR_CODE_CHK
  check (RECUR_CODE_ID >= 0)#

alter table PR_RECURS add constraint PR_RECURSIRECT_DEPOSIT_BANK_CHK
  check (PR_DIRECT_DEPOSIT_BANK_ID >= 0)#

alter table PR_RECURS add constraint PR_RECURSIRECT_DEP_TRX_CODE_CHK
  check (DIRECT_DEP_TRX_CODE_ID >= 0)#

alter table PR_RECURS add constraint PR_RECURS_LABOR_CATEGORY_CHK
  check (LABOR_CATEGORY_ID >= 0)#

alter table PR_RECUR_CODES add constraint PR_RECUR_ES_RECUR_TYPE_CODE_CHK
  check (RECUR_TYPE_CODE_ID >= 0)#

alter table PR_TAX_TABLE_DETAILS add constraint PR_TAX_TAAILS_FILING_STATUS_CHK
  check (FILING_STATUS_ID >= 0)#

alter table PR_UNIONS add constraint PR_UNIONSAC_RECUR_TYPE_CODE_CHK
  check (VAC_RECUR_TYPE_CODE_ID >= 0)#

alter table PR_UNIONS add constraint PR_UNIONSAC_LEAVE_ALLOTMENT_CHK
  check (VAC_LEAVE_ALLOTMENT_ID >= 0)#

alter table PR_UNIONS add constraint PR_UNIONSIC_RECUR_TYPE_CODE_CHK
  check (SIC_RECUR_TYPE_CODE_ID >= 0)#

alter table PR_UNIONS add constraint PR_UNIONSIC_LEAVE_ALLOTMENT_CHK
  check (SIC_LEAVE_ALLOTMENT_ID >= 0)#

alter table PR_UNIONS add constraint PR_UNIONSER_RECUR_TYPE_CODE_CHK
  check (PER_RECUR_TYPE_CODE_ID >= 0)#

alter table PR_UNIONS add constraint PR_UNIONSER_LEAVE_ALLOTMENT_CHK
  check (PER_LEAVE_ALLOTMENT_ID >= 0)#

alter table PR_W2S add constraint PR_W2S_EMPLOYEE_FK
  foreign key (EMPLOYEE_ID) references PR_EMPLOYEES (EMPLOYEE_ID)#

alter table PR_W2S add constraint PR_W2S_W2_YEAR_CHK
  check (W2_YEAR >= 0)#

alter table PR_W2S add constraint PR_W2S_ORIGINAL_W2_FK
  foreign key (ORIGINAL_W2_ID) references PR_W2S (PR_W2_ID)#

alter table PR_W2_CODES add constraint PR_W2_COD_PR_W2_BOX_12_CODE_CHK
  check (PR_W2_BOX_12_CODE_ID >= 0)#

alter table SY_RPT_COLUMNS add constraint SY_RPT_COLUMNS_FORMULA_CHK
  check (FORMULA_ID >= 0)#

alter table SY_RPT_FORMULA_DETAILS add constraint SY_RPT_FODETAILS_TOTALS_NAME_FK
  foreign key (TOTALS_NAME_ID) references SY_TOTAL_NAMES (TOTALS_NAME_ID)#

alter table SY_RPT_FORMULA_DETAILS add constraint SY_RPT_FOTAILS_FORMULA_TOTAL_FK
  foreign key (FORMULA_TOTAL_ID) references SY_RPT_FORMULA_NAMES (FORMULA_ID)#
