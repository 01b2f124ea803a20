local n
for r = 1, 60 do
  n = 0
  for i = 1, 20000 do
    local t = 'Item ' .. tostring(i)
    local s = string.sub(t, 1, 4) .. ';'
    if string.find(t, '9', 1, true) then n = n + #s end
  end
end
assert(n == 34390, n)
