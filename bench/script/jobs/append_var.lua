-- A string built one piece at a time, each piece first held in a variable.
local total = 0
for r = 1, 10 do
  local parts = {}
  for i = 1, 60000 do local t = tostring(i % 10); parts[#parts + 1] = t end
  local s = table.concat(parts)
  total = total + #s + string.byte(s, r * 100)
end
local f = assert(io.open('result.txt', 'w'))
f:write(string.format('%d\n', total))
f:close()
