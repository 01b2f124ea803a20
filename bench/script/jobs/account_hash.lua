-- Balances per account and cost centre kept in a hash table of strings with open addressing: double
-- hashing over a table of a power of two slots, removed keys left as markers that later inserts
-- take again, and lookups, additions and removals mixed as a day's postings mix them.
local size, FREE, USED, REMOVED = 8192, 0, 1, 2
local keys, balances, states = {}, {}, {}
local probes, live = 0, 0
local byte = string.byte

local function hashOf(key, factor)
  local result = 0
  for i = 1, #key do
    result = (result * factor + byte(key, i)) % 1000003
  end
  return result
end

-- The slot that holds key, or -1.
local function find(key)
  local at = hashOf(key, 31) % size
  local step = (hashOf(key, 37) % size) | 1
  for n = 1, size do
    probes = probes + 1
    local state = states[at]
    if state == FREE then return -1 end
    if state == USED and keys[at] == key then return at end
    at = (at + step) % size
  end
  return -1
end

local function post(key, amount)
  local slot = find(key)
  if slot >= 0 then
    balances[slot] = balances[slot] + amount
    return
  end
  local at = hashOf(key, 31) % size
  local step = (hashOf(key, 37) % size) | 1
  for n = 1, size do
    if states[at] ~= USED then
      states[at] = USED
      keys[at] = key
      balances[at] = amount
      live = live + 1
      return
    end
    at = (at + step) % size
  end
  error('the table is full')
end

local function remove(key)
  local slot = find(key)
  if slot < 0 then return end
  states[slot] = REMOVED
  keys[slot] = ''
  live = live - 1
end

-- Pascal's mod: the sign of the dividend.
local function pmod(a, b)
  return math.fmod(a, b)
end

for i = 0, size - 1 do states[i] = FREE end
local found, seed, checksum = 0, 12, 0
for i = 1, 200000 do
  seed = (seed * 1103515245 + 12345) & 0x7FFFFFFF
  local account = 1000 + (seed >> 6) % 1400
  local key = account .. '/' .. ((seed >> 3) % 4)
  local kind = (seed >> 16) % 10
  if kind == 0 then
    remove(key)
  elseif kind <= 3 then
    local slot = find(key)
    if slot >= 0 then
      found = found + 1
      checksum = checksum + pmod(balances[slot], 1000)
    end
  else
    post(key, (seed >> 11) % 100000 - 50000)
  end
end
local total = 0
for i = 0, size - 1 do
  if states[i] == USED then total = total + balances[i] end
end
local f = assert(io.open('result.txt', 'w'))
f:write(string.format('live %d found %d probes %d total %d checksum %d\n', live, found, probes, total, checksum))
f:close()
