-- function calls: Lua-to-Lua calls with arguments, results and upvalues
local count = 0
local function add(a, b) return a + b end
local function step(n) count = count + 1 return add(n, 1) end
local n = 0
for i = 1, 3000000 do n = step(n) - 1 end
local function fib(k) if k < 2 then return k end return fib(k - 1) + fib(k - 2) end
print(n, fib(27))
