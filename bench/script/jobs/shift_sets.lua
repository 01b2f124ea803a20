-- Staff rosters as sets: each employee's working days a bit set of the weekdays, their skills a bit set of
-- twenty skills; shifts matched against both by intersection, inclusion and membership.
local monday, sunday = 0, 6
local skTill, skSecurity, skKeys = 0, 9, 19
local days, skills = {}, {}
local seed = 31

local function nextRandom(range)
  seed = (seed * 1103515245 + 12345) & 0x7FFFFFFF
  return (seed // 65536) % range
end

local function dayCount(set)
  local result = 0
  for d = monday, sunday do
    if set & (1 << d) ~= 0 then result = result + 1 end
  end
  return result
end

local function skillCount(set)
  local result = 0
  for s = skTill, skKeys do
    if set & (1 << s) ~= 0 then result = result + 1 end
  end
  return result
end

local staff = 1300
for i = 0, staff - 1 do
  days[i] = 0
  for d = monday, sunday do
    if nextRandom(10) < 6 then days[i] = days[i] | (1 << d) end
  end
  skills[i] = 1 << skTill
  for _ = 1, 4 do
    skills[i] = skills[i] | (1 << nextRandom(20))
  end
  if nextRandom(3) == 0 then skills[i] = skills[i] & ~(1 << skTill) end
end
local weekend = (1 << 5) | (1 << 6)
local weekendOnly, keyHolders = 0, 0
for i = 0, staff - 1 do
  if days[i] ~= 0 and days[i] & ~weekend == 0 then weekendOnly = weekendOnly + 1 end
  if skills[i] & (1 << skKeys) ~= 0 and skills[i] & (1 << skSecurity) ~= 0 then keyHolders = keyHolders + 1 end
end
local covered = 0
for _ = 1, 600 do
  local shiftDays = 1 << nextRandom(7)
  shiftDays = shiftDays | (1 << nextRandom(7))
  local needed = 1 << nextRandom(20)
  needed = needed | (1 << nextRandom(20))
  for i = 0, staff - 1 do
    if shiftDays & ~days[i] == 0 and needed & skills[i] == needed then covered = covered + 1 end
  end
end
local pairs, shared = 0, 0
for i = 0, staff - 1 do
  for j = i + 1, staff - 1 do
    local common = days[i] & days[j]
    if dayCount(common) >= 3 then
      pairs = pairs + 1
      shared = shared + skillCount(skills[i] & skills[j] & ~(1 << skTill))
    end
  end
end
local f = assert(io.open('result.txt', 'w'))
f:write(string.format('weekend only %d key holders %d covered %d pairs %d shared %d\n', weekendOnly, keyHolders,
  covered, pairs, shared))
f:close()
