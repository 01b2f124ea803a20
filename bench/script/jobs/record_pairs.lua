local n = 6000
local lines = {}
for i = 0, n - 1 do
  lines[i] = {article = i % 97, qty = 1 + i % 13, price = 10.0 + (i % 50) * 0.5}
end
local same, total = 0, 0.0
for i = 0, n - 1 do
  for j = i + 1, n - 1 do
    if lines[i].article == lines[j].article then
      same = same + 1
      total = total + lines[j].qty * lines[j].price
    end
  end
end
assert(same == 182573 and total == 28475993.0, same .. ' ' .. total)
