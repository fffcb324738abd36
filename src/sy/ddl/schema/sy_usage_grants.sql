/* The privilege grants cover everything a user of the programs touches: besides
   every table, view and procedure, the use of every generator (the keys of new
   rows) and every exception (raised by the procedures), and the execution of
   every function. A database upgraded to this script gets the further grants
   for its existing users from the privilege grants run after the upgrade. */
create or alter view SY_ATH_PRIVILEGE_GRANTS (SQL_LINE) as
  select cast('grant all on "' || replace(trim(r.RDB$RELATION_NAME), '"', '""') || '" to user "' ||
              replace(upper(trim(u.USER_CODE)), '"', '""') || '"' as VARCHAR(200))
    from SY_ATH_USERS u
    cross join RDB$RELATIONS r
   where coalesce(r.RDB$SYSTEM_FLAG, 0) = 0
     and lower(trim(u.USER_CODE)) not in ('sysdba', 'velnor_metadata', 'public', 'velnor_operator')
  union all
  select cast('grant execute on procedure "' || replace(trim(p.RDB$PROCEDURE_NAME), '"', '""') || '" to user "' ||
              replace(upper(trim(u.USER_CODE)), '"', '""') || '"' as VARCHAR(200))
    from SY_ATH_USERS u
    cross join RDB$PROCEDURES p
   where coalesce(p.RDB$SYSTEM_FLAG, 0) = 0
     and lower(trim(u.USER_CODE)) not in ('sysdba', 'velnor_metadata', 'public', 'velnor_operator')
  union all
  select cast('grant usage on generator "' || replace(trim(g.RDB$GENERATOR_NAME), '"', '""') || '" to user "' ||
              replace(upper(trim(u.USER_CODE)), '"', '""') || '"' as VARCHAR(200))
    from SY_ATH_USERS u
    cross join RDB$GENERATORS g
   where coalesce(g.RDB$SYSTEM_FLAG, 0) = 0
     and lower(trim(u.USER_CODE)) not in ('sysdba', 'velnor_metadata', 'public', 'velnor_operator')
  union all
  select cast('grant usage on exception "' || replace(trim(e.RDB$EXCEPTION_NAME), '"', '""') || '" to user "' ||
              replace(upper(trim(u.USER_CODE)), '"', '""') || '"' as VARCHAR(200))
    from SY_ATH_USERS u
    cross join RDB$EXCEPTIONS e
   where coalesce(e.RDB$SYSTEM_FLAG, 0) = 0
     and lower(trim(u.USER_CODE)) not in ('sysdba', 'velnor_metadata', 'public', 'velnor_operator')
  union all
  select cast('grant execute on function "' || replace(trim(f.RDB$FUNCTION_NAME), '"', '""') || '" to user "' ||
              replace(upper(trim(u.USER_CODE)), '"', '""') || '"' as VARCHAR(200))
    from SY_ATH_USERS u
    cross join RDB$FUNCTIONS f
   where coalesce(f.RDB$SYSTEM_FLAG, 0) = 0 and f.RDB$PACKAGE_NAME is null and coalesce(f.RDB$LEGACY_FLAG, 0) = 0
     and lower(trim(u.USER_CODE)) not in ('sysdba', 'velnor_metadata', 'public', 'velnor_operator')#
