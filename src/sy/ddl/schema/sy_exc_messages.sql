/* The texts the exception handler shows in place of the server's message when
   a statement is refused by a constraint: the handler looks a text up by the
   constraint's name (EXCEPTION_MESSAGE); ACTION_CODE "D" marks the text for a
   refused delete, "I" a text for a refused insert. */

insert into SY_EXC_MESSAGES (SY_EXC_MESSAGE_ID, CONTEXT_CODE, SUBCONTEXT_CODE, ACTION_CODE, EXCEPTION_MESSAGE, USER_MESSAGE)
  values (gen_id(sy_exc_message_ids, 1), 'CR', 'CR_DEPARTMENTS', 'D', 'CR_QUICKCODE_DEPT_FK',
  'This department cannot be deleted because quick codes still belong to it. Delete its quick codes first.')#

insert into SY_EXC_MESSAGES (SY_EXC_MESSAGE_ID, CONTEXT_CODE, SUBCONTEXT_CODE, ACTION_CODE, EXCEPTION_MESSAGE, USER_MESSAGE)
  values (gen_id(sy_exc_message_ids, 1), 'CR', 'CR_DEPARTMENTS', 'D', 'CR_SUMCODE_DEPT_FK',
  'This department cannot be deleted because summary codes still belong to it. Delete its summary codes first.')#

insert into SY_EXC_MESSAGES (SY_EXC_MESSAGE_ID, CONTEXT_CODE, SUBCONTEXT_CODE, ACTION_CODE, EXCEPTION_MESSAGE, USER_MESSAGE)
  values (gen_id(sy_exc_message_ids, 1), 'CR', 'CR_DEPARTMENTS', 'D', 'CR_TRANSCODE_DEPT_FK',
  'This department cannot be deleted because transaction codes still belong to it. Delete its transaction codes first.')#

insert into SY_EXC_MESSAGES (SY_EXC_MESSAGE_ID, CONTEXT_CODE, SUBCONTEXT_CODE, ACTION_CODE, EXCEPTION_MESSAGE, USER_MESSAGE)
  values (gen_id(sy_exc_message_ids, 1), 'CR', 'CR_DEPARTMENTS', 'D', 'CR_DEPOSITS_CR_DEPT_FK',
  'This department cannot be deleted because deposits have been made for it. Mark the department inactive instead.')#

insert into SY_EXC_MESSAGES (SY_EXC_MESSAGE_ID, CONTEXT_CODE, SUBCONTEXT_CODE, ACTION_CODE, EXCEPTION_MESSAGE, USER_MESSAGE)
  values (gen_id(sy_exc_message_ids, 1), 'CR', 'CR_REPORTING_CATS', 'D', 'CR_TCDTL_REPCAT_FK',
  'This reporting category cannot be deleted because transaction codes still use it. Change those transaction codes first.')#

insert into SY_EXC_MESSAGES (SY_EXC_MESSAGE_ID, CONTEXT_CODE, SUBCONTEXT_CODE, ACTION_CODE, EXCEPTION_MESSAGE, USER_MESSAGE)
  values (gen_id(sy_exc_message_ids, 1), 'CR', 'CR_SUMMARY_CODES', 'D', 'CR_TCDTL_SUMMARY_FK',
  'This summary code cannot be deleted because transaction codes still use it. Change those transaction codes first.')#

insert into SY_EXC_MESSAGES (SY_EXC_MESSAGE_ID, CONTEXT_CODE, SUBCONTEXT_CODE, ACTION_CODE, EXCEPTION_MESSAGE, USER_MESSAGE)
  values (gen_id(sy_exc_message_ids, 1), 'BB', 'BB_BANK_ACCOUNTS', 'I', 'BB_BANK_ACCOUNTS_PK',
  'This bank already has an account with that account code. Enter a different account code.')#
