local rows = {} for i = 0, 999 do rows[i] = {Key = 0, Qty = 0, Price = 0.0} end
local t
for r = 1, 300 do
  t = 0.0
  for k = 1, 20 do
    for i = 0, 999 do local row = rows[i] row.Key = i row.Qty = i % 10 row.Price = i * 1.5 end
    for i = 0, 999 do t = t + rows[i].Qty * rows[i].Price end
  end
end
assert(t == 67680000, t)
