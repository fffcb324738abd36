create procedure p as
begin
  insert into t values (2);
end#
?select count(*), (select count(*) from t) from t where id > 0#
update t set id = -id
 where id = %loopvar%#
