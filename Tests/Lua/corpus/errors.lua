-- errors through pcall: values, tables, nested pcall, error in callee
print(pcall(function() return 1, 2 end))
print(pcall(function() error("plain", 0) end))
local ok, e = pcall(function() error({code = 7}) end)
print(ok, type(e), e.code)
local function thrower(n)
  if n == 0 then error("bottom", 0) end
  return thrower(n - 1)
end
print(pcall(thrower, 5))
local ok2, msg = pcall(function()
  local ok3, inner = pcall(error, "inner", 0)
  error(inner .. "+outer", 0)
end)
print(ok2, msg)
local function safe(f, ...)
  local r = {pcall(f, unpack(arg))}
  if r[1] then return "ok", r[2] end
  return "fail", r[2]
end
print(safe(function(a, b) return a + b end, 2, 3))
print(safe(function() error("bad", 0) end))
local finalized = {}
for i = 1, 3 do
  local ok4 = pcall(function()
    if i == 2 then error("skip", 0) end
    table.insert(finalized, i)
  end)
end
print(table.getn(finalized), finalized[1], finalized[2])
print(type(pcall), type(error))
