/* The SQL scripts run on this database through the program's Run SQL Script
   command: one row per run that executed, with the script's file and text,
   whether every statement succeeded ('y' or 'n') and the errors. */
create table SY_SQL_SCRIPTS (
  SQL_FILENAME VARCHAR(255),
  SQL_STATEMENT BLOB SUB_TYPE TEXT,
  SQL_SUCCESSFUL_YN VARCHAR(1),
  SQL_ERROR_TEXT BLOB SUB_TYPE TEXT
)#
