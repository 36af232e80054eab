-- scoping: shadowing, do blocks, nested functions, globals vs locals
x = "global x"
local x = "local x"
print(x)
do
  local x = "inner x"
  print(x)
  do
    local x = x .. " shadowed"
    print(x)
  end
  print(x)
end
print(x)
local function f()
  local x = "f's x"
  return x
end
print(f(), x)
local y = 1
local function g()
  y = y + 1
  local y = 100
  y = y + 1
  return y
end
print(g(), y)
for i = 1, 2 do
  local x = i
  print(x)
end
print(x)
local a = 1
local a = a + 1
print(a)
local count = 0
repeat
  local count2 = count + 1
  count = count2
until count >= 3
print(count)
local function outer()
  local v = "outer v"
  local function middle()
    local function inner() return v end
    return inner()
  end
  return middle()
end
print(outer())
globalvar = 7
local function readglobal() return globalvar end
globalvar = 8
print(readglobal())
local t = {}
do
  local secret = 42
  function t.reveal() return secret end
end
print(t.reveal())
local n = 10
local function shadowparam(n) return n * 2 end
print(shadowparam(3), n)
