-- A year of invoices and payments booked in öre as 64-bit integers: VAT at three rates rounded half away
-- from zero, credit notes negative, interest on overdue balances accrued daily in millionths.
local customers = 1000
local balance, accrued = {}, {}
local seed = 20240101

local function nextRandom(range)
  seed = seed * 6364136223846793005 + 1442695040888963407
  return (seed >> 33) % range
end

-- Integer division truncated toward zero, as Pascal's div.
local function div(a, b)
  local q = a // b
  if q < 0 and q * b ~= a then q = q + 1 end
  return q
end

-- The VAT in öre on a net amount in öre at a rate in percent, halves rounded away from zero.
local function vat(net, rate)
  if net >= 0 then
    return (net * rate + 50) // 100
  end
  return -((-net * rate + 50) // 100)
end

for i = 0, customers - 1 do
  balance[i] = 0
  accrued[i] = 0
end
local totalNet, totalVat, paid, interest, credits = 0, 0, 0, 0, 0
for day = 1, 365 do
  for _ = 1, 2000 do
    local customer = nextRandom(customers)
    local quantity = nextRandom(40) + 1
    local price = nextRandom(2000000) * 37 + 995
    local net = price * quantity
    if nextRandom(25) == 0 then
      net = -(net // 3)
      credits = credits + 1
    end
    local rate
    local r = nextRandom(3)
    if r == 0 then rate = 25 elseif r == 1 then rate = 12 else rate = 6 end
    local gross = net + vat(net, rate)
    totalNet = totalNet + net
    totalVat = totalVat + vat(net, rate)
    balance[customer] = balance[customer] + gross
  end
  for i = 0, customers - 1 do
    if (i + day) % 30 == 0 then
      paid = paid + balance[i] - div(balance[i], 10)
      balance[i] = div(balance[i], 10)
    end
    if balance[i] > 0 then
      -- 8.5 % a year, in millionths of an öre per day
      accrued[i] = accrued[i] + balance[i] * 232876 // 1000
      if accrued[i] >= 1000000 then
        interest = interest + accrued[i] // 1000000
        balance[i] = balance[i] + accrued[i] // 1000000
        accrued[i] = accrued[i] % 1000000
      end
    end
  end
end
local largest = 0
for i = 0, customers - 1 do
  if balance[i] > largest then largest = balance[i] end
end
local f = assert(io.open('result.txt', 'w'))
f:write(string.format('net %d vat %d paid %d interest %d largest %d credits %d\n', totalNet, totalVat, paid, interest,
  largest, credits))
f:close()
