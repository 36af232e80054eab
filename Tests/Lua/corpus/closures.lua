-- closures: counters, shared upvalues, three nesting levels, closures made in loops
local function counter(start)
  local n = start
  local function inc() n = n + 1 return n end
  local function get() return n end
  return inc, get
end
local inc, get = counter(10)
inc() inc()
print(get(), inc(), get())
local inc2, get2 = counter(100)
print(inc2(), get(), get2())

local function outer()
  local x = 1
  local function mid()
    local y = 10
    local function inner()
      x = x * 2
      y = y + 1
      return x + y
    end
    return inner
  end
  return mid(), function() return x end
end
local f, peek = outer()
print(f(), f(), f(), peek())

-- each while iteration gets a fresh local
local fs = {}
local i = 1
while i <= 5 do
  local j = i * 10
  fs[i] = function() j = j + 1 return j end
  i = i + 1
end
print(fs[1](), fs[1](), fs[3](), fs[5]())

-- a closure over a parameter and over an upvalue of its parent
local function adder(a)
  return function(b)
    return function(c) return a + b + c end
  end
end
print(adder(1)(2)(3), adder(100)(20)(3))

-- closures stored in a table share their environment
local function makebank()
  local balance = 0
  local bank = {}
  function bank.deposit(v) balance = balance + v end
  function bank.withdraw(v)
    if v > balance then return false end
    balance = balance - v
    return true
  end
  function bank.balance() return balance end
  return bank
end
local b = makebank()
b.deposit(50)
print(b.withdraw(20), b.withdraw(100), b.balance())

-- upvalue captured inside a repeat body with break
local saved
local k = 0
repeat
  k = k + 1
  local v = k * k
  if k == 3 then
    saved = function() return v end
    break
  end
until k > 10
print(k, saved())
