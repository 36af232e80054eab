-- vararg functions through the implicit arg table
local function count(...)
  return arg.n, arg[1], arg[arg.n]
end
print(count("a", "b", "c"))
print(count())
print(count(nil, nil))
local function pass(...) return unpack(arg) end
print(pass(1, 2, 3))
local function fixed(a, b, ...)
  return a, b, arg.n
end
print(fixed(1))
print(fixed(1, 2, 3, 4, 5))
local function sum(...)
  local s = 0
  for i = 1, arg.n do s = s + arg[i] end
  return s
end
print(sum(), sum(1), sum(1, 2, 3, 4, 5, 6, 7, 8, 9, 10))
local function join(sep, ...)
  return table.concat(arg, sep)
end
print(join(", ", "x", "y", "z"))
local function wrap(f, ...)
  return f(unpack(arg))
end
print(wrap(sum, 4, 5, 6), wrap(count, "q"))
local function fact(n, acc)
  if n <= 1 then return acc end
  return fact(n - 1, acc * n)
end
print(fact(7, 1))
local t = {}
function t.method(self, ...)
  return self == t, arg.n
end
print(t:method(1, 2), t.method(nil))
local function nested(...)
  local outer = arg
  local function inner(...)
    return outer.n + arg.n
  end
  return inner(1, 2)
end
print(nested(1, 2, 3))
local function first(...) return arg[1] end
print(first(first(5, 6), 7))
