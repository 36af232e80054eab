-- table constructors of all shapes, SETLIST flushing, open calls, nesting
local function three() return 7, 8, 9 end
local function none() end
local e = {}
print(table.getn(e), e[1] == nil)
local list = {1, 2, 3}
print(table.getn(list), list[1], list[3])
local big = {1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20,
             21,22,23,24,25,26,27,28,29,30,31,32,33,34,35,36,37,38,39,40,
             41,42,43,44,45,46,47,48,49,50,51,52,53,54,55,56,57,58,59,60,
             61,62,63,64,65,66,67,68,69,70}
print(table.getn(big), big[1], big[32], big[33], big[64], big[65], big[70])
local exact = {1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20,
               21,22,23,24,25,26,27,28,29,30,31,32}
print(table.getn(exact), exact[32])
local open = {1, 2, three()}
print(table.getn(open), open[3], open[5])
local mid = {three(), three()}
print(table.getn(mid), mid[1], mid[2], mid[4])
local paren = {(three())}
print(table.getn(paren))
local emptycall = {1, none()}
print(table.getn(emptycall))
local rec = {x = 1, y = 2, ["z w"] = 3, [10] = "ten"; 4, 5}
print(rec.x, rec.y, rec["z w"], rec[10], rec[1], rec[2])
local mixed = {1, a = "A", 2, b = "B", 3, [2 + 2] = 4}
print(mixed[1], mixed[2], mixed[3], mixed[4], mixed.a, mixed.b)
local trailing = {1, 2, 3,}
local semis = {1; 2; 3;}
print(table.getn(trailing), table.getn(semis))
local nested = {{1, 2}, {3, {4, 5}}, k = {v = {w = "deep"}}}
print(nested[1][2], nested[2][2][1], nested.k.v.w)
local exprs = {1 + 1, "s" .. "t", not nil, 3 > 2 and "yes" or "no", -5}
print(exprs[1], exprs[2], exprs[3], exprs[4], exprs[5])
local funcs = {function() return "f1" end, g = function(x) return x * 2 end}
print(funcs[1](), funcs.g(21))
local function insertionsort(list)
  for i = 2, table.getn(list) do
    local v = list[i]
    local j = i - 1
    while j >= 1 and list[j] > v do
      list[j + 1] = list[j]
      j = j - 1
    end
    list[j + 1] = v
  end
  return list
end
local keys = insertionsort({"gamma", "alpha", "delta", "beta"})
print(table.concat(keys, " "))
local nums = insertionsort({5, 3, 9, 1, 7, 2})
print(table.concat(nums, ","))
local t
local sum = 0
for i, v in ipairs(big) do sum = sum + v end
print(sum)
t = {}
t[1] = "a"; t[2] = "b"; table.insert(t, "c")
print(table.getn(t), table.concat(t, ","), table.remove(t), table.getn(t))
local many = {}
for i = 1, 300 do many[i] = i end
print(table.getn(many), many[300])
local grid = {}
for r = 1, 3 do
  grid[r] = {}
  for c = 1, 3 do grid[r][c] = r * 10 + c end
end
print(grid[1][1], grid[2][3], grid[3][2])
