-- Order lines sorted by a merge sort that takes its ordering as a function: first by customer and
-- article, then by amount, largest first.
local function byCustomer(a, b)
  if a.customer < b.customer then
    return -1
  elseif a.customer > b.customer then
    return 1
  else
    return a.article - b.article
  end
end

local function byAmountDescending(a, b)
  local r = b.amount - a.amount
  if r == 0 then r = a.article - b.article end
  return r
end

local work = {}

local function mergeSort(lines, lo, hi, compare)
  if lo >= hi then return end
  local mid = (lo + hi) // 2
  mergeSort(lines, lo, mid, compare)
  mergeSort(lines, mid + 1, hi, compare)
  local i, j, k = lo, mid + 1, lo
  while i <= mid and j <= hi do
    if compare(lines[i], lines[j]) <= 0 then
      work[k] = lines[i]
      i = i + 1
    else
      work[k] = lines[j]
      j = j + 1
    end
    k = k + 1
  end
  while i <= mid do
    work[k] = lines[i]
    i = i + 1
    k = k + 1
  end
  while j <= hi do
    work[k] = lines[j]
    j = j + 1
    k = k + 1
  end
  for k = lo, hi do lines[k] = work[k] end
end

-- A check of the order: a running hash of the articles, and the number of neighbours out of order.
local function orderCheck(lines, n, compare)
  local hash, wrong = 0, 0
  for i = 0, n - 1 do
    hash = (hash * 31 + lines[i].article) % 1000003
    if i > 0 and compare(lines[i - 1], lines[i]) > 0 then wrong = wrong + 1 end
  end
  return hash, wrong
end

local n = 40000
local lines = {}
local seed = 2024
for i = 0, n - 1 do
  seed = (seed * 1103515245 + 12345) & 0x7FFFFFFF
  local quantity = seed % 9 + 1
  lines[i] = {customer = 'K' .. (1000 + seed % 600), article = i, quantity = quantity,
    amount = quantity * ((seed // 16) % 5000)}
end
mergeSort(lines, 0, n - 1, byCustomer)
local byCustomerHash, wrongCustomer = orderCheck(lines, n, byCustomer)
mergeSort(lines, 0, n - 1, byAmountDescending)
local byAmountHash, wrongAmount = orderCheck(lines, n, byAmountDescending)
local f = assert(io.open('result.txt', 'w'))
f:write(string.format('customer %d %d amount %d %d first %s %d last %s %d\n', byCustomerHash, wrongCustomer,
  byAmountHash, wrongAmount, lines[0].customer, lines[0].amount, lines[n - 1].customer, lines[n - 1].amount))
f:close()
