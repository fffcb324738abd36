/* A user who no longer holds sy_admin_auth (moved out of sy_admins, or
   removed) keeps no grant option: a grant run first withdraws every grant
   option such a user holds, then grants as before, without the option.
   Withdrawing the option takes nothing from the users he gave privileges to.

   The engine lets SYSDBA and the database's owner withdraw an option that
   another user granted (REVOKE ... GRANTED BY); any other user withdraws
   only the options he granted himself. So the owner's grant run withdraws
   them all, and an administrator's run those he gave. The reserved users
   and an object's own owner (a user is never his own grantor otherwise)
   are left alone. */
create or alter view SY_ATH_PRIVILEGE_GRANTS (SQL_LINE) as
  select cast('revoke grant option for ' ||
              decode(p.RDB$OBJECT_TYPE, 0, 'all on "', 5, 'execute on procedure "', 7, 'usage on exception "',
                     14, 'usage on generator "', 15, 'execute on function "') ||
              replace(trim(p.RDB$RELATION_NAME), '"', '""') || '" from user "' ||
              replace(trim(p.RDB$USER), '"', '""') || '"' ||
              case when trim(p.RDB$GRANTOR) = upper(current_user) then ''
                   else ' granted by "' || replace(trim(p.RDB$GRANTOR), '"', '""') || '"' end as VARCHAR(200))
    from (select distinct RDB$USER, RDB$GRANTOR, RDB$RELATION_NAME, RDB$OBJECT_TYPE
            from RDB$USER_PRIVILEGES
           where RDB$GRANT_OPTION = 1 and RDB$USER_TYPE = 8 and RDB$OBJECT_TYPE in (0, 5, 7, 14, 15)
             and RDB$USER <> RDB$GRANTOR) p
    cross join MON$DATABASE d
   where lower(trim(p.RDB$USER)) not in ('sysdba', 'velnor_metadata', 'public', 'velnor_operator')
     and (trim(p.RDB$GRANTOR) = upper(current_user) or upper(current_user) in ('SYSDBA', trim(d.MON$OWNER)))
     and not exists(select 1 from SY_ATH_USER_RIGHTS ur
                     where upper(trim(ur.USER_CODE)) = trim(p.RDB$USER) and lower(trim(ur.RIGHT_CODE)) = 'sy_admin_auth')
  union all
  select cast(o.GRANT_HEAD || ' to user "' || replace(upper(trim(u.USER_CODE)), '"', '""') || '"' ||
              case when exists(select 1 from SY_ATH_USER_RIGHTS ur
                                where ur.USER_CODE = u.USER_CODE and lower(trim(ur.RIGHT_CODE)) = 'sy_admin_auth')
                   then cast(' with grant option' as VARCHAR(18)) else cast('' as VARCHAR(18)) end as VARCHAR(200))
    from (select cast('grant all on "' || replace(trim(r.RDB$RELATION_NAME), '"', '""') || '"' as VARCHAR(120))
            from RDB$RELATIONS r
           where coalesce(r.RDB$SYSTEM_FLAG, 0) = 0
          union all
          select 'grant execute on procedure "' || replace(trim(p.RDB$PROCEDURE_NAME), '"', '""') || '"'
            from RDB$PROCEDURES p
           where coalesce(p.RDB$SYSTEM_FLAG, 0) = 0
          union all
          select 'grant usage on generator "' || replace(trim(g.RDB$GENERATOR_NAME), '"', '""') || '"'
            from RDB$GENERATORS g
           where coalesce(g.RDB$SYSTEM_FLAG, 0) = 0
          union all
          select 'grant usage on exception "' || replace(trim(e.RDB$EXCEPTION_NAME), '"', '""') || '"'
            from RDB$EXCEPTIONS e
           where coalesce(e.RDB$SYSTEM_FLAG, 0) = 0
          union all
          select 'grant execute on function "' || replace(trim(f.RDB$FUNCTION_NAME), '"', '""') || '"'
            from RDB$FUNCTIONS f
           where coalesce(f.RDB$SYSTEM_FLAG, 0) = 0 and f.RDB$PACKAGE_NAME is null
             and coalesce(f.RDB$LEGACY_FLAG, 0) = 0 and trim(f.RDB$OWNER_NAME) = upper(current_user)) o (GRANT_HEAD)
    cross join SY_ATH_USERS u
   where lower(trim(u.USER_CODE)) not in ('sysdba', 'velnor_metadata', 'public', 'velnor_operator')
     and upper(trim(u.USER_CODE)) <> upper(current_user)#
