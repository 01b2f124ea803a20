local sum, fields = 0, 0
for i = 1, 250000 do
  local line = tostring(i) .. ';Artikel ' .. tostring(i % 977) .. ';' .. tostring(i * 3 % 1000) .. ';SEK'
  local rest, n = line, 0
  while rest ~= '' do
    local p = string.find(rest, ';', 1, true)
    local field
    if p == nil then
      field = rest
      rest = ''
    else
      field = string.sub(rest, 1, p - 1)
      rest = string.sub(rest, p + 1)
    end
    n = n + 1
    if n == 3 then sum = sum + tonumber(field) end
  end
  fields = fields + n
end
assert(sum == 124875000 and fields == 1000000, sum .. ' ' .. fields)
