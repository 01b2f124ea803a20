-- Invoice lines written as delimited text, then cut apart again: fields found by Pos and taken by
-- Copy, text removed by Delete, thousands separators put in by Insert, amounts read back by
-- StrToInt and written by a function that returns the formatted amount.
local find, sub = string.find, string.sub

local function padZ(s, width)
  if #s >= width then return s end
  return string.rep('0', width - #s) .. s
end

-- Whole crowns with a blank between each group of three digits, a comma and two digits of ore.
local function amountText(ore)
  local crowns = tostring(ore // 100)
  local at = #crowns - 3
  while at > 0 do
    crowns = sub(crowns, 1, at) .. ' ' .. sub(crowns, at + 1)
    at = at - 3
  end
  return crowns .. ',' .. padZ(tostring(ore % 100), 2)
end

-- The amount of a text amountText wrote, in ore.
local function amountOf(text)
  local at = find(text, ' ', 1, true)
  while at do
    text = sub(text, 1, at - 1) .. sub(text, at + 1)
    at = find(text, ' ', 1, true)
  end
  at = find(text, ',', 1, true)
  return tonumber(sub(text, 1, at - 1)) * 100 + tonumber(sub(text, at + 1, at + 2))
end

local total, fields, separators, longest = 0, 0, 0, ''
for pass = 1, 5 do
  local seed = 17 + pass
  for i = 1, 12000 do
    seed = (seed * 1103515245 + 12345) & 0x7FFFFFFF
    local ore = (seed >> 3) % 250000000
    local customer = 'Kund ' .. tostring(1000 + (seed >> 5) % 900)
    local line = 'F' .. padZ(tostring(i), 7) .. ';' .. customer .. ';' .. amountText(ore) .. ';SEK;' ..
      string.upper(customer)
    -- Cut the fields off the front one by one.
    local rest = line
    local column = 0
    local at = find(rest, ';', 1, true)
    while at do
      local field = sub(rest, 1, at - 1)
      rest = sub(rest, at + 1)
      fields = fields + 1
      column = column + 1
      if column == 3 then
        total = (total + amountOf(field) % 1000000) % 1000000007
        if amountOf(field) ~= ore then total = total + 1 end
      end
      at = find(rest, ';', 1, true)
    end
    if #rest > #longest then longest = rest end
    at = find(line, ' ', 1, true)
    while at do
      separators = separators + 1
      line = sub(line, at + 1)
      at = find(line, ' ', 1, true)
    end
  end
end
local f = assert(io.open('result.txt', 'w'))
f:write(string.format('fields %d total %d blanks %d %s %s\n', fields, total, separators, longest,
  amountText(123456789)))
f:close()
