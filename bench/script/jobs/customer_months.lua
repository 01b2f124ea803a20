-- Sales per customer and month in nested tables: an address and a credit table inside each customer,
-- twelve monthly totals, the best customer copied out whole.
local customerCount = 300
local register = {}
local cities = {[0] = 'Lund', 'Umea', 'Gavle', 'Kiruna', 'Visby'}
local seed = 1

local function nextRandom(range)
  seed = (seed * 1103515245 + 12345) & 0x7FFFFFFF
  return (seed // 65536) % range
end

local function yearTotal(customer)
  local result = 0
  for m = 1, 12 do result = result + customer.months[m] end
  return result
end

local function book(customer, month, amount)
  local credit = customer.credit
  if credit.used + amount > credit.limit then
    credit.refused = credit.refused + 1
  else
    credit.used = credit.used + amount
    customer.months[month] = customer.months[month] + amount
  end
end

-- A copy of a customer, as an assignment of the record copies it.
local function copyCustomer(c)
  local months = {}
  for m = 1, 12 do months[m] = c.months[m] end
  return {number = c.number, name = c.name,
    address = {street = c.address.street, postCode = c.address.postCode, city = c.address.city},
    credit = {limit = c.credit.limit, used = c.credit.used, refused = c.credit.refused}, months = months}
end

for i = 1, customerCount do
  local c = {number = 10000 + i, name = 'Kund ' .. i, address = {}, credit = {}, months = {}}
  c.address.street = 'Storgatan ' .. (i % 90 + 1)
  c.address.postCode = 10000 + nextRandom(89999)
  c.address.city = cities[nextRandom(5)]
  c.credit.limit = 20000 + nextRandom(20) * 5000
  c.credit.used = 0
  c.credit.refused = 0
  for m = 1, 12 do c.months[m] = 0 end
  register[i] = c
end
local checksum, best, bestTotal = 0, 1, -1
local top = {number = 0}
for _ = 1, 15 do
  for m = 1, 12 do
    for _ = 1, 8000 do
      local customer = nextRandom(customerCount) + 1
      local amount = nextRandom(400) + 1
      book(register[customer], m, amount)
    end
  end
  best, bestTotal = 1, -1
  for i = 1, customerCount do
    local total = yearTotal(register[i])
    if total > bestTotal then
      best = i
      bestTotal = total
    end
    -- a new year: what was used is paid, what was sold is kept
    register[i].credit.used = register[i].credit.used // 2
  end
  local previous = top
  top = copyCustomer(register[best])
  if previous.number == top.number then checksum = checksum + 1 end
  checksum = (checksum * 31 + top.number + top.address.postCode + top.credit.refused) % 1000003
end
local northern = 0
for i = 1, customerCount do
  if register[i].address.city == 'Umea' or register[i].address.city == 'Kiruna' then
    northern = northern + yearTotal(register[i])
  end
end
local f = assert(io.open('result.txt', 'w'))
f:write(string.format('best %s in %s %d refused %d northern %d checksum %d\n', top.name, top.address.city, bestTotal,
  top.credit.refused, northern, checksum))
f:close()
