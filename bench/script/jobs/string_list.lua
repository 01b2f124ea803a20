-- A sorted list of strings: filled, searched by halves, read by position and thinned out.
local list = {}
for i = 1, 10000 do list[#list + 1] = 'k' .. tostring((i * 7919) % 10007) end
table.sort(list)
local function find(s)
  local lo, hi = 1, #list
  while lo <= hi do
    local mid = (lo + hi) // 2
    local v = list[mid]
    if v < s then lo = mid + 1 elseif v > s then hi = mid - 1 else return true, mid - 1 end
  end
  return false, lo - 1
end
local found, total = 0, 0
for i = 1, 250000 do
  local ok, idx = find('k' .. tostring(i % 12000))
  if ok then found = found + 1 end
  total = (total + idx) % 1000000
end
local length = 0
for i = 1, #list do length = length + #list[i] end
for i = #list, 1, -1 do
  if (i - 1) % 3 == 0 then table.remove(list, i) end
end
local f = assert(io.open('result.txt', 'w'))
f:write(string.format('found %d total %d length %d count %d first %s last %s\n', found, total, length, #list,
  list[1], list[#list]))
f:close()
