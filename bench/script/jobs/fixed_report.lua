-- A fixed-width price report written with padding functions and read back field by field, then turned
-- into ';'-separated lines that are split again with find and sub; every value read is checked against
-- the one written.
local function padL(s, n) return string.rep(' ', n - #s) .. s end
local function padR(s, n) return s .. string.rep(' ', n - #s) end
local function padZ(s, n) return string.rep('0', n - #s) .. s end
local function trim(s) return (s:gsub('^[%z\1- ]+', ''):gsub('[%z\1- ]+$', '')) end

local function moneyText(ore)
  return tostring(ore // 100) .. ',' .. padZ(tostring(ore % 100), 2)
end

local function moneyValue(text)
  local comma = text:find(',', 1, true)
  return tonumber(text:sub(1, comma - 1)) * 100 + tonumber(text:sub(comma + 1, comma + 2))
end

local names = {[0] = 'Skruv M6 rostfri', 'Mutter', 'Bricka 8 mm', 'Gangjarn', 'Hyllkonsol vit', 'Spik',
  'Tatningslist 5 m', 'Lim'}
local seed = 11
local total, mismatches, fields, longest = 0, 0, 0, 0
local line
for _ = 1, 6 do
  for _ = 1, 9000 do
    seed = (seed * 1103515245 + 12345) & 0x7FFFFFFF
    local article = (seed // 16) % 1000000
    local name = names[(seed // 65536) % 8]
    local quantity = (seed // 256) % 500 + 1
    local price = (seed // 4096) % 250000 + 5
    line = padZ(tostring(article), 6) .. ' ' .. padR(name, 20) .. padL(tostring(quantity), 5) ..
      padL(moneyText(price), 12)
    if #line > longest then longest = #line end
    if tonumber(line:sub(1, 6)) ~= article then mismatches = mismatches + 1 end
    if trim(line:sub(8, 27)) ~= name then mismatches = mismatches + 1 end
    if tonumber(trim(line:sub(28, 32))) ~= quantity then mismatches = mismatches + 1 end
    if moneyValue(trim(line:sub(33, 44))) ~= price then mismatches = mismatches + 1 end
    total = (total + quantity * (price % 1000)) % 1000000007
    local csv = tostring(article) .. ';' .. name:upper() .. ';' .. tostring(quantity) .. ';' .. moneyText(price) ..
      ';SEK'
    while csv ~= '' do
      local field
      local at = csv:find(';', 1, true)
      if at == nil then
        field = csv
        csv = ''
      else
        field = csv:sub(1, at - 1)
        csv = csv:sub(at + 1)
      end
      fields = fields + 1
      if fields % 5 == 2 and field ~= name:upper() then mismatches = mismatches + 1 end
    end
  end
end
local f = assert(io.open('result.txt', 'w'))
f:write(string.format('fields %d mismatches %d longest %d total %d last %s\n', fields, mismatches, longest, total,
  line))
f:close()
