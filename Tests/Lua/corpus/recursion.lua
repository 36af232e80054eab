-- recursion: local and global recursive functions, mutual recursion, deep recursion
local function fib(n)
  if n < 2 then return n end
  return fib(n - 1) + fib(n - 2)
end
print(fib(1), fib(10), fib(20))

function iseven(n)
  if n == 0 then return true end
  return isodd(n - 1)
end
function isodd(n)
  if n == 0 then return false end
  return iseven(n - 1)
end
print(iseven(10), isodd(7), iseven(7))

local function ack(m, n)
  if m == 0 then return n + 1 end
  if n == 0 then return ack(m - 1, 1) end
  return ack(m - 1, ack(m, n - 1))
end
print(ack(2, 3), ack(3, 3))

local moves = 0
local function hanoi(n, from, to, via)
  if n == 0 then return end
  hanoi(n - 1, from, via, to)
  moves = moves + 1
  hanoi(n - 1, via, to, from)
end
hanoi(10, "a", "c", "b")
print(moves)

-- tail calls do not grow the stack
local function loop(n, acc)
  if n == 0 then return acc end
  return loop(n - 1, acc + 1)
end
print(loop(50000, 0))

-- quotient and remainder by repeated subtraction, recursively
local function divmod(a, b, q)
  q = q or 0
  if a < b then return q, a end
  return divmod(a - b, b, q + 1)
end
local function gcd(a, b)
  if b == 0 then return a end
  local _, r = divmod(a, b)
  return gcd(b, r)
end
print(gcd(1071, 462), gcd(17, 5))

-- recursion building strings
local function binary(n)
  if n < 2 then return tostring(n) end
  local q, r = divmod(n, 2)
  return binary(q) .. tostring(r)
end
print(binary(10), binary(255), binary(1024))
