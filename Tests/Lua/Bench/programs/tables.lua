-- table-heavy loop: array fill, record fields, reads and rewrites
local total = 0
for round = 1, 300 do
  local t = {}
  for i = 1, 10000 do t[i] = i end
  local r = {x = 0, y = 0, z = 1}
  for i = 1, 10000 do
    r.x = t[i] + r.z
    r.y = r.x - r.z
    t[i] = r.y
  end
  total = total + t[10000] - 10000 + 1
end
print(total)
