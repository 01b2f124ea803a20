-- A sales ledger kept in Currency: line amounts of price times quantity, customer discounts and
-- the three rates of value added tax applied as Currency factors, each result rounded to whole ore
-- (halves to the even ore), totals per rate, and a customer's balance against payments.
-- Currency is held as integers of ten thousandths, as the script's type holds it.
local unit = 10000
local rates = {[0] = 2500, 1200, 600, 0}
local discounts = {[0] = 10000, 9800, 9500, 9000}

-- The product of two Currency amounts (exact here: each has at most two decimals).
local function times(a, b)
  return a * b // unit
end

-- The amount rounded to whole ore, halves to the even ore.
local function toOre(amount)
  local negative = amount < 0
  if negative then amount = -amount end
  local ore, rest = amount // 100, amount % 100
  if rest > 50 or (rest == 50 and ore % 2 == 1) then ore = ore + 1 end
  if negative then ore = -ore end
  return ore * 100
end

-- A total of whole ore as crowns, a comma and the ore.
local function amountText(amount)
  return string.format('%d,%02d', amount // unit, amount % unit // 100)
end

local netByRate, vatByRate = {[0] = 0, 0, 0, 0}, {[0] = 0, 0, 0, 0}
local balance, lowest, overdrawn, lines = 0, 0, 0, 0
local seed = 2718
for i = 1, 120000 do
  seed = (seed * 1103515245 + 12345) & 0x7FFFFFFF
  local price = ((seed >> 4) % 250000) * 100
  local qty = 1 + (seed >> 22) % 24
  local rate = (seed >> 2) % 4
  local net = toOre(times(price * qty, discounts[(seed >> 12) % 4]))
  local vat = toOre(times(net, rates[rate]))
  netByRate[rate] = netByRate[rate] + net
  vatByRate[rate] = vatByRate[rate] + vat
  balance = balance + net + vat
  lines = lines + 1
  if i % 3 == 0 then
    local paid = toOre(times(balance, discounts[(seed >> 9) % 4])) + 1000 * unit
    balance = balance - paid
    if balance < 0 then overdrawn = overdrawn + 1 end
    if balance < lowest then lowest = balance end
  end
end
local text = ''
for k = 0, 3 do text = text .. ' ' .. amountText(netByRate[k]) .. '/' .. amountText(vatByRate[k]) end
local f = assert(io.open('result.txt', 'w'))
f:write(string.format('lines %d%s balance %d lowest %d overdrawn %d\n', lines, text, balance // 100, lowest // 100,
  overdrawn))
f:close()
