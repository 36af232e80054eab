-- 5.0 only: loadstring's failures (nil and the message, 5.0's quotes), chunks named by their text,
-- a compiled chunk made at run time calling back into its maker, and the library's own errors
local f, msg = loadstring("x = ")
print(f, msg)
print(loadstring("return 1 +", "=mine"))
print(loadstring("for i = 1 do end\n-- second line"))
print(pcall(loadstring("local t = nil\nreturn t.x")))
hits = 0
local bump = loadstring("hits = hits + 1; return hits")
bump()
bump()
print(hits, bump(), type(loadstring("")), loadstring("")())
print(pcall(loadstring, nil))
print(pcall(table.sort, {1, 2}, 3))
print(pcall(table.sort, {3, 1, 2, 5, 4}, function(a, b) return true end))
print(pcall(math.random, 0), pcall(math.random, 1, 2, 3))
print(pcall(math.floor, "x"))
