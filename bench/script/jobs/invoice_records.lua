-- Invoices as records holding records: a customer with an address, a fixed array of line records,
-- made by functions that return records, filled through var parameters, read through const ones,
-- and sorted by swapping whole invoices.
local invoiceCount = 150
local invoices, keys = {}, {}

local function makeCustomer(id)
  return {
    id = id,
    name = 'Kund ' .. id,
    address = {street = 'Storgatan ' .. (id % 97), zip = 10000 + (id * 37) % 89999},
  }
end

local function addLine(inv, qty, price, code)
  inv.lines[inv.count] = {qty = qty, price = price, code = code}
  inv.count = inv.count + 1
end

local function totalsOf(inv)
  local net = 0
  for i = 0, inv.count - 1 do
    local line = inv.lines[i]
    net = net + line.qty * line.price
  end
  return {net = net, vat = net // 4, lines = inv.count}
end

local function added(a, b)
  return {net = (a.net + b.net) % 1000000007, vat = (a.vat + b.vat) % 1000000007, lines = a.lines + b.lines}
end

-- Insertion sort on the net total, then the customer's number.
local function sortInvoices()
  for i = 0, invoiceCount - 1 do
    keys[i] = totalsOf(invoices[i]).net * 1000 + invoices[i].customer.id % 1000
  end
  for i = 1, invoiceCount - 1 do
    local j = i
    while j > 0 and keys[j - 1] > keys[j] do
      invoices[j - 1], invoices[j] = invoices[j], invoices[j - 1]
      keys[j - 1], keys[j] = keys[j], keys[j - 1]
      j = j - 1
    end
  end
end

local sum = {net = 0, vat = 0, lines = 0}
local zips, seed, first = 0, 5, ''
for pass = 1, 40 do
  for i = 0, invoiceCount - 1 do
    local inv = {lines = {}, count = 0}
    invoices[i] = inv
    seed = (seed * 1103515245 + 12345) & 0x7FFFFFFF
    inv.customer = makeCustomer(1 + (seed >> 6) % 5000)
    for n = 1, 1 + (seed >> 3) % 6 do
      addLine(inv, n + (seed >> 9) % 7, 100 + (seed >> (n + 2)) % 5000, 'A' .. n)
    end
  end
  sortInvoices()
  for i = 0, invoiceCount - 1 do
    sum = added(sum, totalsOf(invoices[i]))
    zips = (zips + invoices[i].customer.address.zip * (i + 1)) % 1000000007
  end
  first = invoices[0].customer.name .. ' ' .. invoices[0].customer.address.street .. ' ' ..
    invoices[invoiceCount - 1].lines[0].code
end
local f = assert(io.open('result.txt', 'w'))
f:write(string.format('net %d vat %d lines %d zips %d %s\n', sum.net, sum.vat, sum.lines, zips, first))
f:close()
