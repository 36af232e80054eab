-- string building: concatenation, table.concat and number formatting
local parts = {}
local size = 0
for round = 1, 100 do
  local s = ""
  for i = 1, 1000 do s = s .. "x" end
  for i = 1, 3000 do parts[i] = "item" .. i end
  local joined = table.concat(parts, ",")
  size = string.len(s) + string.len(joined)
end
print(size)
