-- A heap sort of a dynamic array of pseudo-random numbers, then a checked sum over it.
local n = 150000
local a = {}
local seed = 42
for i = 0, n - 1 do
  seed = (seed * 1103515245 + 12345) & 0x7FFFFFFF
  a[i] = seed % 1000000
end
local function sift(a, start, stop)
  local root = start
  while root * 2 + 1 <= stop do
    local child = root * 2 + 1
    if child + 1 <= stop and a[child] < a[child + 1] then child = child + 1 end
    if a[root] < a[child] then
      a[root], a[child] = a[child], a[root]
      root = child
    else
      return
    end
  end
end
for start = (n - 2) // 2, 0, -1 do sift(a, start, n - 1) end
for stop = n - 1, 1, -1 do
  a[0], a[stop] = a[stop], a[0]
  sift(a, 0, stop - 1)
end
local sorted, check = 1, 0
for i = 1, n - 1 do
  if a[i - 1] > a[i] then sorted = 0 end
  check = (check * 31 + a[i]) % 1000003
end
local f = assert(io.open('result.txt', 'w'))
f:write(string.format('sorted %d check %d first %d last %d\n', sorted, check, a[0], a[n - 1]))
f:close()
