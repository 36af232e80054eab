-- numeric loop: float arithmetic and comparisons in nested for loops
local acc = 0
for i = 1, 10000 do
  for j = 1, 1000 do
    local x = i * 0.5 + j
    if x > 3000 then acc = acc + 1 else acc = acc - 0.5 end
  end
end
print(acc > 0)
