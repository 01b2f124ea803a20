local x
for r = 1, 60 do
  x = 0.0
  for i = 1, 1000000 do x = x + i * 0.5 end
end
assert(x == 250000250000, x)
