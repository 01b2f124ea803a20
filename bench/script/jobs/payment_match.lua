-- Payments matched to invoices: for each invoice amount, the combinations of open payments that sum
-- to it exactly, found by a recursive search that prunes on the sums of the payments left; the
-- payments first sorted, largest first, by a quicksort that recurses on its smaller part.
local payments, suffix = {}, {}
local swaps, found, visited, fewest, count = 0, 0, 0, 0, 0

local function swap(i, j)
  payments[i], payments[j] = payments[j], payments[i]
  swaps = swaps + 1
end

local function sort(lo, hi)
  while lo < hi do
    local pivot = payments[(lo + hi) // 2]
    local i, j = lo, hi
    repeat
      while payments[i] > pivot do i = i + 1 end
      while payments[j] < pivot do j = j - 1 end
      if i <= j then
        swap(i, j)
        i = i + 1
        j = j - 1
      end
    until i > j
    if j - lo < hi - i then
      sort(lo, j)
      lo = i
    else
      sort(i, hi)
      hi = j
    end
  end
end

local function search(from, remaining, taken)
  visited = visited + 1
  if remaining == 0 then
    found = found + 1
    if taken < fewest then fewest = taken end
    return
  end
  for i = from, count - 1 do
    if suffix[i] < remaining then return end
    if payments[i] <= remaining then search(i + 1, remaining - payments[i], taken + 1) end
  end
end

-- The number of sets of payments that sum to target (fewest: the fewest payments in one).
local function matches(target)
  suffix[count] = 0
  for i = count - 1, 0, -1 do suffix[i] = suffix[i + 1] + payments[i] end
  found, visited, fewest = 0, 0, count + 1
  search(0, target, 0)
  return found * 1000 + visited % 1000
end

count = 22
local seed, total, fewSum = 31, 0, 0
for invoice = 1, 60 do
  for i = 0, count - 1 do
    seed = (seed * 1103515245 + 12345) & 0x7FFFFFFF
    payments[i] = 100 + ((seed >> 7) % 40) * 25
  end
  sort(0, count - 1)
  total = (total + matches(3000 + (invoice % 7) * 250)) % 1000000007
  fewSum = fewSum + fewest
end
local f = assert(io.open('result.txt', 'w'))
f:write(string.format('matches %d fewest %d swaps %d largest %d\n', total, fewSum, swaps, payments[0]))
f:close()
