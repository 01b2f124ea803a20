-- Shortest delivery routes over a road grid: Dijkstra's search with a binary heap of records, the
-- roads kept as edge records behind a table of first edges.
local unreached = 2147483647
local roads, firstRoad, heap, dist = {}, {}, {}, {}
local heapSize = 0

local function heapPush(node, distance)
  local item = {node = node, distance = distance}
  local i = heapSize
  heapSize = heapSize + 1
  while i > 0 do
    local parent = (i - 1) // 2
    if heap[parent].distance <= distance then break end
    heap[i] = heap[parent]
    i = parent
  end
  heap[i] = item
end

local function heapPop()
  local result = heap[0]
  heapSize = heapSize - 1
  local last = heap[heapSize]
  local i = 0
  while true do
    local child = i * 2 + 1
    if child >= heapSize then break end
    if child + 1 < heapSize and heap[child + 1].distance < heap[child].distance then child = child + 1 end
    if last.distance <= heap[child].distance then break end
    heap[i] = heap[child]
    i = child
  end
  if heapSize > 0 then heap[i] = last end
  return result
end

local function shortestFrom(source, nodes)
  for i = 0, nodes - 1 do dist[i] = unreached end
  dist[source] = 0
  heapSize = 0
  heapPush(source, 0)
  while heapSize > 0 do
    local top = heapPop()
    if top.distance <= dist[top.node] then
      for r = firstRoad[top.node], firstRoad[top.node + 1] - 1 do
        local road = roads[r]
        local alt = top.distance + road.minutes
        if alt < dist[road.target] then
          dist[road.target] = alt
          heapPush(road.target, alt)
        end
      end
    end
  end
end

local side = 90
local count, seed = 0, 7
for y = 0, side - 1 do
  for x = 0, side - 1 do
    local node = y * side + x
    firstRoad[node] = count
    for i = 0, 3 do
      seed = (seed * 1103515245 + 12345) & 0x7FFFFFFF
      local target = -1
      if i == 0 then
        if x > 0 then target = node - 1 end
      elseif i == 1 then
        if x < side - 1 then target = node + 1 end
      elseif i == 2 then
        if y > 0 then target = node - side end
      else
        if y < side - 1 then target = node + side end
      end
      if target >= 0 then
        roads[count] = {target = target, minutes = 1 + seed % 20}
        count = count + 1
      end
    end
  end
end
firstRoad[side * side] = count
local sum, farthest, reached = 0, 0, 0
for source = 0, 9 do
  shortestFrom((source * 811) % (side * side), side * side)
  for i = 0, side * side - 1 do
    if dist[i] < unreached then
      reached = reached + 1
      sum = (sum + dist[i]) % 1000000007
      if dist[i] > farthest then farthest = dist[i] end
    end
  end
end
local f = assert(io.open('result.txt', 'w'))
f:write(string.format('roads %d reached %d sum %d farthest %d\n', count, reached, sum, farthest))
f:close()
