-- Modular inverses by the extended Euclidean algorithm, written recursively with its coefficients
-- handed back as extra results, each inverse checked by multiplying back.

-- Answers gcd(a, b) and x and y so that a * x + b * y = gcd(a, b).
local function extendedGcd(a, b)
  if b == 0 then
    return a, 1, 0
  end
  local g, x1, y1 = extendedGcd(b, a % b)
  return g, y1, x1 - (a // b) * y1
end

-- The number that multiplied by a gives 1 modulo m; nil when there is none.
local function modularInverse(a, m)
  local g, x = extendedGcd(a, m)
  if g ~= 1 then return nil end
  return ((x % m) + m) % m
end

local found, missing, wrong, sum, moduli = 0, 0, 0, 0, 0
local m = 30011
while moduli < 24 do
  for a = 1, 20000 do
    local value = (a * 7 + moduli) % m
    local inverse = modularInverse(value, m)
    if inverse then
      found = found + 1
      if (value * inverse) % m ~= 1 then wrong = wrong + 1 end
      sum = (sum + inverse) % 1000003
    else
      missing = missing + 1
    end
  end
  moduli = moduli + 1
  m = m + 2 * moduli + 1
end
local f = assert(io.open('result.txt', 'w'))
f:write(string.format('found %d missing %d wrong %d sum %d\n', found, missing, wrong, sum))
f:close()
