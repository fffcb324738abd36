insert into t values (1)#
?
select 1 from rdb$database#
?text#
unfinished
--++QORSCMLC+2-1
