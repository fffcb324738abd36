select '#' from x #
# 
update t set a = 1
   where b = 2   #  

#
