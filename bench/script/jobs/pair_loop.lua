local s
for r = 1, 60 do
  s = 0
  for i = 1, 1000000 do s = s + i % 7 end
end
assert(s == 2999998, s)
