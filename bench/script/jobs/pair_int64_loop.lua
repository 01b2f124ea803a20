local s
for r = 1, 40 do
  s = 0
  for i = 1, 1000000 do local k = i s = s + k * k % 7 end
end
assert(s == 1999999, s)
