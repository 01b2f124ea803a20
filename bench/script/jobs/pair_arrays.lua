local a = {} for i = 0, 999 do a[i] = 0 end
local s
for r = 1, 500 do
  s = 0
  for k = 1, 50 do
    for i = 0, 999 do a[i] = i * 3 end
    for i = 0, 999 do s = s + a[i] end
  end
end
assert(s == 74925000, s)
