-- An import's rows checked field by field, each fault raised as an error three calls down: some are
-- mended where they are caught and the row goes on, the others raised again with the row's number
-- put before the message, with clean-up parts on the way, and counted by the loop over the rows.
local cleanups, mended = 0, 0
local byte, sub = string.byte, string.sub

-- The digits of a field as a number; an error for any other character.
local function digitsOf(field, name)
  if field == '' then error(name .. ' is empty', 0) end
  local result = 0
  for i = 1, #field do
    local c = byte(field, i)
    if c < 48 or c > 57 then error(name .. ' "' .. field .. '" holds ' .. sub(field, i, i), 0) end
    result = result * 10 + c - 48
  end
  return result
end

local function accountOf(field)
  local result = digitsOf(field, 'account')
  if result < 1000 or result > 8999 then error('account ' .. field .. ' outside the chart', 0) end
  return result
end

-- The row's amount times its account's class; an account outside the chart is mended to 1930 on
-- even rows.
local function rowValue(row, account, amount)
  local ok, result = pcall(function()
    local ok, acc = pcall(accountOf, account)
    if not ok then
      if row % 2 == 0 and acc:find('outside', 1, true) then
        acc = 1930
        mended = mended + 1
      else
        error('row ' .. row .. ': ' .. acc, 0)
      end
    end
    return digitsOf(amount, 'amount') * (acc // 1000)
  end)
  cleanups = cleanups + 1
  if not ok then error(result, 0) end
  return result
end

local good, failed, sum, lengths, last = 0, 0, 0, 0, ''
local seed = 1
for i = 1, 150000 do
  seed = (seed * 1103515245 + 12345) & 0x7FFFFFFF
  local account = tostring((seed >> 4) % 10000)
  local amount = tostring((seed >> 9) % 100000)
  local kind = (seed >> 20) % 16
  if kind == 0 then amount = amount .. 'x'
  elseif kind == 1 then amount = ''
  elseif kind == 2 then account = 'K' .. account end
  local ok, r = pcall(rowValue, i, account, amount)
  if ok then
    sum = (sum + r) % 1000000007
    good = good + 1
  else
    failed = failed + 1
    lengths = lengths + #r
    last = r
  end
end
local f = assert(io.open('result.txt', 'w'))
f:write(string.format('good %d failed %d mended %d cleanups %d sum %d lengths %d last %s\n', good, failed, mended,
  cleanups, sum, lengths, last))
f:close()
