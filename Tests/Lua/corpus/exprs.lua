-- expressions: precedence, associativity, comparisons as values, folding, parentheses
print(2 ^ 3 ^ 2, -2 ^ 2, (-2) ^ 2, 2 * 3 + 4 * 5, 2 + 3 * 4 - 5)
print(100 / 10 / 2, 7 - 3 - 2, 1 .. 2 .. 3, "a" .. "b" == "ab")
print(1 + 2 < 4, not 1 == 2, not (1 == 2), -3 < -2, - -4, -(-(5)))
local a, b, c = 1, 2, 3
local lt, ge, eq, ne = a < b, a >= b, a == 1, b ~= 2
print(lt, ge, eq, ne)
local t = {a < b, a > b, a == a, nil == false}
print(t[1], t[2], t[3], t[4])
local function id(...) return unpack(arg) end
print(id(a < b, b <= a, c == 3))
print(a < b and b < c, a < b and b > c, a > b or b < c, a > b or c < b)
local r1 = a and b or c
local r2 = nil and b or c
local r3 = false or nil
local r4 = (a or b) and (c or nil)
print(r1, r2, r3, r4)
local x = (a < b) == (b < c)
print(x, (a < b) ~= (c < b))
local s = "n=" .. a + b .. "," .. c * 2
print(s)
local n = 0
local function inc() n = n + 1 return n end
local v = inc() + inc() * inc()
print(v, n)
print(((((a)))), (id(1, 2)), id((id(3, 4))))
local neg = -a
local notv = not a
print(neg, notv, not not a, -(a + b))
local k = 5
local y = k > 3 and (k < 10 and "mid" or "high") or "low"
print(y)
local z = {}
z[a < b] = "yes"
z[a > b] = "no"
print(z[true], z[false])
print(1 == 1 and 2 == 2 and 3 == 3 and "all", 1 == 2 or 2 == 3 or "none")
local big = 1
for i = 1, 10 do big = big * 2 end
print(big, big / 4, big - 1000)
local cmp = 0
if a < b then cmp = cmp + 1 end
if not (a > b) then cmp = cmp + 10 end
if a ~= b and b ~= c then cmp = cmp + 100 end
if a == b or c == 3 then cmp = cmp + 1000 end
print(cmp)
local str = "abc"
print(str == "abc", str < "abd", str .. str == "abcabc")
local w = nil
print(w == nil, w ~= nil, not w and "empty")
