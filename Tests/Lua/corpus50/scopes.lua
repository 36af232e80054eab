-- 5.0 only: `until' cannot see the body's locals; a table is its own iterator; -0 folds to 0
local n = 0
repeat
  local done = true
  n = n + 1
until done or n >= 3
print(n)
local s = 0
for k, v in {10, 20, 30} do s = s + v end
print(s)
print(-0, 0 == -0)
print([[a[[b]]c]], [[
x]])
