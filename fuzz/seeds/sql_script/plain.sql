create table t (id integer not null primary key)#

-- a comment
insert into t values (1)#
#
