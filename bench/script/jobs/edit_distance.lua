-- Customer names from two registers matched by edit distance: Levenshtein's table kept as two rows
-- of a dynamic array of Integer, the nearest name of the other register found for each name.
local seed = 4242
local above, here = {}, {}

local function nextRandom(range)
  seed = (seed * 1103515245 + 12345) & 0x7FFFFFFF
  return (seed >> 8) % range
end

local letters = 'aeiounrstlkmdgbv'
local function makeName()
  local parts = {}
  local len = 6 + nextRandom(10)
  for i = 1, len do
    local k = 1 + nextRandom(16)
    parts[i] = letters:sub(k, k)
  end
  return table.concat(parts)
end

local byte = string.byte
local function distance(a, b)
  local lb = #b
  for j = 0, lb do above[j] = j end
  for i = 1, #a do
    here[0] = i
    local ca = byte(a, i)
    for j = 1, lb do
      local cost = (ca == byte(b, j)) and 0 or 1
      local best = above[j - 1] + cost
      if above[j] + 1 < best then best = above[j] + 1 end
      if here[j - 1] + 1 < best then best = here[j - 1] + 1 end
      here[j] = best
    end
    above, here = here, above
  end
  return above[lb]
end

local left, right = {}, {}
for i = 0, 119 do left[i] = makeName() end
for i = 0, 119 do
  if i % 3 == 0 then right[i] = left[(i * 7) % 120]:sub(2, 21) .. 'a' else right[i] = makeName() end
end
local total, exact = 0, 0
for i = 0, 119 do
  local nearest = 1000
  for j = 0, 119 do
    local d = distance(left[i], right[j])
    if d < nearest then nearest = d end
  end
  total = total + nearest * (i + 1)
  if nearest <= 2 then exact = exact + 1 end
end
local f = assert(io.open('result.txt', 'w'))
f:write(string.format('total %d close %d last %s\n', total, exact, right[119]))
f:close()
