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
  do local w = 0 while ((9 or g()) and 's' or 's') and w < 3 do w = w + 1 end print(w) end
  print((f(4) + f(3)))
  print(((f(2) + ((t.n and 9 or f(2)))) - (((- f(5)) * 1) - (- f(3)))))
  a, b = (6 or nil), (t.n and nil) print(a, b)
  t.y = 's' print(t.y)
  do local tt = {not (f(3) - f(4)), ((nil and (- f(3)) or (t.n - t.n)) < (t.n)), k = f(2)} print(tt[1], tt[2], tt.k) end
  t.y = ((not g() and (n2 < f(2))) or (not n2 and (1 > n2) or (c or t[1]))) print(t.y)
  print(h((6 >= (- ((f(5) > 8) and (1 * 1) or (a and n2 or f(4))))), (((nil and 's') ~= not (nil and t.n)) or (5 < f(0)))))
  local r = up print(r)
  print(h('s', ((- f(4)) >= ((g() and up or 7) + (9)))))
  do local tt = {(- f(3)), g(), k = 's'} print(tt[1], tt[2], tt.k) end
  do local w = 0 while g() and w < 3 do w = w + 1 end print(w) end
  do local tt = {(n1 + 4), (1 > 9), k = ((f(2)) >= (- f(3)))} print(tt[1], tt[2], tt.k) end
  do local w = 0 while not g() and w < 3 do w = w + 1 end print(w) end
  a, b = 's', (((- t.n) < f(1)) ~= g()) print(a, b)
  a, b = t.x, ((1) <= (2 - t.n)) print(a, b)
  local r = 4 print(r)
  a, b = c, (((nil and n1 or up)) < ((f(5) * 2))) print(a, b)
  local r = ((g() and g()) and (g() or g()) or g()) print(r)
  local r = 8 print(r)
  local r = (((3 ~= 7) and (g() or 's')) and ((t[1] and 3 or t.n) < (t.n and t.n or t.n))) print(r)
  print((n2 and (f(0) >= 1)))
  if (b and ((1 - 5) * 3)) then print('then') elseif (((b and (f(1) + t.n) or (up)) + (up)) >= n2) then print('elseif') else print('else') end
  if not up then print('then') elseif n1 then print('elseif') else print('else') end
  if (((nil and (n2 + n2) or (n1 * 2)) >= ((- f(2)) * 2)) and (((nil and t[1]) or c) and ((nil and nil) and 's' or (t.n >= f(3))))) then print('then') elseif (((2 + f(5)) < (- n1)) ~= (t.n and ('s' and 's' or (f(4) > 8)))) then print('elseif') else print('else') end
end
print(calls)
