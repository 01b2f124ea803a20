-- A binary search tree kept in arrays, walked recursively.
local N = 60000
local key, left, right = {}, {}, {}
local count = 0
local function insert(k)
  key[count] = k; left[count] = -1; right[count] = -1
  if count > 0 then
    local p = 0
    while true do
      if k < key[p] then
        if left[p] < 0 then left[p] = count; break end
        p = left[p]
      else
        if right[p] < 0 then right[p] = count; break end
        p = right[p]
      end
    end
  end
  count = count + 1
end
local leaves = 0
local function walk(n, depth)
  local r = key[n] % 100 * depth
  if left[n] >= 0 then r = r + walk(left[n], depth + 1) end
  if right[n] >= 0 then r = r + walk(right[n], depth + 1) end
  if left[n] < 0 and right[n] < 0 then leaves = leaves + 1 end
  return r
end
local seed = 12345
for i = 1, N do
  seed = (seed * 1103515245 + 12345) & 0x7FFFFFFF
  insert(seed % 1000000)
end
local total = 0
for pass = 1, 8 do
  total = (total + walk(0, 1)) % 1000000007
end
local f = assert(io.open('result.txt', 'w'))
f:write(string.format('nodes %d leaves %d total %d\n', count, leaves, total))
f:close()
