-- upvalues closed when blocks end: per-iteration locals, break out of captured scopes
local fns = {}
for i = 1, 3 do
  local j = i
  fns[i] = function() j = j + 100 return j end
end
print(fns[1](), fns[2](), fns[3](), fns[1]())
local saved = {}
local i = 0
while true do
  i = i + 1
  local captured = i * 2
  saved[i] = function() return captured end
  if i >= 4 then break end
end
print(saved[1](), saved[2](), saved[4]())
local gens = {}
for _, name in ipairs({"a", "b", "c"}) do
  local label = name .. "!"
  table.insert(gens, function() return label end)
end
print(gens[1](), gens[2](), gens[3]())
local function pair()
  local shared = 0
  local function up() shared = shared + 1 end
  local function read() return shared end
  return up, read
end
local up1, read1 = pair()
local up2, read2 = pair()
up1() up1() up2()
print(read1(), read2())
local outerfns = {}
do
  local base = 10
  for k = 1, 2 do
    local offset = k
    outerfns[k] = function(x) return base + offset + x end
  end
  base = 20
end
print(outerfns[1](1), outerfns[2](2))
local nestedfn
do
  local a = 1
  do
    local b = 2
    nestedfn = function() a = a + b b = b + 1 return a end
  end
end
print(nestedfn(), nestedfn(), nestedfn())
local function mkcounter()
  local c = 0
  return {
    incr = function() c = c + 1 return c end,
    get = function() return c end,
  }
end
local c1, c2 = mkcounter(), mkcounter()
c1.incr() c1.incr() c2.incr()
print(c1.get(), c2.get())
local acc = {}
local n = 0
repeat
  n = n + 1
  local sq = n * n
  acc[n] = function() return sq end
until n == 3
print(acc[1](), acc[2](), acc[3]())
local function deep()
  local l1 = 1
  return function()
    local l2 = 2
    return function()
      local l3 = 3
      return function() return l1 + l2 + l3 end
    end
  end
end
print(deep()()()())
