-- Text taken apart and put together by the built-in string routines.
local n, k, p2 = 0, 0, 0
for i = 1, 150000 do
  local s = '  Item-' .. tostring(i) .. '-' .. string.upper('abc' .. tostring(i % 10)) .. '  '
  local t = s:match('^%s*(.-)%s*$')
  local p = string.find(t, '-', 1, true)
  local u = string.sub(t, p + 1)
  local q = string.find(u, '-', 1, true)
  n = n + tonumber(string.sub(u, 1, q - 1)) % 1000
  k = k + #string.lower(u)
  p2 = p2 + (string.find(s, 'C', 1, true) or 0)
end
local f = assert(io.open('result.txt', 'w'))
f:write(string.format('n %d k %d p %d\n', n, k, p2))
f:close()
