-- A string built from a function's results, one piece at a time.
local total = 0
for r = 1, 10 do
  local parts = {}
  for i = 1, 60000 do parts[#parts + 1] = tostring(i % 10) end
  local s = table.concat(parts)
  total = total + #s + string.byte(s, r * 100)
end
local f = assert(io.open('result.txt', 'w'))
f:write(string.format('%d\n', total))
f:close()
