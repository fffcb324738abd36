/* The security administrators (the users holding sy_admin_auth, the members
   of sy_admins) give the other users their rights to the database: they get
   their own privileges with the grant option, or every grant they run fails
   with "no grant option". The grants that the owner runs after an upgrade
   give it to the administrators of databases made before.

   One grant statement a line for every user other than the reserved ones
   and the one running the grants (a user cannot give himself anything):
   every table and view, procedure, generator, exception and function. The
   engine lets only a function's owner grant its use, whatever grant option
   another user holds: the function lines are the owner's alone, and the
   functions every user needs are granted to all (below). */
create or alter view SY_ATH_PRIVILEGE_GRANTS (SQL_LINE) as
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

/* The substring function of the security statements holds no data: every
   user may use it, also a user whom an administrator made. */
grant execute on function SUBSTR to public#
