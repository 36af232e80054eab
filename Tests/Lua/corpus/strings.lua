-- strings: concatenation, building in loops, escapes, long strings, comments
local s = ""
for i = 1, 10 do s = s .. i .. "," end
print(s)
local parts = {}
for i = 1, 5 do parts[i] = string.rep("ab", i) end
print(table.concat(parts, "|"))
print("tab\tnew\\line", 'single \'quoted\'', "double \"quoted\"")
print("\65\066\0677", "a\
b", "\z" == "z", "x\q")
print(string.len("\0\1\2"), string.byte("\255", 1), string.byte("\n", 1))
local long = [[
first line
second "line" with 'quotes']]
print(long)
print([[one]] .. [[two]], string.len([[
]]))
--[[ a long
comment spanning lines ]] print("after long comment")
-- a short comment
print(1 .. 2, 10 .. "", "x" .. 3 .. "y")
print(string.upper("hello") .. string.lower(" WORLD"), string.sub("abcdef", 2, 4))
local a, b, c = "a", "b", "c"
print(a .. b .. c .. a .. b .. c)
print((a .. b) .. (c .. a), a .. (b .. (c .. a)))
print(string.len(string.rep("x", 1000)))
print(string.find("hello world", "wor"), string.format("%d-%s", 42, "x"))
