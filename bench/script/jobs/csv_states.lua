-- Quoted fields read character by character by a state machine, its states small integers.
local parts = {}
for i = 1, 500 do
  parts[#parts + 1] = tostring(i) .. ',"Name ' .. tostring(i % 37) .. '","say ""hi"", ' .. tostring(i % 11) ..
    '",' .. tostring(i * 13 % 1000) .. '\n'
end
local text = table.concat(parts)
local n = #text
local START, FIELD, QUOTED, QUOTE_IN_QUOTED = 0, 1, 2, 3
local QUOTE, COMMA, LF = 34, 44, 10
local byte = string.byte
local fields, records, quoted, longest, sum = 0, 0, 0, 0, 0
for pass = 1, 180 do
  local state, width = START, 0
  for i = 1, n do
    local c = byte(text, i)
    if state == QUOTE_IN_QUOTED and c == QUOTE then
      state = QUOTED
      width = width + 1
    elseif state == QUOTED then
      if c == QUOTE then state = QUOTE_IN_QUOTED else width = width + 1 end
    elseif c == COMMA or c == LF then
      fields = fields + 1
      if state == QUOTE_IN_QUOTED then quoted = quoted + 1 end
      if width > longest then longest = width end
      sum = (sum * 7 + width) % 1000003
      width = 0
      state = START
      if c == LF then records = records + 1 end
    elseif state == START and c == QUOTE then
      state = QUOTED
    else
      state = FIELD
      width = width + 1
    end
  end
end
local f = assert(io.open('result.txt', 'w'))
f:write(string.format('fields %d records %d quoted %d longest %d sum %d\n', fields, records, quoted, longest, sum))
f:close()
