-- generated mix of and/or/not, comparisons and arithmetic in every statement context
-- (avoids 5.0-only results: `not' twice over an and/or chain, true/false operands of and/or)
local up = 3
local function f(x) return x + up end
local calls = 0
local function g() calls = calls + 1 return calls end
local function h(...) return arg.n, arg[1], arg[2] end
for iter = 1, 3 do
  local n1, n2 = iter, 5 - iter
  local a, b, c = iter == 2, nil, 'x'
  local t = {n = iter * 2, x = iter > 1, iter}
  print(t.n)
  do local w = 0 while not t.n and w < 3 do w = w + 1 end print(w) end
  a, b = (('s' and n1 or f(4)) and not t.n), (t.x and (f(2) and 7 or 9) or 9) print(a, b)
  do local w = 0 while (((f(2) + 3) - (f(3) - n1)) or nil) and w < 3 do w = w + 1 end print(w) end
  print(('s' and t[1]))
  print((n1 - n1))
  a, b = a, not g() print(a, b)
  print(h(t[1], not t.n))
  do local tt = {'s', n2, k = (nil and n2)} print(tt[1], tt[2], tt.k) end
  print(6)
  if 's' then print('then') elseif nil then print('elseif') else print('else') end
  do local w = 0 while ('s' and up or t[1]) and w < 3 do w = w + 1 end print(w) end
  do local rr = 0 repeat rr = rr + 1 until (1 and n1 or b) or rr >= 2 print(rr) end
  print((nil and (f(0)) or (5 and g() or ((f(0) + t.n) <= (f(5) * 3)))))
  a, b = not ((nil or b) == ('s' and n2)), not (f(5) >= 2) print(a, b)
  do local tt = {not ((2 >= f(2)) and (t.n < f(3))), ((a and 's' or 1) and ((- f(4)) >= (- f(3)))), k = c} print(tt[1], tt[2], tt.k) end
  do local rr = 0 repeat rr = rr + 1 until (t.n and n1 or 5) or rr >= 2 print(rr) end
  if 's' then print('then') elseif 8 then print('elseif') else print('else') end
  print(((((- n1) - (4)) * 1) >= ((f(3)) - 4)))
  do local tt = {a, ((7 == g()) and not c or t.n), k = (((n2 >= n1) or 's') ~= 's')} print(tt[1], tt[2], tt.k) end
  print((not ((n2 + up) < (n1 - 9)) and ((8 ~= t.x) and ((- f(4)) * 3) or ((nil and 1 or n2))) or (1)))
  print(((nil and 's' or nil) or g()))
  do local rr = 0 repeat rr = rr + 1 until n2 or rr >= 2 print(rr) end
  local r = g() print(r)
  do local tt = {(((f(1))) < t.n), 2, k = 4} print(tt[1], tt[2], tt.k) end
end
print(calls)
