-- loops: numeric and generic for, while, repeat, nested loops with break
local s = 0
for i = 1, 10 do s = s + i end
print(s)
for i = 10, 1, -3 do io.write(i, " ") end
print()
for i = 0, 1, 0.25 do io.write(i * 4, " ") end
print()
for i = 5, 1 do print("never") end
for i = 1, 0, -1 do io.write(i, " ") end
print()
local n = 0
repeat n = n + 1 until n >= 5
print(n)
while true do n = n - 1 if n < 2 then break end end
print(n)
local count = 0
for i = 1, 10 do
  for j = 1, 10 do
    if j > i then break end
    count = count + 1
  end
end
print(count)
local found
for i = 1, 9 do
  local j = 1
  while j <= 9 do
    if i * j == 42 then found = i .. "x" .. j break end
    j = j + 1
  end
  if found then break end
end
print(found)
local t = {"a", "b", "c"}
for i, v in ipairs(t) do io.write(i, "=", v, " ") end
print()
local total = 0
local w = 0
local even = false
while w < 100 and total < 1000 do
  w = w + 1
  even = not even
  if not even then total = total + w end
end
print(w, total)
local r = 0
repeat
  local x = r * 2
  r = r + 1
until r * 2 >= 20 or r > 100
print(r)
local acc = {}
for k = 1, 3 do
  local v = k
  if v == 2 then break end
  table.insert(acc, v)
end
print(table.getn(acc))
-- an iterator function with state
local function range(n)
  local i = 0
  return function()
    i = i + 1
    if i <= n then return i, i * i end
  end
end
local sq = 0
for i, v in range(5) do sq = sq + v end
print(sq)
local function iter(state, ctl)
  if ctl < state then return ctl + 1 end
end
local steps = 0
for v in iter, 7, 0 do steps = steps + v end
print(steps)
-- a stateless iterator over a record, like next
local function fields(t, k)
  local order = {a = "b", b = "c"}
  if k == nil then k = "a" else k = order[k] end
  if k then return k, t[k] end
end
local fsum, fkeys = 0, ""
for k, v in fields, {a = 1, b = 2, c = 3} do fsum = fsum + v fkeys = fkeys .. k end
print(fsum, fkeys)
for i = 1, 3 do
  for j = 1, 3 do
    for k = 1, 3 do
      if i + j + k == 9 then print("nine at", i, j, k) end
    end
  end
end
