-- 5.0 only: the numeric for variable is the loop counter itself
for i = 1, 3 do
  i = i * 2
  io.write(i, " ")
end
print()
local fs = {}
for i = 1, 3 do fs[i] = function() return i end end
print(fs[1](), fs[2](), fs[3]())
local gs = {}
for i, v in ipairs({"a", "b"}) do gs[i] = function() return v end end
print(gs[1](), gs[2]())
