-- multiple assignment and multiple returns
local function mr() return 1, 2, 3 end
local function two() return "x", "y" end
local a, b, c, d = mr()
print(a, b, c, d)
a, b = b, a
print(a, b)
local x, y = 1
print(x, y)
x, y = 5, 6, 7
print(x, y)
local p, q, r = two(), 10
print(p, q, r)
local s, t, u = 0, two()
print(s, t, u)
print((mr()))
print(mr(), "end")
print("start", mr())
local tbl = {}
local i = 1
i, tbl[i] = i + 1, 20
print(i, tbl[1], tbl[2])
local m = {1, 2}
local k = 1
k, m[k] = 2, "changed"
print(k, m[1], m[2])
g1, g2, g3 = mr()
print(g1, g2, g3)
local obj = {}
obj.a, obj.b, obj["c"] = 1, 2, 3
print(obj.a, obj.b, obj.c)
local function swap(a, b) return b, a end
print(swap(swap(1, 2)))
print(swap(1, 2), swap(3, 4))
local n1, n2, n3
print(n1, n2, n3)
local v1, v2 = nil, false
print(v1, v2)
local z = {mr()}
print(table.getn(z))
local function passthrough(...) return unpack(arg) end
print(passthrough(mr()))
local function count(...) return arg.n end
print(count(mr()), count(mr(), mr()), count((mr())))
local up = 0
local function bump() up = up + 1 return up end
local e1, e2, e3 = bump(), bump(), bump()
print(e1, e2, e3)
