-- metatables: __index, __newindex, arithmetic, comparison, concat and call events
local Vec = {}
Vec.__index = Vec
function Vec.new(x, y) return setmetatable({x = x, y = y}, Vec) end
function Vec.__add(a, b) return Vec.new(a.x + b.x, a.y + b.y) end
function Vec.__sub(a, b) return Vec.new(a.x - b.x, a.y - b.y) end
function Vec.__mul(a, k) return Vec.new(a.x * k, a.y * k) end
function Vec.__eq(a, b) return a.x == b.x and a.y == b.y end
function Vec.__lt(a, b) return a.x < b.x end
function Vec.__le(a, b) return a.x <= b.x end
function Vec.__concat(a, b) return a:str() .. "&" .. b:str() end
function Vec:str() return "(" .. self.x .. "," .. self.y .. ")" end
local a = Vec.new(1, 2)
local b = Vec.new(3, 4)
print((a + b):str(), (b - a):str(), (a * 3):str())
print(a == Vec.new(1, 2), a == b, a ~= b, a < b, b <= a, b > a)
print(a .. b)
local defaults = setmetatable({}, {__index = function(t, k) return k .. "!" end})
print(defaults.foo, defaults[1])
local log = {}
local guarded = setmetatable({}, {__newindex = function(t, k, v)
  table.insert(log, k)
  rawset(t, k, v * 2)
end})
guarded.a = 1
guarded.b = 5
guarded.a = 7
print(guarded.a, guarded.b, table.getn(log))
local callable = setmetatable({}, {__call = function(self, x, y) return x + y end})
print(callable(20, 22))
local base = {greet = function() return "hello" end}
local derived = setmetatable({}, {__index = base})
local leaf = setmetatable({}, {__index = derived})
print(leaf.greet(), rawget(leaf, "greet"))
local proxy = {}
local store = {}
setmetatable(proxy, {__index = store, __newindex = store})
proxy.v = 10
print(rawget(proxy, "v"), store.v, proxy.v)
print(getmetatable(a) == Vec, getmetatable({}))
