-- Characters sorted into classes by sets of characters, the classes kept in a set of an enumeration.
local byte = string.byte
local function set(chars, ranges)
  local s = {}
  for i = 1, #chars do s[byte(chars, i)] = true end
  for _, r in ipairs(ranges or {}) do for c = byte(r, 1), byte(r, 2) do s[c] = true end end
  return s
end
local letters = set('_', {'az', 'AZ'})
local digits = set('', {'09'})
local spaces = set(' \t\r\n')
local punct = set('.,;:()')
local LETTER, DIGIT, SPACE, PUNCT, OTHER = 0, 1, 2, 3, 4
local lines = {}
for i = 1, 300 do
  lines[#lines + 1] = 'Order ' .. tostring(i) .. ': (item_' .. tostring(i % 13) .. ', qty ' .. tostring(i % 9) ..
    ') -> total = ' .. tostring(i * 7) .. '.50 kr;\r\n'
end
local text = table.concat(lines)
local n = #text
local counts = {[0] = 0, 0, 0, 0, 0}
local changes, mixed = 0, 0
for pass = 1, 90 do
  local seen = {}
  local last = OTHER
  for i = 1, n do
    local c = byte(text, i)
    local k
    if letters[c] then k = LETTER
    elseif digits[c] then k = DIGIT
    elseif spaces[c] then k = SPACE
    elseif punct[c] then k = PUNCT
    else k = OTHER end
    counts[k] = counts[k] + 1
    seen[k] = true
    if k ~= last then changes = changes + 1 end
    last = k
    if seen[LETTER] and seen[DIGIT] and not seen[OTHER] then mixed = mixed + 1 end
  end
end
local f = assert(io.open('result.txt', 'w'))
f:write(string.format('letters %d digits %d spaces %d punct %d other %d changes %d mixed %d\n',
  counts[0], counts[1], counts[2], counts[3], counts[4], changes, mixed))
f:close()
