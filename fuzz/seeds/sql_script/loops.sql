?
select 1, 2 from rdb$database#
update t set x = %loopvar%#
?select 0 from rdb$database#
#
?#
