/* Users, security groups and rights of the suite: the tables, the views and
   the procedure that answer who holds which right, the privilege grants run
   after the model changes, and the tag that marks the server accounts made
   for this database. */

/* The substring function of the old function library (characters m to n),
   which the security statements use. */
create function SUBSTR (S VARCHAR(8191), M INTEGER, N INTEGER)
returns VARCHAR(8191)
as
begin
  if (m < 1) then m = 1;
  if (n < m) then return '';
  return substring(s from m for n - m + 1);
end#

create table SY_ATH_USERS (
  USER_CODE VARCHAR(30) NOT NULL,
  FIRST_NAME VARCHAR(30),
  LAST_NAME VARCHAR(30),
  constraint SY_ATH_USERS_PK primary key (USER_CODE)
)#

create table SY_ATH_GROUPS (
  GROUP_CODE VARCHAR(30) NOT NULL,
  GROUP_NAME VARCHAR(20),
  constraint SY_ATH_GROUPS_PK primary key (GROUP_CODE)
)#

create table SY_ATH_RIGHTS (
  RIGHT_CODE VARCHAR(30) NOT NULL,
  RIGHT_NAME VARCHAR(60),
  constraint SY_ATH_RIGHTS_PK primary key (RIGHT_CODE)
)#

/* A membership goes with its user or group; a group's code rewritten in
   upper case carries its memberships and rights along. */
create table SY_ATH_GROUPS_USERS (
  GROUP_CODE VARCHAR(30) NOT NULL,
  USER_CODE VARCHAR(30) NOT NULL,
  constraint SY_ATH_GROUPS_USERS_PK primary key (GROUP_CODE, USER_CODE),
  constraint SY_ATH_GROUPS_USERS_GROUP_FK foreign key (GROUP_CODE)
    references SY_ATH_GROUPS (GROUP_CODE) on update cascade on delete cascade,
  constraint SY_ATH_GROUPS_USERS_USER_FK foreign key (USER_CODE)
    references SY_ATH_USERS (USER_CODE) on update cascade on delete cascade
)#

create table SY_ATH_GROUPS_RIGHTS (
  GROUP_CODE VARCHAR(30) NOT NULL,
  RIGHT_CODE VARCHAR(30) NOT NULL,
  constraint SY_ATH_GROUPS_RIGHTS_PK primary key (GROUP_CODE, RIGHT_CODE),
  constraint SY_ATH_GROUPS_RIGHTS_GROUP_FK foreign key (GROUP_CODE)
    references SY_ATH_GROUPS (GROUP_CODE) on update cascade on delete cascade,
  constraint SY_ATH_GROUPS_RIGHTS_RIGHT_FK foreign key (RIGHT_CODE)
    references SY_ATH_RIGHTS (RIGHT_CODE) on update cascade on delete cascade
)#

/* The rights each user holds through the groups. */
create view SY_ATH_USER_RIGHTS (USER_CODE, GROUP_CODE, RIGHT_CODE) as
  select gu.USER_CODE, gu.GROUP_CODE, gr.RIGHT_CODE
    from SY_ATH_GROUPS_USERS gu
    join SY_ATH_GROUPS_RIGHTS gr on gr.GROUP_CODE = gu.GROUP_CODE#

/* The same with the users' names, for lists of the users holding a right. */
create view SY_ATH_ALL_USER_RIGHTS (USER_CODE, FIRST_NAME, LAST_NAME, GROUP_CODE, RIGHT_CODE) as
  select u.USER_CODE, u.FIRST_NAME, u.LAST_NAME, gu.GROUP_CODE, gr.RIGHT_CODE
    from SY_ATH_USERS u
    join SY_ATH_GROUPS_USERS gu on gu.USER_CODE = u.USER_CODE
    join SY_ATH_GROUPS_RIGHTS gr on gr.GROUP_CODE = gu.GROUP_CODE#

/* 'Y' when the connected user belongs to a group of the application (the
   first two letters of the group's code), else 'N'. */
create procedure SY_ATH_CHECK_APP_GROUPSYN (APP_CODE VARCHAR(30))
returns (IN_SUITE_GROUP VARCHAR(1))
as
begin
  IN_SUITE_GROUP = 'N';
  if (exists(select 1 from SY_ATH_GROUPS_USERS gu
              where lower(gu.USER_CODE) = lower(current_user)
                and lower(substring(gu.GROUP_CODE from 1 for 2)) = lower(substring(:APP_CODE from 1 for 2)))) then
    IN_SUITE_GROUP = 'Y';
  suspend;
end#

/* Every user may ask which rights and groups he holds, before the privilege
   grants gave him anything else: the login check needs it. */
grant select on SY_ATH_USER_RIGHTS to public#

grant execute on procedure SY_ATH_CHECK_APP_GROUPSYN to public#

grant select on SY_ATH_GROUPS_USERS to procedure SY_ATH_CHECK_APP_GROUPSYN#

/* One grant statement a line: every user of the table gets the use of every
   table, view and procedure of the database. Names are written as quoted
   identifiers. */
create view SY_ATH_PRIVILEGE_GRANTS (SQL_LINE) as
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
     and lower(trim(u.USER_CODE)) not in ('sysdba', 'velnor_metadata', 'public', 'velnor_operator')#

/* The tag of the server accounts made for this database: several
   databases may share one server, and each manages only its own accounts. */
create table SY_ATH_ACCOUNT_TAG (
  ACCOUNT_TAG VARCHAR(38) NOT NULL
)#

insert into SY_ATH_ACCOUNT_TAG (ACCOUNT_TAG)
  select uuid_to_char(gen_uuid()) from RDB$DATABASE#

/* The administrators: the administration right, its group, and the server's
   administrator in it. */
insert into SY_ATH_RIGHTS (RIGHT_CODE, RIGHT_NAME) values ('sy_admin_auth', 'Administer security')#

insert into SY_ATH_GROUPS (GROUP_CODE, GROUP_NAME) values ('sy_admins', 'Administrators')#

insert into SY_ATH_GROUPS_RIGHTS (GROUP_CODE, RIGHT_CODE) values ('sy_admins', 'sy_admin_auth')#

insert into SY_ATH_USERS (USER_CODE, FIRST_NAME, LAST_NAME) values ('SYSDBA', 'SYSDBA', 'SYSDBA')#

insert into SY_ATH_GROUPS_USERS (GROUP_CODE, USER_CODE) values ('sy_admins', 'SYSDBA')#

/* The groups of each user with their names, and each user's rights with
   the rights' names, for the users and rights report. */
create view SY_ATH_ALL_USER_GROUPS (USER_CODE, GROUP_CODE, GROUP_NAME) as
  select gu.USER_CODE, gu.GROUP_CODE, g.GROUP_NAME
    from SY_ATH_GROUPS_USERS gu
    join SY_ATH_GROUPS g on g.GROUP_CODE = gu.GROUP_CODE#

create or alter view SY_ATH_ALL_USER_RIGHTS (USER_CODE, FIRST_NAME, LAST_NAME, GROUP_CODE, RIGHT_CODE, RIGHT_NAME) as
  select u.USER_CODE, u.FIRST_NAME, u.LAST_NAME, gu.GROUP_CODE, gr.RIGHT_CODE, r.RIGHT_NAME
    from SY_ATH_USERS u
    join SY_ATH_GROUPS_USERS gu on gu.USER_CODE = u.USER_CODE
    join SY_ATH_GROUPS_RIGHTS gr on gr.GROUP_CODE = gu.GROUP_CODE
    join SY_ATH_RIGHTS r on r.RIGHT_CODE = gr.RIGHT_CODE#
