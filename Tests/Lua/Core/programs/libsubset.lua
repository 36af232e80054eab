-- The lua50 tool's library subset on the common ground of 5.0 and 5.1: same output in both.
print(string.len("hello"), string.sub("hello", 2, -2), string.sub("hello", -3), string.upper("MiXed"))
print(string.rep("ab", 3), string.byte("A"), string.char(72, 105), string.sub("abc", 5), string.len(""))
print(string.find("hello world", "wor"), string.find("hello", "l+"), string.find("a.b", ".", 1, 1))
print(string.find("key = value", "(%w+)%s*=%s*(%w+)"))
print(string.find("abc", "^b"), string.find("abc", "c$"), string.find("f(a(b)c)d", "%b()"))
print(string.gsub("hello world", "o", "0"), string.gsub("abc", "%w", "%0%0"))
print(string.gsub("one two three", "(%w+)", "<%1>", 2))
print(string.gsub("x = 1, y = 2", "(%w+) = (%w+)", "%2 = %1"))
print(string.gsub("abc", "", "-"))
print(string.gsub("hello", "l", function(c) return string.upper(c) end))
local words = {}
for w in string.gfind("the quick brown fox", "%a+") do table.insert(words, w) end
print(table.concat(words, "|"), table.getn(words))
for k, v in string.gfind("a=1, b=2", "(%w+)=(%w+)") do io.write(k, ":", v, " ") end
print()
print(string.format("%d|%5d|%-5d|%05d|%x|%X|%o", 42, 42, 42, 42, 255, 255, 8))
print(string.format("%s|%10s|%-10s|%.2s|%q|%%|%c", "str", "right", "left", "abc", "a\"b\\c", 65))
print(string.format("%.3f|%5.1f|%e|%g", 3.25, 2.5, 1000, 0.5))
print(tostring(nil), tostring(true), tostring(12), tostring("s"), type(print), type(nil), type({}))
print(tonumber("42"), tonumber("  7  "), tonumber("z"), tonumber("ff", 16), tonumber("777", 8), tonumber(""))
print(pcall(error, "plain"), pcall(error, {}) == false)
print(pcall(error, "lvl0", 0))
print(select == nil or true, xpcall(function() error("deep") end, function(m) return "handled" end))
local mt = {__index = function(t, k) return k .. "!" end}
local proxy = setmetatable({}, mt)
print(proxy.abc, getmetatable(proxy) == mt, rawget(proxy, "abc"), rawset(proxy, "abc", 1) == proxy, proxy.abc)
local prot = setmetatable({}, {__metatable = "locked"})
print(getmetatable(prot), pcall(setmetatable, prot, {}))
local t = {10, 20, 30}
for i, v in ipairs(t) do io.write(i, "=", v, " ") end
print(unpack(t))
table.insert(t, 1, 5)
table.insert(t, 40)
print(table.concat(t, ","), table.remove(t, 1), table.remove(t), table.concat(t, ",", 2, 3))
print(table.concat({}), table.concat({1, "a", 2}, "-"))
