-- A day at a bank's counters simulated event by event: arrivals and services kept in a priority
-- queue (a heap of four children per node over parallel arrays, the key an Int64 of time and
-- sequence), the longest wait and the queue lengths recorded on the way.
local ARRIVAL, DONE, counters = 0, 1, 6
local heapKey, heapKind, heapWho = {}, {}, {}
local heapCount, sequence, seed = 0, 0, 321

local function nextRandom(range)
  seed = (seed * 1103515245 + 12345) & 0x7FFFFFFF
  return (seed >> 8) % range
end

local function push(time, kind, who)
  sequence = sequence + 1
  local key = time * 1000000 + sequence
  local i = heapCount
  heapCount = heapCount + 1
  while i > 0 do
    local parent = (i - 1) // 4
    if heapKey[parent] <= key then break end
    heapKey[i] = heapKey[parent]
    heapKind[i] = heapKind[parent]
    heapWho[i] = heapWho[parent]
    i = parent
  end
  heapKey[i] = key
  heapKind[i] = kind
  heapWho[i] = who
end

-- Takes the first event off the queue: its time, kind and customer.
local function pop()
  local time, kind, who = heapKey[0] // 1000000, heapKind[0], heapWho[0]
  heapCount = heapCount - 1
  local last = heapCount
  local lastKey = heapKey[last]
  local i = 0
  while true do
    local child = i * 4 + 1
    if child >= heapCount then break end
    for c = i * 4 + 2, i * 4 + 4 do
      if c < heapCount and heapKey[c] < heapKey[child] then child = c end
    end
    if lastKey <= heapKey[child] then break end
    heapKey[i] = heapKey[child]
    heapKind[i] = heapKind[child]
    heapWho[i] = heapWho[child]
    i = child
  end
  heapKey[i] = lastKey
  heapKind[i] = heapKind[last]
  heapWho[i] = heapWho[last]
  return time, kind, who
end

local line, arrivedAt = {}, {}
local lineHead, lineTail, busy, served, longestWait, longestLine, totalWait = 0, 0, 0, 0, 0, 0, 0

local function startService(now)
  local who = line[lineHead]
  lineHead = lineHead + 1
  busy = busy + 1
  local wait = now - arrivedAt[who]
  totalWait = totalWait + wait
  if wait > longestWait then longestWait = wait end
  push(now + 60 + nextRandom(540), DONE, who)
end

local customers = 60000
local time, now = 0, 0
for i = 0, customers - 1 do
  time = time + nextRandom(110)
  push(time, ARRIVAL, i)
end
while heapCount > 0 do
  local kind, who
  now, kind, who = pop()
  if kind == ARRIVAL then
    arrivedAt[who] = now
    line[lineTail] = who
    lineTail = lineTail + 1
    if lineTail - lineHead > longestLine then longestLine = lineTail - lineHead end
    if busy < counters then startService(now) end
  else
    busy = busy - 1
    served = served + 1
    if lineHead < lineTail then startService(now) end
  end
end
local f = assert(io.open('result.txt', 'w'))
f:write(string.format('served %d wait %d longest %d line %d end %d\n', served, totalWait, longestWait, longestLine, now))
f:close()
