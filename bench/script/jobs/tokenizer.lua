local byte = string.byte
local lines = {}
for i = 1, 400 do
  lines[#lines + 1] = 'total_' .. tostring(i % 17) .. ' := (price * 12 + rebate' .. tostring(i % 5) ..
    ') div 3; { note ' .. tostring(i) .. ' }\r\n'
end
local text = table.concat(lines) .. '\0'
local n = #text - 1
local names, numbers, symbols, hash = 0, 0, 0, 0
local SP, CR, LF, US, LB, RB, CO, EQ = byte(' '), 13, 10, byte('_'), byte('{'), byte('}'), byte(':'), byte('=')
local a, z, A, Z, d0, d9 = byte('a'), byte('z'), byte('A'), byte('Z'), byte('0'), byte('9')
for pass = 1, 150 do
  local i = 1
  while i <= n do
    local c = byte(text, i)
    if c == SP or c == CR or c == LF then
      i = i + 1
    elseif (c >= a and c <= z) or (c >= A and c <= Z) or c == US then
      names = names + 1
      c = byte(text, i)
      while (c >= a and c <= z) or (c >= A and c <= Z) or c == US or (c >= d0 and c <= d9) do
        hash = (hash * 31 + c) & 0xFFFFFF
        i = i + 1
        c = byte(text, i)
      end
    elseif c >= d0 and c <= d9 then
      local value = 0
      while c >= d0 and c <= d9 do
        value = value * 10 + c - d0
        i = i + 1
        c = byte(text, i)
      end
      numbers = numbers + 1
      hash = (hash + value) & 0xFFFFFF
    elseif c == LB then
      while c ~= RB do
        i = i + 1
        c = byte(text, i)
      end
      i = i + 1
    else
      if c == CO and byte(text, i + 1) == EQ then i = i + 1 end
      symbols = symbols + 1
      i = i + 1
    end
  end
end
local f = assert(io.open('result.txt', 'w'))
f:write(string.format('names %d numbers %d symbols %d hash %d\n', names, numbers, symbols, hash))
f:close()
