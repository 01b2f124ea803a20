-- Word frequencies of a generated text: its lines kept in an array, the words cut out character by
-- character and counted in an open hash table of records that doubles as it fills, then the two most
-- frequent picked out.
local slots, slotCount, used = {}, 0, 0

local function hashOf(word)
  local result = 0
  for i = 1, #word do
    result = (result * 31 + word:byte(i)) & 0xFFFFFF
  end
  return result
end

local grow

local function countWord(word, times)
  if (used + 1) * 4 > slotCount * 3 then grow() end
  local i = hashOf(word) % slotCount
  while slots[i].count > 0 and slots[i].word ~= word do
    i = i + 1
    if i == slotCount then i = 0 end
  end
  if slots[i].count == 0 then
    slots[i].word = word
    used = used + 1
  end
  slots[i].count = slots[i].count + times
end

local function makeSlots(count)
  slots, slotCount = {}, count
  for i = 0, count - 1 do slots[i] = {word = '', count = 0} end
end

grow = function()
  local old, oldCount = slots, slotCount
  makeSlots(oldCount * 2)
  used = 0
  for i = 0, oldCount - 1 do
    if old[i].count > 0 then countWord(old[i].word, old[i].count) end
  end
end

local syllables = {[0] = 'ka', 'lo', 'mi', 'sten', 'ber', 'ga', 'ny', 'holm', 'ri', 'e', 'dal', 'sund'}
local seed = 5
local lines, lineCount, line = {}, 0, ''
for i = 1, 30000 do
  seed = (seed * 1103515245 + 12345) & 0x7FFFFFFF
  local word = ''
  local k = (seed // 65536) % 3 + 1
  for _ = 1, k do
    seed = (seed * 1103515245 + 12345) & 0x7FFFFFFF
    word = word .. syllables[(seed // 65536) % 12]
  end
  if i % 9 == 0 then word = word .. ',' elseif i % 13 == 0 then word = word .. '.' end
  line = line .. word .. ' '
  if i % 17 == 0 then
    lines[lineCount] = line
    lineCount = lineCount + 1
    line = ''
  end
end
makeSlots(8)
used = 0
local words, letters = 0, 0
for _ = 1, 8 do
  for j = 0, lineCount - 1 do
    local line = lines[j]
    local i = 1
    while i <= #line do
      local c = line:sub(i, i)
      if c >= 'a' and c <= 'z' then
        local start = i
        while i <= #line do
          c = line:sub(i, i)
          if c < 'a' or c > 'z' then break end
          i = i + 1
        end
        local word = line:sub(start, i - 1)
        letters = letters + #word
        countWord(word, 1)
        words = words + 1
      else
        i = i + 1
      end
    end
  end
end
-- Whether slot i comes before slot other (none when -1) among the most frequent: the higher count first,
-- then the word first in order.
local function ahead(i, other)
  if other < 0 then
    return true
  elseif slots[i].count ~= slots[other].count then
    return slots[i].count > slots[other].count
  end
  return slots[i].word < slots[other].word
end

local best, second, distinct = -1, -1, 0
for i = 0, slotCount - 1 do
  if slots[i].count > 0 then
    distinct = distinct + 1
    if ahead(i, best) then
      second = best
      best = i
    elseif ahead(i, second) then
      second = i
    end
  end
end
local f = assert(io.open('result.txt', 'w'))
f:write(string.format('lines %d words %d letters %d distinct %d slots %d first %s %d second %s %d\n', lineCount, words,
  letters, distinct, slotCount, slots[best].word, slots[best].count, slots[second].word, slots[second].count))
f:close()
