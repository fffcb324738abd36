/* The metadata database ":velnor_metadata.fdb" of a server: aliases,
   archives and folders of each suite, the server's operating-system options
   and the option entries of applications and users.

   Run with isql on a new, empty database (default character set ISO8859_1)
   as the server's administrator. The account "velnor_metadata" is made on
   the server separately (its password is a setting of the installation),
   then the first OS_OPTIONS row gets the administrator's password:
     update OS_OPTIONS set FIREBIRD_SYSDBA_PASSWORD = '...';
   The row below holds a placeholder until then. */

create domain MD_SUITE_CODE_VALUE as varchar(3) not null;
create domain MD_APP_CODE_VALUE as varchar(2) not null;
create domain MD_USER_NAME_VALUE as varchar(31) not null;
create domain MD_SECTION_NAME_VALUE as varchar(128) not null;
create domain MD_IDENT_NAME_VALUE as varchar(128) not null;
create domain MD_OPTION_TEXT_VALUE as varchar(128);
create domain MD_ALIAS_NAME_VALUE as varchar(30) not null;
create domain MD_ALIAS_PATH_VALUE as varchar(255);
create domain MD_FOLDER_PATH_VALUE as varchar(255);
create domain MD_COMMENT_VALUE as varchar(255);
create domain MD_STAMP_VALUE as timestamp not null;
create domain MD_PATH_SEPARATOR_VALUE as varchar(1);
create domain MD_FOLDER_SEPARATOR_VALUE as varchar(1);
create domain MD_EOL_USES_CR_VALUE as varchar(1) check (value in ('n', 'y'));
create domain MD_EOL_USES_LF_VALUE as varchar(1) check (value in ('n', 'y'));
create domain MD_PASSWORD_VALUE as varchar(8);
create domain MD_TAG_PROPERTY_VALUE as varchar(25);

create table APP_OPTIONS (
  OPT_SUITE MD_SUITE_CODE_VALUE,
  OPT_APP MD_APP_CODE_VALUE,
  OPT_SECTION MD_SECTION_NAME_VALUE,
  OPT_IDENT MD_IDENT_NAME_VALUE,
  OPT_VALUE MD_OPTION_TEXT_VALUE,
  constraint PK_APP_OPTIONS primary key (OPT_SUITE, OPT_APP, OPT_SECTION, OPT_IDENT)
);

create table USER_OPTIONS (
  OPT_SUITE MD_SUITE_CODE_VALUE,
  OPT_APP MD_APP_CODE_VALUE,
  OPT_USER MD_USER_NAME_VALUE,
  OPT_SECTION MD_SECTION_NAME_VALUE,
  OPT_IDENT MD_IDENT_NAME_VALUE,
  OPT_VALUE MD_OPTION_TEXT_VALUE,
  constraint PK_USER_OPTIONS primary key (OPT_SUITE, OPT_APP, OPT_USER, OPT_SECTION, OPT_IDENT)
);

create table DB_ALIASES (
  ALIAS_SUITE MD_SUITE_CODE_VALUE,
  ALIAS_NAME MD_ALIAS_NAME_VALUE,
  ALIAS_PATH MD_ALIAS_PATH_VALUE,
  constraint PK_DB_ALIASES primary key (ALIAS_SUITE, ALIAS_NAME)
);

create table DB_ARCHIVES (
  ALIAS_SUITE MD_SUITE_CODE_VALUE,
  ALIAS_NAME MD_ALIAS_NAME_VALUE,
  ARCHIVE_STAMP MD_STAMP_VALUE,
  ARCHIVE_PATH MD_FOLDER_PATH_VALUE,
  ARCHIVE_COMMENT MD_COMMENT_VALUE,
  constraint PK_DB_ARCHIVES primary key (ALIAS_SUITE, ALIAS_NAME, ARCHIVE_STAMP)
);

create table DB_FOLDERS (
  FOLDER_SUITE MD_SUITE_CODE_VALUE,
  DEFAULT_ALIAS_FOLDER MD_FOLDER_PATH_VALUE,
  DEFAULT_ARCHIVES_FOLDER MD_FOLDER_PATH_VALUE,
  UPDATES_FOLDER MD_FOLDER_PATH_VALUE,
  REPORTS_FOLDER MD_FOLDER_PATH_VALUE,
  constraint PK_DB_FOLDERS primary key (FOLDER_SUITE)
);

create table OS_OPTIONS (
  PATH_SEPARATOR MD_PATH_SEPARATOR_VALUE,
  FOLDER_SEPARATOR MD_FOLDER_SEPARATOR_VALUE,
  EOL_USES_CR MD_EOL_USES_CR_VALUE,
  EOL_USES_LF MD_EOL_USES_LF_VALUE,
  COMMON_DOCS_FOLDER MD_FOLDER_PATH_VALUE,
  COMMON_APPDATA_FOLDER MD_FOLDER_PATH_VALUE,
  FIREBIRD_HOME_FOLDER MD_FOLDER_PATH_VALUE,
  FIREBIRD_SYSDBA_PASSWORD MD_PASSWORD_VALUE,
  TAG_PROPERTY MD_TAG_PROPERTY_VALUE
);

insert into OS_OPTIONS (PATH_SEPARATOR, FOLDER_SEPARATOR, EOL_USES_CR, EOL_USES_LF, COMMON_DOCS_FOLDER,
                        COMMON_APPDATA_FOLDER, FIREBIRD_HOME_FOLDER, FIREBIRD_SYSDBA_PASSWORD, TAG_PROPERTY)
  values (':', '/', 'n', 'y', '/var/lib/velnor/', '/etc/xdg/', '/usr/lib/x86_64-linux-gnu/firebird/3.0/',
          'unset', 'tag');

grant select, insert, update, delete on APP_OPTIONS to velnor_metadata;
grant select, insert, update, delete on USER_OPTIONS to velnor_metadata;
grant select, insert, update, delete on DB_ALIASES to velnor_metadata;
grant select, insert, update, delete on DB_ARCHIVES to velnor_metadata;
grant select, insert, update, delete on DB_FOLDERS to velnor_metadata;
grant select, insert, update, delete on OS_OPTIONS to velnor_metadata;

commit;
