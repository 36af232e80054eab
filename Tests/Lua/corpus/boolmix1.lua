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
  if ('s' and t.x or g()) then print('then') elseif (9 < f(3)) then print('elseif') else print('else') end
  do local w = 0 while 7 and w < 3 do w = w + 1 end print(w) end
  do local w = 0 while ((f(1) >= f(5)) ~= (t.n >= 9)) and w < 3 do w = w + 1 end print(w) end
  do local tt = {(((n2 and f(3) or up))), ((((- f(3)) + (- f(2))) - (f(4))) < (((up - f(0)) * 2) + ((f(0)) + (0 * 3)))), k = nil} print(tt[1], tt[2], tt.k) end
  print((n2 + (t.n * 0)))
  print(((n2 * 0) < 2))
  a, b = (((- (- f(5)))) > (nil and ((up * 1) + n2) or 9)), (((nil and (4 >= n2) or g()) and (- 0) or n2) > (f(1) * 0)) print(a, b)
  print(h((2 >= 1), n1))
  local r = (a and 's') print(r)
  print(7)
  if (t.n >= f(1)) then print('then') elseif (c and nil) then print('elseif') else print('else') end
  local r = (g() and not (nil ~= g()) or ('s' and t.n or 1)) print(r)
  print(((1 or 's') == 1))
  if (3 == nil) then print('then') elseif (f(3) > (- (b and 0 or 0))) then print('elseif') else print('else') end
  print(up)
  if t.n then print('then') elseif (b and 7 or g()) then print('elseif') else print('else') end
  do local w = 0 while 5 and w < 3 do w = w + 1 end print(w) end
  t.y = f(0) print(t.y)
  do local rr = 0 repeat rr = rr + 1 until n2 or rr >= 2 print(rr) end
  print((((f(2) + f(4)) + (n2 + n2)) - n2))
  print((f(5)))
  print(('s' and 2))
  t.y = (not (n2 and nil or n1) and not t[1] or (f(3) * 3)) print(t.y)
  print(h(((f(1) + f(5))), g()))
  t.y = up print(t.y)
end
print(calls)
