-- Takeuchi's function: small calls of three parameters, deeply recursive.
local function tak(x, y, z)
  if y < x then
    return tak(tak(x - 1, y, z), tak(y - 1, z, x), tak(z - 1, x, y))
  end
  return z
end
local f = assert(io.open('result.txt', 'w'))
f:write(string.format('%d\n', tak(26, 18, 9)))
f:close()
