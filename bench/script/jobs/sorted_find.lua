local keys = {}
for i = 1, 20000 do keys['K' .. (i * 7919 % 100003)] = true end
local hits = 0
for i = 1, 1000000 do
  if keys['K' .. (i % 50000 * 2 + 1)] then hits = hits + 1 end
end
assert(hits == 200000, hits)
