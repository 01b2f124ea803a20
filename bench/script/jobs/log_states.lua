-- Log lines such as "2024-03-05 14:07:31 WARN order 12345: stock low" read by a state machine, one
-- character a step in a while loop: the hour and level of every line counted, the order numbers summed,
-- lines that break the pattern counted as bad.
local ssDate, ssTime, ssLevel, ssText, ssOrder, ssSkip = 0, 1, 2, 3, 4, 5
local levels = 'DEBUG INFO WARN ERROR'
local levelNames = {[0] = 'DEBUG', 'INFO', 'WARN', 'ERROR'}
local function padZ(s, n) return string.rep('0', n - #s) .. s end

local n = 4000
local log = {}
local seed = 3
for i = 0, n - 1 do
  seed = (seed * 1103515245 + 12345) & 0x7FFFFFFF
  local line = '2024-' .. padZ(tostring((seed // 8) % 12 + 1), 2) .. '-' .. padZ(tostring((seed // 128) % 28 + 1), 2) ..
    ' ' .. padZ(tostring((seed // 1024) % 24), 2) .. ':' .. padZ(tostring((seed // 32768) % 60), 2) .. ':' ..
    padZ(tostring(i % 60), 2) .. ' ' .. levelNames[(seed // 65536) % 4]
  if (seed // 4) % 3 == 0 then
    line = line .. ' order ' .. ((seed // 16) % 100000) .. ': stock low'
  else
    line = line .. ' batch done in ' .. (seed % 900) .. ' ms'
  end
  if i % 97 == 0 then line = 'continued: ' .. line end
  log[i] = line
end
local perHour, perLevel = {}, {}
for i = 0, 23 do perHour[i] = 0 end
for i = 0, 3 do perLevel[i] = 0 end
local orders, orderSum, bad = 0, 0, 0
local byte = string.byte
local zero, nine = byte('0'), byte('9')
local dash, colon, blank = byte('-'), byte(':'), byte(' ')
local expected = {[0] = byte('o'), byte('r'), byte('d'), byte('e'), byte('r')}
for _ = 1, 24 do
  for i = 0, n - 1 do
    local line = log[i]
    local state, field, number, hour, level = ssDate, 0, 0, 0, ''
    local j = 1
    while j <= #line do
      local c = byte(line, j)
      if state == ssDate then
        if c >= zero and c <= nine then
          number = number * 10 + c - zero
        elseif c == dash then
          field = field + 1
        elseif c == blank and field == 2 then
          state, field, number = ssTime, 0, 0
        else
          state = ssSkip
          bad = bad + 1
        end
      elseif state == ssTime then
        if c >= zero and c <= nine then
          number = number * 10 + c - zero
        elseif c == colon then
          if field == 0 then hour = number end
          field = field + 1
          number = 0
        elseif c == blank then
          state = ssLevel
        end
      elseif state == ssLevel then
        if c == blank then
          local levelAt = levels:find(level, 1, true)
          if levelAt == 1 then perLevel[0] = perLevel[0] + 1
          elseif levelAt == 7 then perLevel[1] = perLevel[1] + 1
          elseif levelAt == 12 then perLevel[2] = perLevel[2] + 1
          elseif levelAt == 17 then perLevel[3] = perLevel[3] + 1
          end
          perHour[hour] = perHour[hour] + 1
          state, field = ssText, 0
        else
          level = level .. string.char(c)
        end
      elseif state == ssText then
        if c == blank and field == 5 then
          state, number = ssOrder, 0
        elseif field < 5 and c == expected[field] then
          field = field + 1
        else
          state = ssSkip
        end
      elseif state == ssOrder then
        if c >= zero and c <= nine then
          number = number * 10 + c - zero
        else
          orders = orders + 1
          orderSum = (orderSum + number) % 1000003
          state = ssSkip
        end
      else
        j = #line
      end
      j = j + 1
    end
  end
end
local hours = ''
for i = 0, 23 do
  if i % 6 == 0 then hours = hours .. ' ' .. perHour[i] end
end
local f = assert(io.open('result.txt', 'w'))
f:write(string.format('levels %d %d %d %d hours%s orders %d sum %d bad %d\n', perLevel[0], perLevel[1], perLevel[2],
  perLevel[3], hours, orders, orderSum, bad))
f:close()
