-- and/or/not with values, comparisons, short circuits and nested conditions
local t, f, n = true, false, nil
print(t and f, t or f, f or n, n or f, n and t, not n, not not n)
print(1 and 2, nil and 2, false or "d", 1 or error("skip"), nil or false or 0)
local calls = 0
local function hit(v) calls = calls + 1 return v end
local r = hit(false) and hit(true)
print(r, calls)
r = hit(true) or hit(false)
print(r, calls)
r = hit(nil) or hit(false) or hit("last")
print(r, calls)
local x = 5
print(x > 3 and "big" or "small", x > 10 and "big" or "small")
print(x == 5, x ~= 5, x < 5, x <= 5, x > 5, x >= 5)
print("a" < "b", "abc" < "abd", "Z" < "a", "" < "a", "10" < "9")
print(1 == 1.0, "1" == 1, nil == false, {} == {})
local function classify(v)
  if v < 0 then return "neg"
  elseif v == 0 then return "zero"
  elseif v < 10 then return "small"
  else return "large" end
end
print(classify(-3), classify(0), classify(4), classify(40))
local function both(a, b)
  if a and b then return "both" end
  if a or b then return "one" end
  return "none"
end
print(both(1, 2), both(nil, 2), both(false, nil))
local v = nil
local w = v == nil and "was nil" or "not nil"
print(w)
local a, b = 3, 4
local max = a > b and a or b
local min = a < b and a or b
print(max, min)
print(not (a > b), not (a < b) or b == 4, (a < b) == true)
local k = 0
while not (k >= 3) do k = k + 1 end
print(k)
if not nil then print("not nil is true") end
if nil then print("no") elseif false then print("no") else print("else branch") end
local z = (a > 1 and b > 1) and (a + b) or -1
print(z)
local cmp = {}
for i = 1, 3 do cmp[i] = (i == 2) end
print(cmp[1], cmp[2], cmp[3])
local str = a .. "" == "3" and "str ok" or "str bad"
print(str)
print(not 0, not "", -(-3), - -3)
