local s
for r = 1, 40 do
  s = ''
  for i = 1, 20000 do s = s .. 'x' end
end
assert(#s == 20000, #s)
